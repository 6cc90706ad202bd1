\version "2.24.0"
% A piano system in 3/8 whose bass staff changes its clef inside its bars,
% between their notes, and before two of its bar lines, under a treble staff
% whose notes stand elsewhere, written for the recognition tests of this
% project. Dedicated to the public domain (CC0 1.0).
% The bass staff is that of clefs-in-bars: bar 1, two notes of the bass, a
% treble clef, a C4; bar 2, two notes of the treble, a bass clef, two notes
% of the bass; bars 3 and 4 the same again; a treble clef before the bar line
% of bar 6, a bass clef before that of bar 7.
% Engraved with `lilypond` into a PDF (the MIDI file beside it), which the
% PDF loading renders at about 14 px an interline, and with `lilypond --png
% -dresolution=330` at staff size 19 (about 22 px an interline), the page
% turned into 8-bit grey (`convert PAGE -colorspace Gray -depth 8 -type
% Grayscale`); clefs-in-bars-piano.png is rows 40 to 479 of the page (its
% one system).
#(set-global-staff-size 19)
\header { tagline = ##f }
\paper { #(set-paper-size "a4") }
upper = {
  \clef treble \key c \major \time 3/8 \autoBeamOff
  e''4. | d''4. | c''4 e''8 | d''4. | g''4. | f''4 d''8 | e''4. \bar "|."
}
lower = {
  \clef bass \key c \major \time 3/8 \autoBeamOff
  c8 e8 \clef treble c'8 | c''16 a'16 \clef bass g8 e8 | d8 f8 \clef treble d'8 |
  b'8 \clef bass a8 f8 | c8 e8 g8 \clef treble | c''8 a'8 f'8 \clef bass | c4. \bar "|."
}
\score {
  \new PianoStaff << \new Staff \upper \new Staff \lower >>
  \layout { }
  \midi { \tempo 4 = 72 }
}
