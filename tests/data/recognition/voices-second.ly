\version "2.24.0"
% A treble staff in 4/4 of two voices, written for the recognition tests of
% this project: over four beamed eighths and a half note tied into the next
% bar, sixteenths in groups of four whose first of beat 3 stands a second
% above the half note, the two heads side by side.
% Dedicated to the public domain (CC0 1.0).
% Engraved with `lilypond --png -dresolution=300`, the page turned into
% 8-bit grey (`convert PAGE -colorspace Gray -depth 8 -type Grayscale`);
% voices-second.png is rows 40 to 339 of the page (its one staff).
\header { tagline = ##f }
\paper { #(set-paper-size "a4") }
upper = \relative c'' {
  \voiceOne
  g16[ a b c] b[ a g a] f[ g a b] c[ b a g] |
  a16[ b c b] a[ g a b] c[ b a g] a[ b c d] \bar "|."
}
lower = \relative c' {
  \voiceTwo
  c8[ d c d] e2~ |
  e4 d8[ c] f2
}
\score {
  \new Staff << \clef treble \key c \major \time 4/4 \new Voice \upper \new Voice \lower >>
  \layout { }
  \midi { \tempo 4 = 60 }
}
