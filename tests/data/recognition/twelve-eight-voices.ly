\version "2.24.0"
% A page of 33 bars in 12/8, two voices of eighths a staff (stems up and down,
% beamed in threes) that often stand a second apart,
% written for the recognition tests of this project (its notes drawn at
% random from a fixed seed). Dedicated to the public domain (CC0 1.0).
% Engraved with `lilypond --png -dresolution=300`, the page turned into
% 8-bit grey (`convert PAGE -colorspace Gray -depth 8 -type Grayscale`).
\header { tagline = ##f }
\paper { #(set-paper-size "a4") }
upper = {
  \voiceOne
  d''8[ e''8 g''8] g''8[ f''8 g''8] d''8[ g''8 f''8] d''8[ g''8 c''8] |
  d''8[ e''8 e''8] g''8[ f''8 g''8] d''8[ c''8 d''8] d''8[ f''8 f''8] |
  g''8[ g''8 g''8] e''8[ e''8 e''8] d''8[ e''8 c''8] f''8[ e''8 f''8] |
  \break
  c''8[ f''8 c''8] g''8[ f''8 g''8] g''8[ c''8 c''8] c''8[ d''8 e''8] |
  d''8[ e''8 e''8] f''8[ f''8 g''8] g''8[ f''8 e''8] e''8[ g''8 c''8] |
  g''8[ c''8 g''8] c''8[ f''8 e''8] f''8[ g''8 c''8] e''8[ e''8 d''8] |
  \break
  d''8[ e''8 e''8] c''8[ g''8 e''8] e''8[ e''8 f''8] c''8[ e''8 f''8] |
  c''8[ d''8 e''8] c''8[ g''8 e''8] e''8[ c''8 g''8] f''8[ g''8 f''8] |
  f''8[ f''8 c''8] d''8[ c''8 g''8] g''8[ c''8 g''8] g''8[ d''8 g''8] |
  \break
  c''8[ c''8 g''8] f''8[ c''8 c''8] g''8[ d''8 g''8] c''8[ e''8 e''8] |
  c''8[ d''8 c''8] d''8[ e''8 c''8] g''8[ c''8 d''8] g''8[ c''8 e''8] |
  c''8[ c''8 c''8] f''8[ c''8 e''8] e''8[ e''8 f''8] e''8[ d''8 f''8] |
  \break
  d''8[ f''8 g''8] c''8[ f''8 c''8] c''8[ f''8 f''8] f''8[ d''8 g''8] |
  g''8[ f''8 f''8] c''8[ e''8 c''8] c''8[ c''8 g''8] g''8[ f''8 d''8] |
  c''8[ g''8 f''8] c''8[ c''8 c''8] e''8[ c''8 g''8] c''8[ g''8 g''8] |
  \break
  g''8[ c''8 d''8] f''8[ e''8 g''8] e''8[ c''8 g''8] f''8[ f''8 d''8] |
  d''8[ c''8 f''8] g''8[ d''8 d''8] g''8[ d''8 f''8] d''8[ c''8 f''8] |
  d''8[ g''8 d''8] f''8[ f''8 g''8] f''8[ f''8 f''8] f''8[ d''8 d''8] |
  \break
  d''8[ e''8 d''8] e''8[ c''8 d''8] c''8[ c''8 e''8] c''8[ f''8 c''8] |
  e''8[ f''8 f''8] d''8[ f''8 g''8] c''8[ c''8 c''8] g''8[ c''8 e''8] |
  e''8[ c''8 g''8] f''8[ c''8 g''8] d''8[ e''8 c''8] g''8[ e''8 g''8] |
  \break
  d''8[ f''8 d''8] c''8[ g''8 e''8] e''8[ f''8 d''8] f''8[ d''8 e''8] |
  f''8[ e''8 c''8] e''8[ c''8 d''8] g''8[ f''8 g''8] f''8[ g''8 g''8] |
  d''8[ e''8 c''8] f''8[ e''8 f''8] f''8[ g''8 c''8] d''8[ d''8 d''8] |
  \break
  g''8[ c''8 c''8] d''8[ f''8 g''8] c''8[ g''8 g''8] f''8[ e''8 e''8] |
  d''8[ g''8 c''8] d''8[ d''8 d''8] e''8[ c''8 c''8] d''8[ f''8 c''8] |
  d''8[ e''8 f''8] f''8[ d''8 c''8] e''8[ f''8 g''8] d''8[ d''8 e''8] |
  \break
  f''8[ d''8 c''8] g''8[ g''8 c''8] c''8[ f''8 d''8] c''8[ f''8 f''8] |
  c''8[ f''8 f''8] c''8[ d''8 f''8] d''8[ e''8 e''8] g''8[ e''8 f''8] |
  f''8[ g''8 c''8] e''8[ c''8 f''8] g''8[ c''8 c''8] d''8[ f''8 d''8] |
  \break
  d''8[ e''8 e''8] f''8[ g''8 c''8] d''8[ c''8 g''8] g''8[ d''8 g''8] |
  d''8[ f''8 d''8] f''8[ e''8 g''8] f''8[ d''8 c''8] c''8[ e''8 g''8] |
  g''8[ f''8 e''8] c''8[ d''8 c''8] g''8[ c''8 c''8] d''8[ d''8 g''8] |
  \break
  \bar "|."
}
lower = {
  \voiceTwo
  b'8[ g'8 e''8] f''8[ c''8 e''8] f'8[ b'8 d''8] b'8[ c''8 a'8] |
  c''8[ d''8 g'8] c''8[ b'8 b'8] a'8[ b'8 f'8] a'8[ c''8 b'8] |
  d''8[ c''8 e''8] d''8[ c''8 c''8] a'8[ c''8 e'8] d''8[ c''8 d''8] |
  
  g'8[ b'8 b'8] f''8[ c''8 d''8] e''8[ g'8 a'8] b'8[ g'8 b'8] |
  c''8[ b'8 c''8] b'8[ b'8 e''8] d''8[ d''8 a'8] b'8[ d''8 f'8] |
  d''8[ f'8 e''8] g'8[ c''8 b'8] e''8[ f''8 g'8] g'8[ b'8 a'8] |
  
  a'8[ b'8 a'8] b'8[ e''8 c''8] c''8[ c''8 d''8] g'8[ c''8 d''8] |
  g'8[ f'8 c''8] b'8[ e''8 c''8] b'8[ g'8 e''8] c''8[ d''8 c''8] |
  c''8[ b'8 f'8] b'8[ e'8 c''8] e''8[ e'8 d''8] d''8[ b'8 d''8] |
  
  a'8[ b'8 e''8] e''8[ e'8 a'8] d''8[ c''8 c''8] a'8[ c''8 g'8] |
  g'8[ b'8 a'8] b'8[ c''8 e'8] c''8[ g'8 a'8] c''8[ e'8 d''8] |
  a'8[ a'8 a'8] e''8[ e'8 c''8] c''8[ a'8 c''8] b'8[ a'8 d''8] |
  
  c''8[ d''8 e''8] g'8[ b'8 f'8] g'8[ c''8 b'8] e''8[ b'8 d''8] |
  e''8[ d''8 d''8] g'8[ b'8 e'8] f'8[ g'8 e''8] f''8[ d''8 g'8] |
  a'8[ e''8 d''8] g'8[ b'8 e'8] b'8[ b'8 e''8] a'8[ f''8 d''8] |
  
  e''8[ a'8 b'8] b'8[ b'8 c''8] a'8[ f'8 e''8] d''8[ a'8 g'8] |
  b'8[ e'8 a'8] e''8[ a'8 b'8] d''8[ a'8 c''8] a'8[ g'8 b'8] |
  b'8[ d''8 a'8] d''8[ a'8 e''8] e''8[ d''8 e''8] d''8[ b'8 a'8] |
  
  b'8[ c''8 c''8] c''8[ g'8 g'8] a'8[ a'8 b'8] g'8[ c''8 b'8] |
  b'8[ b'8 d''8] f'8[ d''8 d''8] g'8[ f'8 e'8] d''8[ g'8 g'8] |
  b'8[ g'8 e''8] c''8[ g'8 e''8] b'8[ g'8 a'8] e''8[ a'8 d''8] |
  
  f'8[ c''8 b'8] a'8[ c''8 c''8] b'8[ e''8 c''8] c''8[ a'8 a'8] |
  d''8[ g'8 a'8] c''8[ a'8 b'8] c''8[ d''8 e''8] d''8[ e''8 e''8] |
  a'8[ b'8 e'8] b'8[ b'8 c''8] e''8[ e''8 a'8] f'8[ f'8 b'8] |
  
  e''8[ e'8 g'8] b'8[ d''8 f''8] g'8[ e''8 e''8] e''8[ b'8 b'8] |
  b'8[ f''8 g'8] b'8[ g'8 f'8] c''8[ f'8 a'8] g'8[ a'8 f'8] |
  f'8[ d''8 a'8] a'8[ f'8 g'8] b'8[ c''8 c''8] c''8[ a'8 c''8] |
  
  d''8[ b'8 a'8] c''8[ e''8 a'8] a'8[ a'8 c''8] f'8[ c''8 e''8] |
  a'8[ e''8 a'8] a'8[ b'8 a'8] b'8[ c''8 c''8] f''8[ b'8 c''8] |
  d''8[ d''8 g'8] b'8[ b'8 d''8] f''8[ b'8 b'8] c''8[ e''8 a'8] |
  
  f'8[ g'8 d''8] c''8[ c''8 g'8] g'8[ f'8 d''8] c''8[ g'8 d''8] |
  a'8[ a'8 f'8] c''8[ c''8 c''8] e''8[ b'8 e'8] a'8[ c''8 f''8] |
  f''8[ a'8 b'8] a'8[ g'8 g'8] d''8[ e'8 a'8] c''8[ b'8 f''8] |
}
\score {
  \new Staff << \clef treble \key g \major \time 12/8 \new Voice \upper \new Voice \lower >>
  \layout { }
  \midi { \tempo 4. = 60 }
}
