\version "2.24.0"
% A guitar-like staff in the bass clef whose clef changes among the notes
% of its bars, once or twice a bar, written for the recognition tests of
% this project. Dedicated to the public domain (CC0 1.0).
% Bar 1: a treble clef after four eighths of the bass; bar 2: a bass clef
% after four of the treble; bar 3: a treble clef at its start (printed
% before its bar line), a bass clef after four eighths; bar 4: a treble clef
% after two eighths, a bass clef after two more; bar 5 as bar 1; bar 6: a
% bass clef at its start, a treble clef after four eighths; bar 7: a bass
% clef after two eighths, a treble clef after two more; bar 8: a bass clef
% at its start.
% Engraved with `lilypond` into a PDF (the MIDI file beside it), and with
% `lilypond --png -dresolution=300`, the page turned into 8-bit grey
% (`convert PAGE -colorspace Gray -depth 8 -type Grayscale`);
% clef-changes-in-a-bar.png is rows 40 to 559 of the page (its two staves).
\header { tagline = ##f }
\paper { #(set-paper-size "a4") }
music = {
  \clef bass \key c \major \time 4/4
  c8 e g c' \clef treble e' g' c'' e'' |
  c''8 g' e' c' \clef bass g e c e |
  \clef treble e'8 g' c'' e'' \clef bass g e c e |
  c8 e \clef treble c'' e'' \clef bass g e c4 |
  c8 e g c' \clef treble e' g' c'' e'' |
  \clef bass c8 e g c' \clef treble e' g' c'' e'' |
  c''8 e'' \clef bass c e \clef treble c'' e'' g''4 |
  \clef bass c2 c2 \bar "|."
}
\score {
  \new Staff \music
  \layout { }
  \midi { \tempo 4 = 90 }
}
