\version "2.24.0"
% A treble staff in 4/4 whose time changes to 3/4 and back at bar lines
% inside the line, and whose clef changes to bass before the bar line of its
% fifth bar, where the time changes too, written for the recognition tests of
% this project. Dedicated to the public domain (CC0 1.0).
% Engraved with `lilypond --png -dresolution=300`, the page turned into
% 8-bit grey (`convert PAGE -colorspace Gray -depth 8 -type Grayscale`);
% time-changes.png is rows 40 to 339 of the page (its one staff).
\header { tagline = ##f }
\paper { #(set-paper-size "a4") }
melody = \relative c'' {
  \clef treble \key c \major \numericTimeSignature \time 4/4
  c4 d e f | \time 3/4 g4 f e | \time 4/4 d4 e f g | \time 3/4 a4 g f |
  \clef bass \time 4/4 e,,4 d c b | c2 g' | c,1 \bar "|."
}
\score {
  \new Staff \melody
  \layout { }
  \midi { \tempo 4 = 72 }
}
