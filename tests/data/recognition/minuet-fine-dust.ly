\version "2.24.0"
% A piano minuet of four systems after an eighteenth-century one, set for the
% recognition tests of this project. Dedicated to the public domain (CC0 1.0).
% Engraved with `lilypond --png -dresolution=300`, the page turned into
% 8-bit grey (`convert PAGE -colorspace Gray -depth 8 -type Grayscale`),
% then laid under fine dust: one black pixel at every eighth column of every
% eighth row (x and y multiples of 8), over the music and the paper alike.
\header { tagline = ##f }
\paper { #(set-paper-size "a5") indent = 0 ragged-bottom = ##t }
right = \relative c'' {
  \clef treble \key g \major \time 3/4
  d4 g,8 a b c | d4 g, g | e' c8 d e fis | g4 g, g | \break
  c4 d8 c b a | b4 c8 b a g | fis4 g8 a b g | a2. | \break
  d4 g,8 a b c | d4 g, g | e' c8 d e fis | g4 g, g | \break
  c4 d8 c b a | b4 c8 b a g | a4 b8 a g fis | g2. \bar "|."
}
left = \relative c' {
  \clef bass \key g \major \time 3/4
  <g b d>2 a4 | b2. | c2. | b2. |
  a2. | g2. | d'4 b g | d' d, c' |
  b2 a4 | b g b | c2. | b4 c b |
  a2 g4 | b2 c4 | d2 d,4 | g2. |
}
\score {
  \new PianoStaff << \new Staff \right \new Staff \left >>
  \layout { }
  \midi { \tempo 4 = 100 }
}
