\version "2.24.0"
% A treble staff in 4/4 of single eighths on stems, each followed by a rest:
% high notes whose stems reach down into the staff, so that their flags
% climb across its top lines, beside a half note and a chord of half notes,
% and low notes with ledger lines whose flags hang from their stems' tops;
% written for the recognition tests of this project.
% Dedicated to the public domain (CC0 1.0).
% Engraved with `lilypond --png -dresolution=300` at staff size 15 (about
% 15.5 px an interline), the page turned into 8-bit grey (`convert PAGE
% -colorspace Gray -depth 8 -type Grayscale`); flag-curls-far.png is rows
% 40 to 339 of the page (its one staff).
\header { tagline = ##f }
\paper { #(set-paper-size "a4") }
#(set-global-staff-size 15)
mel = {
  \clef treble \key c \major \time 4/4 \autoBeamOff
  c'''8 r d'''8 r e'''8 r f'''8 r | g''2 d'''8 r e'''8 r |
  <e'' g''>2 c'''8 r f'''8 r | a8 r g8 r f8 r e8 r |
  e'''8 r d'''8 r c'''8 r a''8 r \bar "|."
}
\score {
  \new Staff \mel
  \layout { }
  \midi { \tempo 4 = 72 }
}
