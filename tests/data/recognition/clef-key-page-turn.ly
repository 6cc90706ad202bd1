\version "2.24.0"
% A treble staff in C over two pages, whose second page opens in the bass
% clef and D major (the end of the first page says nothing of them
% beforehand), written for the recognition tests of this project. Dedicated
% to the public domain (CC0 1.0).
% Engraved with `lilypond` into a PDF (the MIDI file beside it), which the
% PDF loading renders at about 12 px an interline.
\header { tagline = ##f }
\paper { #(set-paper-size "a5") }
music = \relative c'' {
  \clef treble \key c \major \numericTimeSignature \time 4/4
  c4 d e c | g'2 e | f4 e d c | d1 | \break
  e4 f g e | c'2 g | a4 g f e | d c b a | \pageBreak
  \clef bass \key d \major d,,4 e fis g | a2 fis | g4 fis e d | cis b a2 | \break
  d4 cis b a | g2 fis | e4 fis g a | d,1 \bar "|."
}
\score {
  \new Staff \music
  \layout {
    \context {
      \Staff
      explicitClefVisibility = #end-of-line-invisible
      explicitKeySignatureVisibility = #end-of-line-invisible
    }
  }
  \midi { \tempo 4 = 100 }
}
