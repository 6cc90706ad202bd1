\version "2.24.0"
% A bass staff in 3/4 of two-note chords, stems down: in each bar a quarter,
% a dotted quarter and an eighth whose stem and flag reach below the staff,
% written for the recognition tests of this project.
% Dedicated to the public domain (CC0 1.0).
% Engraved with `lilypond --png -dresolution=300`, the page turned into
% 8-bit grey (`convert PAGE -colorspace Gray -depth 8 -type Grayscale`);
% flag-curls.png is rows 40 to 339 of the page (its one staff).
\header { tagline = ##f }
\paper { #(set-paper-size "a4") }
bass = \relative c {
  \clef bass \key c \major \time 3/4
  \stemDown
  <d f>4 <c e>4. <b d>8 | <e g>4 <d f>4. <c e>8 |
  <f a>4 <e g>4. <d f>8 | <c e>4 <b d>4. <a c>8 \bar "|."
}
\score {
  \new Staff \bass
  \layout { }
  \midi { \tempo 4 = 72 }
}
