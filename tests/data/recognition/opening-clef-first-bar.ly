\version "2.24.0"
% One treble part on five systems whose later systems open in another clef
% than the one the system before ends in, or in the same, and change it
% inside their first or second bar, written for the recognition tests of
% this project. Dedicated to the public domain (CC0 1.0).
% System 1 ends in the treble clef; system 2 opens in the bass clef and
% prints a treble clef after two notes of its first bar; system 3 opens in
% the treble clef and prints a bass clef after two notes of its first bar;
% system 4 opens in the treble clef and prints a bass clef after two notes
% of its second bar; system 5 opens in the bass clef. The end of a system
% says nothing of the next one's clef beforehand.
% Engraved with `lilypond` into a PDF (the MIDI file beside it), and with
% `lilypond --png -dresolution=300`, the page turned into 8-bit grey
% (`convert PAGE -colorspace Gray -depth 8 -type Grayscale`);
% opening-clef-first-bar.png is rows 40 to 1279 of the page.
\header { tagline = ##f }
\paper { #(set-paper-size "a4") }
music = {
  \clef treble \key c \major \time 4/4
  c''4 d'' e'' f'' | g''4 f'' e'' d'' | \break
  \clef bass c4 e \clef treble g'4 a' | b'4 c'' d'' e'' | \break
  \clef treble g'4 f' \clef bass g4 e | c4 d e f | \break
  \clef treble a'4 g' f' e' | d'4 c' \clef bass b4 a | \break
  \clef bass c4 e g c' | e4 d c2 \bar "|."
}
\score {
  \new Staff \music
  \layout {
    \context {
      \Staff
      explicitClefVisibility = #end-of-line-invisible
    }
  }
  \midi { \tempo 4 = 90 }
}
