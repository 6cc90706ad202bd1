\version "2.24.0"
% A short trio in B flat for flute, violin and cello whose flute rests through
% the first system: the page's first system has staves for the violin and the
% cello alone, the later ones for all three parts. Written for the recognition
% tests of this project. Dedicated to the public domain (CC0 1.0).
% Engraved with `lilypond` into a PDF (the MIDI file beside it), which the PDF
% loading renders at about 12 px an interline.
\header {
  title = "Trio in B flat"
  copyright = "Public Domain (CC0)"
  tagline = ##f
}
\paper { #(set-paper-size "a4") }
global = { \key bes \major \time 4/4 }
flute = \relative c'' {
  \global R1*4 | \break
  f4 d bes d | f2 d | es4 c a c | f1 | \break
  d4 f d bes | c es c a | bes d f d | bes1 \bar "|."
}
violin = \relative c'' {
  \global bes4 c d es | f2 d | c4 d es c | d1 |
  d4 bes f bes | d2 bes | c4 a f a | c1 |
  bes4 d bes f | a c a f | f bes d bes | d1 |
}
cello = \relative c {
  \clef bass \global bes4 f bes d | bes2 f | a4 f c' a | bes1 |
  bes4 f d f | bes2 f | f4 c a c | f1 |
  bes4 f bes d | f, a f c | d f bes f | bes1 |
}
\score {
  <<
    \new Staff \with { \RemoveAllEmptyStaves } \flute
    \new Staff \violin
    \new Staff \cello
  >>
  \layout { }
  \midi { \tempo 4 = 100 }
}
