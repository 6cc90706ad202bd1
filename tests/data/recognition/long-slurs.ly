\version "2.24.0"
% A short piano study whose right-hand phrases lie high in the treble staff
% under long, flat slurs, written for the recognition tests of this project.
% Dedicated to the public domain (CC0 1.0).
% Engraved with `lilypond --png -dresolution=300`, the page turned into
% 8-bit grey (`convert PAGE -colorspace Gray -depth 8 -type Grayscale`).
% The slurs are held flat, one interline over the top line.
% staff-long-slurs-treble.png is rows 152 to 331 of the page (the first
% treble staff with its slur).
\header {
  title = "Study under Long Slurs"
  copyright = "Public Domain (CC0)"
  tagline = ##f
}
\paper { #(set-paper-size "a4") }
right = \relative c'' {
  \clef treble \key c \major \time 4/4
  \stemDown
  \override Slur.positions = #'(2.8 . 2.8)
  \override Slur.height-limit = #0.2
  e4( d e d | c d e d | e d c d | e2 d) | \break
  d4( e d c | d e d c | d c d e | d2 c) | \break
  e4( d c d | e d e c | d e d c | d2 e) | \break
  d4( c d e | d c d e | c d e d | c2 d) | \break
  e4( d e d | c d c d | e d e d | c2 d) | \break
  d4( e d e | c d e d | c d e d | c1) \bar "|."
}
left = \fixed c {
  \clef bass \key c \major \time 4/4
  c4 g e g | a, e c e | f, c a, c | g, d b, d |
  c4 g e g | f, c a, c | g, d b, d | c2 g, |
  a,4 e c e | f, c a, c | g, d b, d | e, b, g, b, |
  f,4 c a, c | c g e g | d a f a | g, d b, d |
  c4 g e g | a, e c e | f, c a, c | g, d b, d |
  c4 g e g | f, c a, c | g, d b, d | c1 |
}
\score {
  \new PianoStaff << \new Staff \right \new Staff \left >>
  \layout { }
  \midi { \tempo 4 = 80 }
}
