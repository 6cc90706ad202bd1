\version "2.24.0"
% A treble staff of five systems whose clef, key and time change where a
% system ends, as the next system's start prints them (the end of the system
% before says nothing of them beforehand), written for the recognition tests
% of this project. Dedicated to the public domain (CC0 1.0).
% System 2 opens in the bass clef, system 3 in D major, system 4 in 3/4; the
% last bar of system 4 changes to the treble clef before its bar line, and
% system 5 opens in the bass clef again and changes to 2/4 at a bar line
% inside it.
% Engraved with `lilypond --png -dresolution=300`, the page turned into
% 8-bit grey (`convert PAGE -colorspace Gray -depth 8 -type Grayscale`);
% system-break-changes.png is rows 40 to 1279 of the page.
\header { tagline = ##f }
\paper { #(set-paper-size "a4") }
music = \relative c' {
  \clef treble \key c \major \numericTimeSignature \time 4/4
  c4 d e f | g a b c | e, d c b | \break
  \clef bass g,4 a b c | d c b a | f' e d c | \break
  \key d \major d4 e fis g | a g fis e | d cis b a | \break
  \time 3/4 d4 e fis | g fis e | \clef treble fis' g a | \break
  \clef bass d,,4 cis b | \time 2/4 a4 b | cis2 \bar "|."
}
\score {
  \new Staff \music
  \layout {
    \context {
      \Staff
      explicitClefVisibility = #end-of-line-invisible
      explicitKeySignatureVisibility = #end-of-line-invisible
      \override TimeSignature.break-visibility = #end-of-line-invisible
    }
  }
  \midi { \tempo 4 = 90 }
}
