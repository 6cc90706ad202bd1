\version "2.24.0"
% A short study in 12/8 written for the recognition tests of this project.
% Dedicated to the public domain (CC0 1.0).
\header {
  title = "Study in Twelve-Eight"
  copyright = "Public Domain (CC0)"
  tagline = ##f
}
\paper { #(set-paper-size "a4") }
melody = \relative c'' {
  \clef treble \key g \major \time 12/8
  f8( e f e d e f e d e f e |
  d e f e d e f e d e f e) |
  f4. d4. b4. d4. |
  e8( d e f e d e f e d e f |
  e d e f e d e f e d c b) |
  c4. g4. e4. g4. |
  c2. r2. \bar "|."
}
\score {
  \new Staff \melody
  \layout { }
  \midi { \tempo 4. = 60 }
}
