\version "2.24.0"
% A treble staff in 4/4 of two voices, written for the recognition tests of
% this project: four sixteenths, a quarter tied to a sixteenth, over a lower
% voice that opens with a sixteenth rest; where the two voices stand a second
% apart, the lower voice's head is set beside the upper one's.
% Dedicated to the public domain (CC0 1.0).
% Engraved with `lilypond --png -dresolution=300`, the page turned into
% 8-bit grey (`convert PAGE -colorspace Gray -depth 8 -type Grayscale`);
% voices-tied.png is rows 40 to 339 of the page (its one staff).
\header { tagline = ##f }
\paper { #(set-paper-size "a4") }
upper = {
  \voiceOne
  a'16[ b' c'' d''] c''4~ c''16[ b' a' g'] a'4 |
  b'16[ c'' d'' e''] d''4~ d''16[ c'' b' a'] b'4 \bar "|."
}
lower = {
  \voiceTwo
  r16 e'[ f' g'] b'4 a'8[ g'] f'4 |
  r16 f'[ g' a'] c''4 b'8[ a'] g'4
}
\score {
  \new Staff << \clef treble \key c \major \time 4/4 \new Voice \upper \new Voice \lower >>
  \layout { }
  \midi { \tempo 4 = 60 }
}
