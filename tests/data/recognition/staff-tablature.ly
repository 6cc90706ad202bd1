\version "2.24.0"
% One system of guitar tablature (six lines), written for the recognition
% tests of this project. Dedicated to the public domain (CC0 1.0).
% staff-tablature.png is rows 40 to 224 of its page, engraved with
% `lilypond --png -dresolution=300` and turned into 8-bit grey.
#(set-global-staff-size 13)
\header { tagline = ##f }
\paper { #(set-paper-size "a4") }
music = \relative c' {
  \time 4/4
  e8 g b e b g e g | a, c e a e c a c |
  d, fis a d a fis d fis | g, b d g d b g b |
  c e g c g e c e | e, gis b e b gis e gis | a1 |
}
\score {
  \new TabStaff \music
  \layout { }
}
