\version "2.24.0"
% A short piano piece in two systems set close together, written for the
% recognition tests of this project. Dedicated to the public domain (CC0 1.0).
% Engraved with `lilypond --png -dresolution=300`, the page turned into
% 8-bit grey (`convert PAGE -colorspace Gray -depth 8 -type Grayscale`);
% close-systems.png is rows 0 to 819 of the page.
% Each system's two staves are joined by their brace and bar lines; nothing
% joins the first system's bass staff to the second system's treble staff,
% though the systems stand little more than three interlines apart.
\header { tagline = ##f }
\paper {
  #(set-paper-size "a5")
  indent = 0
  ragged-bottom = ##t
  system-system-spacing = #'((basic-distance . 0) (minimum-distance . 0) (padding . 1) (stretchability . 0))
}
right = \relative c'' {
  \clef treble \key c \major \time 4/4
  c4 d e f | g2 e | f4 e d c | d1 | \break
  e4 f g a | g2 f | e4 d c d | c1 \bar "|."
}
left = \relative c {
  \clef bass \key c \major \time 4/4
  c2 g' | e c | f a | g1 |
  c,2 e | g b, | c g | c1 |
}
\score {
  \new PianoStaff << \new Staff \right \new Staff \left >>
  \layout { }
  \midi { \tempo 4 = 80 }
}
