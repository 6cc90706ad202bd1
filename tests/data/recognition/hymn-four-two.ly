\version "2.24.0"
% A hymn tune in four-two, whole notes in four voices on two staves, ending
% on breves, written for the recognition tests of this project. Dedicated to
% the public domain (CC0 1.0).
% Engraved with `lilypond` into a PDF (the MIDI file beside it), which the PDF
% loading renders at about 12 px an interline. Whole notes a third apart
% stack into the shape of an "8", and a breve between its bars reads as a
% cut-time sign: neither is a time.
\header {
  title = "Hymn in Four-Two"
  copyright = "Public Domain (CC0)"
  tagline = ##f
}
\paper { #(set-paper-size "a4") }
global = { \key c \major \time 4/2 }
soprano = \relative c'' { \global g1 e | f d | e c | d2 e f1 | g1 a | g f | e d | c\breve \bar "|." }
alto = \relative c' { \global e1 c | c b | c a | b2 c d1 | e1 f | e d | c b | c\breve }
tenor = \relative c' { \global c1 g | a g | g e | g2 g a1 | c1 c | c a | g g | e\breve }
bass = \relative c { \global c1 c | f, g | c a | g2 c d1 | c1 f, | c' d | g, g | c\breve }
\score {
  \new ChoirStaff <<
    \new Staff << \clef treble \new Voice { \voiceOne \soprano } \new Voice { \voiceTwo \alto } >>
    \new Staff << \clef bass \new Voice { \voiceOne \tenor } \new Voice { \voiceTwo \bass } >>
  >>
  \layout { }
  \midi { \tempo 2 = 60 }
}
