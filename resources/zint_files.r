# The dialogs of the application's files and outside programs: the scanner's
# wait dialog, the two image-quality dialogs with their words and icons, and
# the about box with its credits alert.

# The wait while the scanner program scans (1040 + language): item 1 gives up.
DLOG 1040 { box 0 0 110 360 proc 5 visible 0 items 1040 title "Num\x8Erisation" }
DITL 1040 {
  button 74 264 94 344 "Annuler"
  static 16 20 60 344 "Numérisez la page dans le programme du scanner. ZInT l'ajoutera dès que son fichier sera prêt."
}
DLOG 1041 { box 0 0 110 360 proc 5 visible 0 items 1041 title "Scanning" }
DITL 1041 {
  button 74 264 94 344 "Cancel"
  static 16 20 60 344 "Scan the page in the scanner program. ZInT adds it as soon as its file is ready."
}
alias 'DLOG' 1042 { 1041 } alias 'DLOG' 1043 { 1041 } alias 'DLOG' 1044 { 1041 }
alias 'DLOG' 1045 { 1041 } alias 'DLOG' 1046 { 1041 } alias 'DLOG' 1047 { 1041 }

# The quality words (1030 + language), worst first: word s / 100 + 1 of a score s.
STR# 1030 { "Inutilisable" "Très mauvaise" "Mauvaise" "Faible" "Médiocre" "Passable" "Correcte" "Bonne" "Très bonne" "Excellente" }
STR# 1031 { "Unusable" "Very poor" "Poor" "Weak" "Mediocre" "Fair" "Adequate" "Good" "Very good" "Excellent" }
alias 'STR#' 1032 { 1031 } alias 'STR#' 1033 { 1031 } alias 'STR#' 1034 { 1031 }
alias 'STR#' 1035 { 1031 } alias 'STR#' 1036 { 1031 } alias 'STR#' 1037 { 1031 }

# The page's quality (2060 + language): 1 OK, 2 the first-steps help page,
# 3 to 7 the five values (interline, line thickness, straightness,
# cleanliness, overall), then their labels.
DLOG 2060 { box 0 0 236 380 proc 5 visible 0 items 2060 title "Qualit\x8E de l'image" }
DITL 2060 {
  button 200 284 220 364 "OK"
  button 200 150 220 270 "Premiers pas"
  user 52 190 72 364
  user 76 190 96 364
  user 100 190 120 364
  user 124 190 144 364
  user 156 190 176 364
  static 54 16 72 184 "Écart des lignes :"
  static 78 16 96 184 "Épaisseur des lignes :"
  static 102 16 120 184 "Rectitude des portées :"
  static 126 16 144 184 "Propreté :"
  static 158 16 176 184 "Qualité globale :"
  static 12 16 44 364 "Voici comment cette page se prête à la reconnaissance."
}
DLOG 2061 { box 0 0 236 380 proc 5 visible 0 items 2061 title "Image quality" }
DITL 2061 {
  button 200 284 220 364 "OK"
  button 200 150 220 270 "First steps"
  user 52 190 72 364
  user 76 190 96 364
  user 100 190 120 364
  user 124 190 144 364
  user 156 190 176 364
  static 54 16 72 184 "Staff line spacing:"
  static 78 16 96 184 "Line thickness:"
  static 102 16 120 184 "Staff straightness:"
  static 126 16 144 184 "Cleanliness:"
  static 158 16 176 184 "Overall quality:"
  static 12 16 44 364 "How well this page lends itself to recognition."
}
alias 'DLOG' 2062 { 2061 } alias 'DLOG' 2063 { 2061 } alias 'DLOG' 2064 { 2061 }
alias 'DLOG' 2065 { 2061 } alias 'DLOG' 2066 { 2061 } alias 'DLOG' 2067 { 2061 }

