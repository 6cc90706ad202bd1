\version "2.24.0"
% A treble staff whose bars hold, one shape a bar, rests and note groups
% that a clef search inside bars can take for bass clefs, written for the
% recognition tests of this project. Dedicated to the public domain (CC0 1.0).
% Bar 1: a cluster of sixteenth and thirty-second rests; bar 2: a lone
% sixteenth rest; bar 3: a sixteenth rest beside a sixteenth note; bar 4: a
% quarter rest over a half note; bar 5: beamed eighth-sixteenth groups on the
% bottom line; bar 6: two half notes. No clef is printed after the staff's
% start. The sixteenth rests are printed a size larger, as some engravers
% print them.
% Engraved with `lilypond` into a PDF (the MIDI file beside it), and with
% `lilypond --png -dresolution=300`, the page turned into 8-bit grey
% (`convert PAGE -colorspace Gray -depth 8 -type Grayscale`);
% rests-not-clefs.png is rows 40 to 799 of the page (its three staves).
\header { tagline = ##f }
\paper { #(set-paper-size "a4") }
music = {
  \clef treble \key c \major \time 4/4
  c''8 \tweak font-size #1 r16 r32 r32 r8 d''8 e''4 f''4 |
  a'8. \tweak font-size #1 r16 b'4 c''4 d''4 | \break
  \tweak font-size #1 r16 e''16 d''8 c''4 b'4 a'4 |
  << { r4 g''4 f''2 } \\ { e'2 d'2 } >> | \break
  e'8[ e'16 e'16] e'8.[ e'16] g'4 a'4 |
  c''2 c''2 \bar "|."
}
\score {
  \new Staff \music
  \layout {
    ragged-right = ##t
    \context { \Score \override SpacingSpanner.spacing-increment = #1.6 }
  }
  \midi { \tempo 4 = 90 }
}
