\version "2.24.0"
% A treble staff in 3/4 whose bars of beamed eighths and sixteenths each
% have a cue-size sixteenth with a flag, slurred to the eighth after it
% (an appoggiatura), written for the recognition tests of this project.
% Dedicated to the public domain (CC0 1.0).
% Engraved with `lilypond --png -dresolution=300`, the page turned into
% 8-bit grey (`convert PAGE -colorspace Gray -depth 8 -type Grayscale`);
% grace-notes.png is rows 40 to 339 of the page (its one staff).
\header { tagline = ##f }
\paper { #(set-paper-size "a4") }
melody = \relative c'' {
  \clef treble \key c \major \time 3/4
  c8[ d16 e] \appoggiatura g16 f8[ e16 d] c8[ e] |
  d8.[ e16] \appoggiatura a16 g8[ f16 e] d8[ c] |
  e8[ f16 g] \appoggiatura b16 a8[ g16 f] e8.[ d16] |
  c2. \bar "|."
}
\score {
  \new Staff \melody
  \layout { }
  \midi { \tempo 4 = 72 }
}