# The quality of a fresh scan (2070 + language): 1 keep it, 2 give up,
# 3 scan again, 4 the first-steps help page (under the overall quality, above
# the row of answers), 5 to 9 the five values, then their labels.
DLOG 2070 { box 0 0 260 420 proc 5 visible 0 items 2070 title "Qualit\x8E de la num\x8Erisation" }
DITL 2070 {
  button 224 324 244 404 "Garder"
  button 224 16 244 96 "Abandonner"
  button 224 196 244 316 "Numériser à nouveau"
  button 188 284 208 404 "Premiers pas"
  user 52 210 72 404
  user 76 210 96 404
  user 100 210 120 404
  user 124 210 144 404
  user 156 210 176 404
  static 54 16 72 204 "Écart des lignes :"
  static 78 16 96 204 "Épaisseur des lignes :"
  static 102 16 120 204 "Rectitude des portées :"
  static 126 16 144 204 "Propreté :"
  static 158 16 176 204 "Qualité globale :"
  static 12 16 44 404 "Voici comment la page numérisée se prête à la reconnaissance."
}
DLOG 2071 { box 0 0 260 420 proc 5 visible 0 items 2071 title "Scan quality" }
DITL 2071 {
  button 224 324 244 404 "Keep"
  button 224 16 244 96 "Give up"
  button 224 196 244 316 "Scan again"
  button 188 284 208 404 "First steps"
  user 52 210 72 404
  user 76 210 96 404
  user 100 210 120 404
  user 124 210 144 404
  user 156 210 176 404
  static 54 16 72 204 "Staff line spacing:"
  static 78 16 96 204 "Line thickness:"
  static 102 16 120 204 "Staff straightness:"
  static 126 16 144 204 "Cleanliness:"
  static 158 16 176 204 "Overall quality:"
  static 12 16 44 404 "How well the scanned page lends itself to recognition."
}
alias 'DLOG' 2072 { 2071 } alias 'DLOG' 2073 { 2071 } alias 'DLOG' 2074 { 2071 }
alias 'DLOG' 2075 { 2071 } alias 'DLOG' 2076 { 2071 } alias 'DLOG' 2077 { 2071 }

# The icons beside a bad (129, a red cross) and a good (130, a green tick) value.
cicn 129 "QualiteMauvaise" {
  colour ". FFFFFF"
  colour "r D02020"
  row "              "
  row " rr        rr "
  row " rrr      rrr "
  row "  rrr    rrr  "
  row "   rrr  rrr   "
  row "    rrrrrr    "
  row "     rrrr     "
  row "     rrrr     "
  row "    rrrrrr    "
  row "   rrr  rrr   "
  row "  rrr    rrr  "
  row " rrr      rrr "
  row " rr        rr "
  row "              "
}
cicn 130 "QualiteBonne" {
  colour ". FFFFFF"
  colour "g 20A040"
  row "              "
  row "           gg "
  row "          ggg "
  row "         ggg  "
  row "        ggg   "
  row "       ggg    "
  row " gg   ggg     "
  row " ggg ggg      "
  row "  ggggg       "
  row "   ggg        "
  row "    g         "
  row "              "
  row "              "
  row "              "
}

# The about box: 1 OK, 2 the splash's picture and version (a click shows
# the credits), 3 what the program does, 4 the scanner's line; 3 and 4 are
# set from the language's messages when it opens.
DLOG 2080 { box 0 0 220 400 proc 5 visible 0 items 2080 title "ZInT" }
DITL 2080 {
  button 184 304 204 384 "OK"
  user 8 8 96 392
  static 112 16 132 384 ""
  static 142 16 162 384 ""
}

# The credits, behind the about box's picture: placed as an alert over the
# front window (the about box), inside the screen below the menu bar; the
# text is the language's message, given as the first parameter.
ALRT 139 { box 0 0 130 380 items 139 stages 0x5555 position 0xB00A }
DITL 139 {
  button 94 284 114 364 "OK"
  static 12 64 84 364 "^0"
}

# The item lists by the dialogs' own ids, as the dialog layer asks for them
# when a dialog closes.
alias 'DITL' 1042 { 1041 } alias 'DITL' 1043 { 1041 } alias 'DITL' 1044 { 1041 }
alias 'DITL' 1045 { 1041 } alias 'DITL' 1046 { 1041 } alias 'DITL' 1047 { 1041 }
alias 'DITL' 2062 { 2061 } alias 'DITL' 2063 { 2061 } alias 'DITL' 2064 { 2061 }
alias 'DITL' 2065 { 2061 } alias 'DITL' 2066 { 2061 } alias 'DITL' 2067 { 2061 }
alias 'DITL' 2072 { 2071 } alias 'DITL' 2073 { 2071 } alias 'DITL' 2074 { 2071 }
alias 'DITL' 2075 { 2071 } alias 'DITL' 2076 { 2071 } alias 'DITL' 2077 { 2071 }
