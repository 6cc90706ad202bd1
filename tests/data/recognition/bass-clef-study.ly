\version "2.24.0"
% A short piano study in C major whose left hand opens every staff with a
% beamed dotted eighth right after the bass clef, written for the recognition
% tests of this project. Dedicated to the public domain (CC0 1.0).
% Engraved with `lilypond` into a PDF (the MIDI file beside it). At staff size
% 17 the page is rendered at about 10.5 px an interline, so the PDF loading
% renders it again at 14 px an interline, as it does small PDF pages.
#(set-global-staff-size 17)
\header {
  title = "Bass Clef Study"
  copyright = "Public Domain (CC0)"
  tagline = ##f
}
\paper { #(set-paper-size "a4") }
right = \relative c'' {
  \clef treble \key c \major \time 4/4
  e4 d c d | e e e2 | d4 d d2 | e4 g g2 | \break
  e4 d c d | e e e e | d d e d | c1 | \break
  g'4 f e d | c d e2 | f4 e d c | b2 c | \break
  e4 d c d | e e e2 | d4 d e d | c1 \bar "|."
}
left = \relative c {
  \clef bass \key c \major \time 4/4
  c8. e16 g4 c, g' | c,8. e16 g4 c,2 | g8. b16 d4 g,2 | c8. e16 g4 c,2 |
  c8. e16 g4 c, g' | a,8. c16 e4 a,2 | g8. b16 d4 g, b | c1 |
  e8. g16 c4 e, g | a,8. c16 e4 a,2 | f8. a16 c4 f,2 | g8. b16 d4 c2 |
  c8. e16 g4 c, g' | a,8. c16 e4 a,2 | g8. b16 d4 g, b | c1 |
}
\score {
  \new PianoStaff << \new Staff \right \new Staff \left >>
  \layout { }
  \midi { \tempo 4 = 90 }
}
