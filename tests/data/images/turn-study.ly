\version "2.24.0"
% A short study in E major (four sharps) on one treble staff in two systems,
% written for the tests of this project. Dedicated to the public domain
% (CC0 1.0). Engraved with `lilypond --png -dresolution=200` (about 14 px an
% interline) and turned into 8-bit grey (`convert PAGE -colorspace Gray -depth 8
% -type Grayscale`): turn-study.png. Its staff lines run across more than
% four fifths of the page, so that the page drawn sideways has columns of
% ink from top to bottom.
% turn-study-cw.png and turn-study-acw.png are the page turned a quarter
% clockwise and anticlockwise (`convert turn-study.png -rotate 90`, `-rotate
% -90`); the .jpg files are these three PNG files as JPEG (`convert PNG
% -quality 92 JPG`).
\header { tagline = ##f }
\paper {
  paper-width = 150\mm
  paper-height = 40\mm
  indent = 0
  left-margin = 6\mm
  right-margin = 6\mm
  top-margin = 4\mm
  bottom-margin = 2\mm
  ragged-bottom = ##t
}
\score {
  \relative c'' {
    \clef treble \key e \major \time 4/4
    e4 dis cis b | gis2 b | a4 gis fis e | fis1 | \break
    gis4 a b cis | e2 dis | cis8 b a gis fis4 dis | e1 \bar "|."
  }
  \layout { }
}
