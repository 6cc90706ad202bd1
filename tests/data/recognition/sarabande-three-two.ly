\version "2.24.0"
% A sarabande in three-two on two pages, written for the recognition tests of
% this project. Dedicated to the public domain (CC0 1.0).
% Engraved with `lilypond` into a PDF (sarabande-three-two.pdf, its MIDI file
% sarabande-three-two.midi beside it), which the PDF loading renders at about
% 12 px an interline; and with `lilypond --png -dresolution=300`, its second
% page turned into 8-bit grey (`convert PAGE -colorspace Gray -depth 8 -type
% Grayscale`): sarabande-three-two-page2.png, with its own bars' MIDI file
% (sarabande-three-two-page2.midi). The first page prints the time; the
% second, as a piece's later pages do, prints none. Its bars are three half
% notes: halves held over the bar's middle, and a dotted half on the first beat.
\header {
  title = "Sarabande in Three-Two"
  copyright = "Public Domain (CC0)"
  tagline = ##f
}
\paper { #(set-paper-size "a5") ragged-bottom = ##t ragged-last-bottom = ##t }
pageOne = \relative c'' {
  \clef treble \key g \major \time 3/2
  g2 b2 d2 | c2. b4 a2 | b2 g2 e'2 | d1 r2 | \break
  e2 c2 a2 | d2. c4 b2 | a2 fis2 d2 | g1 r2 |
}
pageTwo = \relative c'' {
  b2 d2 g2 | fis2. e4 d2 | e2 c2 a2 | b1 r2 | \break
  c2 e2 c2 | b2. a4 g2 | a2 fis2 d2 | g1. \bar "|."
}
\book {
  \score { \new Staff { \pageOne \pageBreak \pageTwo } \layout { } \midi { \tempo 2 = 60 } }
}
\book {
  \bookOutputSuffix "page2"
  \score { \new Staff { \key g \major \time 3/2 \pageTwo } \midi { \tempo 2 = 60 } }
}
