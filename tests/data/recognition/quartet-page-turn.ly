\version "2.24.0"
% A short quartet in C for two violins and two cellos over two pages, whose
% cellos rest through the last system of the first page: that system has
% staves for the violins alone, the others for all four parts. Written for the
% recognition tests of this project. Dedicated to the public domain (CC0 1.0).
% Engraved with `lilypond` into a PDF (the MIDI file beside it), which the PDF
% loading renders at about 12 px an interline.
\header {
  title = "Quartet in C"
  copyright = "Public Domain (CC0)"
  tagline = ##f
}
\paper { #(set-paper-size "a5") }
global = { \key c \major \time 4/4 }
violinOne = \relative c'' {
  \global c4 d e c | g'2 e | f4 e d c | d1 | \break
  e4 f g e | c'2 g | a4 g f e | d1 | \pageBreak
  c4 e g e | f2 d | e4 d c b | c1 \bar "|."
}
violinTwo = \relative c' {
  \global e4 f g e | e2 c | a4 c b a | b1 |
  c4 d e c | e2 e | f4 e d c | b1 |
  e4 c e c | a2 b | c4 b a g | e1 |
}
celloOne = \relative c {
  \clef bass \global c4 e g e | c2 g | f4 a g f | g1 |
  R1*4 |
  c4 g c g | f2 g | c,4 d e g | c1 |
}
celloTwo = \relative c {
  \clef bass \global c2 c | c c | f, f | g g |
  R1*4 |
  c2 c | d b | a g | c1 |
}
\score {
  <<
    \new Staff \violinOne
    \new Staff \violinTwo
    \new Staff \with { \RemoveAllEmptyStaves } \celloOne
    \new Staff \with { \RemoveAllEmptyStaves } \celloTwo
  >>
  \layout { }
  \midi { \tempo 4 = 100 }
}
