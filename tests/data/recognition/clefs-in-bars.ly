\version "2.24.0"
% A bass staff in 3/8 whose clef changes inside its bars, between their
% notes, and before two of its bar lines, written for the recognition tests
% of this project. Dedicated to the public domain (CC0 1.0).
% Bar 1: two notes of the bass, a treble clef, a C4; bar 2: two notes of the
% treble, a bass clef, two notes of the bass; bars 3 and 4 the same again
% (one note of the treble in bar 4); a treble clef before the bar line of
% bar 6, a bass clef before that of bar 7. The clefs inside the bars are
% printed smaller, as changes are.
% Engraved with `lilypond --png -dresolution=330` at staff size 19 (about
% 22 px an interline), the page turned into 8-bit grey (`convert PAGE
% -colorspace Gray -depth 8 -type Grayscale`); clefs-in-bars.png is rows 40
% to 359 of the page (its one staff).
#(set-global-staff-size 19)
\header { tagline = ##f }
\paper { #(set-paper-size "a4") }
music = {
  \clef bass \key c \major \time 3/8 \autoBeamOff
  c8 e8 \clef treble c'8 | c''16 a'16 \clef bass g8 e8 | d8 f8 \clef treble d'8 |
  b'8 \clef bass a8 f8 | c8 e8 g8 \clef treble | c''8 a'8 f'8 \clef bass | c4. \bar "|."
}
\score {
  \new Staff \music
  \layout { }
  \midi { \tempo 4 = 72 }
}
