\version "2.24.0"
% An air in three-two on two pages, written for the recognition tests of this
% project. Dedicated to the public domain (CC0 1.0).
% Engraved with `lilypond --png -dresolution=300`, each page turned into
% 8-bit grey (`convert PAGE -colorspace Gray -depth 8 -type Grayscale`).
% The first page prints the time; the second, two bars long, prints none, as a
% piece's later pages do. Each page has a MIDI file of its own bars
% (air-three-two-page1.midi, air-three-two-page2.midi).
\header {
  title = "Air in Three-Two"
  copyright = "Public Domain (CC0)"
  tagline = ##f
}
\paper { #(set-paper-size "a5") ragged-bottom = ##t ragged-last-bottom = ##t }
pageOne = \relative c'' {
  \clef treble \key c \major \time 3/2
  c2 d8 e f g a g f e | d4 e f g a b | c2 b8 a g f e d c b | \break
  c4 d e f g a | g2 f8 e d c b c d e | f4 e d c b a |
}
pageTwo = \relative c'' {
  g2 a8 b c d e f g a | g4 f e d c b \bar "|."
}
\book {
  \score { \new Staff { \pageOne \pageBreak \pageTwo } \layout { } }
}
\book {
  \bookOutputSuffix "page1"
  \score { \new Staff \pageOne \midi { \tempo 2 = 60 } }
}
\book {
  \bookOutputSuffix "page2"
  \score { \new Staff { \time 3/2 \pageTwo } \midi { \tempo 2 = 60 } }
}
