\version "2.24.0"
% turn-study.ly's study on a square PDF page 200 mm wide at staff size 12,
% so that the page rendered at scale 1 (2075 px high) has about 11 px an
% interline and is rendered again at 14: `lilypond -o turn-study
% turn-study-pdf.ly` gives turn-study.pdf. Dedicated to the public domain
% (CC0 1.0).
% turn-study-cw.pdf and turn-study-acw.pdf draw the same page turned a
% quarter clockwise and anticlockwise, through Ghostscript (W = 566.929, the
% page's width in points):
%   gs -o turn-study-cw.pdf -sDEVICE=pdfwrite -dAutoRotatePages=/None
%      -dDEVICEWIDTHPOINTS=W -dDEVICEHEIGHTPOINTS=W -dFIXEDMEDIA
%      -c "<</BeginPage {0 W translate -90 rotate}>> setpagedevice" -f turn-study.pdf
% and the same with {W 0 translate 90 rotate} for turn-study-acw.pdf.
#(set-global-staff-size 12)
\header { tagline = ##f }
\paper {
  paper-width = 200\mm
  paper-height = 200\mm
  indent = 0
  left-margin = 8\mm
  right-margin = 8\mm
  top-margin = 8\mm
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
