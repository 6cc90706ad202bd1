# The settings dialogs: recognition settings (dialog and tabs 10000 +
# language), preferences (20000 + language), the key and time signature
# dialog (2040 + language) and the beam-parameters window (item list 1901),
# with their texts in French (language 0) and English (language 1); the
# other languages take the English ones.

# Texts of the settings dialogs (1120 + language): 1 the question before
# saving the settings as standard; 2 the question before restoring the
# defaults; 3, 4, 5 the scan modes; 6 the pop-up menus' title.
STR# 1120 {
  "Enregistrer ces réglages comme réglages standard des nouveaux documents ?"
  "Rétablir les réglages par défaut ?"
  "Noir et blanc" "Niveaux de gris" "Couleur"
  ""
}
STR# 1121 {
  "Save these settings as the standard settings of new documents?"
  "Restore the default settings?"
  "Black and white" "Greyscale" "Colour"
  ""
}
alias 'STR#' 1122 { 1121 } alias 'STR#' 1123 { 1121 } alias 'STR#' 1124 { 1121 }
alias 'STR#' 1125 { 1121 } alias 'STR#' 1126 { 1121 } alias 'STR#' 1127 { 1121 }

# ---------------------------------------------------------------------------
# Recognition settings. Items 1 to 9 are in every pane: OK, Cancel, previous,
# next, the tabs, import from a document, save as standard, defaults, help.

DLOG 10000 { box 0 0 300 440 proc 5 visible 0 items 10010 title "R\x8Eglages de la reconnaissance" }
Tong 10000 { 10010 10011 }
Ongl 10010 { "Clefs et armures" 10010 }
Ongl 10011 { "Symboles" 10011 }
DITL 10010 {
  button 266 352 286 428 "OK"
  button 266 266 286 342 "Annuler"
  button 266 12 286 36 "<"
  button 266 42 286 66 ">"
  user 10 10 36 430
  button 232 12 252 112 "Importer…"
  button 232 118 252 252 "Enregistrer standard"
  button 232 258 252 350 "Par défaut"
  button 232 396 252 428 "?"
  radio 50 20 66 420 "Demander l'armure et la mesure avant la reconnaissance"
  radio 70 20 86 420 "Lire l'armure et la mesure sur la page"
  radio 90 20 106 420 "Lire aussi les chiffrages à deux chiffres"
  radio 120 20 136 420 "Chercher clef et armure sur la première portée"
  radio 140 20 156 420 "Les chercher sur chaque portée"
  radio 160 20 176 420 "Sur chaque portée et après chaque barre"
  checkbox 192 20 208 420 "Lire les signes C et C barré"
}
DITL 10011 {
  button 266 352 286 428 "OK"
  button 266 266 286 342 "Annuler"
  button 266 12 286 36 "<"
  button 266 42 286 66 ">"
  user 10 10 36 430
  button 232 12 252 112 "Importer…"
  button 232 118 252 252 "Enregistrer standard"
  button 232 258 252 350 "Par défaut"
  button 232 396 252 428 "?"
  checkbox 50 20 66 240 "Têtes sans hampe refusées"
  checkbox 70 20 86 240 "Appoggiatures"
  edit 184 250 200 290 ""
  checkbox 90 20 106 240 "Nolets"
  checkbox 110 20 126 240 "Têtes inversées"
  checkbox 50 245 66 430 "Ornements"
  checkbox 70 245 86 430 "Liaisons"
  checkbox 90 245 106 430 "Rondes"
  checkbox 110 245 126 430 "Barres de reprise"
  checkbox 140 20 156 420 "Écrire la longueur des hampes"
  static 184 20 200 240 "Taille des appoggiatures :"
}

DLOG 10001 { box 0 0 300 440 proc 5 visible 0 items 10020 title "Recognition settings" }
Tong 10001 { 10020 10021 }
Ongl 10020 { "Clefs and keys" 10020 }
Ongl 10021 { "Symbols" 10021 }
DITL 10020 {
  button 266 352 286 428 "OK"
  button 266 266 286 342 "Cancel"
  button 266 12 286 36 "<"
  button 266 42 286 66 ">"
  user 10 10 36 430
  button 232 12 252 112 "Import…"
  button 232 118 252 252 "Save as standard"
  button 232 258 252 350 "Defaults"
  button 232 396 252 428 "?"
  radio 50 20 66 420 "Ask for the key and time signature before recognition"
  radio 70 20 86 420 "Read the key and time signature on the page"
  radio 90 20 106 420 "Also read two-digit time signatures"
  radio 120 20 136 420 "Look for clef and key on the first staff"
  radio 140 20 156 420 "Look for them on every staff"
  radio 160 20 176 420 "On every staff and after every bar"
  checkbox 192 20 208 420 "Read common-time and cut-time signs"
}
DITL 10021 {
  button 266 352 286 428 "OK"
  button 266 266 286 342 "Cancel"
  button 266 12 286 36 "<"
  button 266 42 286 66 ">"
  user 10 10 36 430
  button 232 12 252 112 "Import…"
  button 232 118 252 252 "Save as standard"
  button 232 258 252 350 "Defaults"
  button 232 396 252 428 "?"
  checkbox 50 20 66 240 "Heads without a stem refused"
  checkbox 70 20 86 240 "Grace notes"
  edit 184 250 200 290 ""
  checkbox 90 20 106 240 "Tuplets"
  checkbox 110 20 126 240 "Reversed note heads"
  checkbox 50 245 66 430 "Ornaments"
  checkbox 70 245 86 430 "Ties"
  checkbox 90 245 106 430 "Whole notes"
  checkbox 110 245 126 430 "Repeat signs"
  checkbox 140 20 156 420 "Write the stem lengths"
  static 184 20 200 240 "Grace-note size:"
}
alias 'DLOG' 10002 { 10001 } alias 'DLOG' 10003 { 10001 } alias 'DLOG' 10004 { 10001 }
alias 'DLOG' 10005 { 10001 } alias 'DLOG' 10006 { 10001 } alias 'DLOG' 10007 { 10001 }
alias 'Tong' 10002 { 10001 } alias 'Tong' 10003 { 10001 } alias 'Tong' 10004 { 10001 }
alias 'Tong' 10005 { 10001 } alias 'Tong' 10006 { 10001 } alias 'Tong' 10007 { 10001 }

# ---------------------------------------------------------------------------
# Preferences. Items 1 to 7 are in every pane: OK, Cancel, previous, next,
# the tabs, defaults, help.

DLOG 20000 { box 0 0 300 460 proc 5 visible 0 items 20010 title "Pr\x8Ef\x8Erences" }
Tong 20000 { 20010 20011 20012 20013 20014 }
Ongl 20010 { "Général" 20010 }
Ongl 20011 { "Scanner" 20011 }
Ongl 20012 { "Éditeur" 20012 }
Ongl 20013 { "Calcul" 20013 }
Ongl 20014 { "Couleurs" 20014 }
DITL 20010 {
  button 266 372 286 448 "OK"
  button 266 286 286 362 "Annuler"
  button 266 12 286 36 "<"
  button 266 42 286 66 ">"
  user 10 10 36 450
  button 266 100 286 190 "Par défaut"
  button 266 200 286 230 "?"
  checkbox 48 20 64 440 "Qualité de l'image dans le titre de la fenêtre"
  checkbox 66 20 82 440 "Mesurer la qualité des nouvelles pages"
  checkbox 84 20 100 440 "Sons"
  checkbox 102 20 118 440 "Fenêtres à la taille de l'écran au démarrage"
  checkbox 120 20 136 440 "Fenêtre d'accueil au démarrage"
  button 196 20 216 140 "Éditeur externe…"
  static 220 20 252 440 ""
  checkbox 138 20 154 440 "Rouvrir le dernier document au démarrage"
  checkbox 156 20 172 440 "Notification à la fin d'une reconnaissance"
}
DITL 20011 {
  button 266 372 286 448 "OK"
  button 266 286 286 362 "Annuler"
  button 266 12 286 36 "<"
  button 266 42 286 66 ">"
  user 10 10 36 450
  button 266 100 286 190 "Par défaut"
  button 266 200 286 230 "?"
  checkbox 48 20 64 440 "Transfert par fichier"
  checkbox 66 20 82 440 "Mise au point"
  checkbox 48 20 64 440 "Afficher les réglages du scanner"
  user 76 200 96 330
  user 104 200 124 330
  checkbox 136 20 152 440 "Quitter le programme du scanner après la numérisation"
  static 160 20 176 440 ""
  static 180 20 196 440 ""
  static 78 20 94 190 "Type de fichier image :"
  static 106 20 122 190 "Mode de numérisation :"
}
DITL 20012 {
  button 266 372 286 448 "OK"
  button 266 286 286 362 "Annuler"
  button 266 12 286 36 "<"
  button 266 42 286 66 ">"
  user 10 10 36 450
  button 266 100 286 190 "Par défaut"
  button 266 200 286 230 "?"
  radio 48 20 64 440 "Ne pas ouvrir la partition dans l'éditeur"
  radio 66 20 82 440 "L'ouvrir après chaque page"
  radio 84 20 100 440 "L'ouvrir après toutes les pages"
  checkbox 114 20 130 440 "Mettre l'éditeur au premier plan"
  checkbox 132 20 148 440 "Jouer la partition aussitôt"
}
DITL 20013 {
  button 266 372 286 448 "OK"
  button 266 286 286 362 "Annuler"
  button 266 12 286 36 "<"
  button 266 42 286 66 ">"
  user 10 10 36 450
  button 266 100 286 190 "Par défaut"
  button 266 200 286 230 "?"
  edit 50 330 66 380 ""
  static 50 20 66 320 "Profondeur du réalignement des mesures :"
}
DITL 20014 {
  button 266 372 286 448 "OK"
  button 266 286 286 362 "Annuler"
  button 266 12 286 36 "<"
  button 266 42 286 66 ">"
  user 10 10 36 450
  button 266 100 286 190 "Par défaut"
  button 266 200 286 230 "?"
  user 48 250 68 290
  user 76 250 96 290
  user 104 250 124 290
  user 132 250 152 290
  static 50 20 66 240 "Notes reconnues :"
  static 78 20 94 240 "Notes modifiées :"
  static 106 20 122 240 "Notes supprimées :"
  static 134 20 150 240 "Aires de commande :"
}

DLOG 20001 { box 0 0 300 460 proc 5 visible 0 items 20020 title "Preferences" }
Tong 20001 { 20020 20021 20022 20023 20024 }
Ongl 20020 { "General" 20020 }
Ongl 20021 { "Scanner" 20021 }
Ongl 20022 { "Editor" 20022 }
Ongl 20023 { "Computing" 20023 }
Ongl 20024 { "Colours" 20024 }
DITL 20020 {
  button 266 372 286 448 "OK"
  button 266 286 286 362 "Cancel"
  button 266 12 286 36 "<"
  button 266 42 286 66 ">"
  user 10 10 36 450
  button 266 100 286 190 "Defaults"
  button 266 200 286 230 "?"
  checkbox 48 20 64 440 "Image quality in the page window's title"
  checkbox 66 20 82 440 "Measure the quality of new pages"
  checkbox 84 20 100 440 "Sounds"
  checkbox 102 20 118 440 "Fit the windows to the screen at start-up"
  checkbox 120 20 136 440 "Splash window at start-up"
  button 196 20 216 140 "External editor…"
  static 220 20 252 440 ""
  checkbox 138 20 154 440 "Reopen the last document at start-up"
  checkbox 156 20 172 440 "Notify at the end of a recognition"
}
DITL 20021 {
  button 266 372 286 448 "OK"
  button 266 286 286 362 "Cancel"
  button 266 12 286 36 "<"
  button 266 42 286 66 ">"
  user 10 10 36 450
  button 266 100 286 190 "Defaults"
  button 266 200 286 230 "?"
  checkbox 48 20 64 440 "File transfer"
  checkbox 66 20 82 440 "Debugging"
  checkbox 48 20 64 440 "Show the scanner's settings"
  user 76 200 96 330
  user 104 200 124 330
  checkbox 136 20 152 440 "Quit the scanner program after scanning"
  static 160 20 176 440 ""
  static 180 20 196 440 ""
  static 78 20 94 190 "Image file type:"
  static 106 20 122 190 "Scan mode:"
}
DITL 20022 {
  button 266 372 286 448 "OK"
  button 266 286 286 362 "Cancel"
  button 266 12 286 36 "<"
  button 266 42 286 66 ">"
  user 10 10 36 450
  button 266 100 286 190 "Defaults"
  button 266 200 286 230 "?"
  radio 48 20 64 440 "Don't open the score in the editor"
  radio 66 20 82 440 "Open it after each page"
  radio 84 20 100 440 "Open it after all pages"
  checkbox 114 20 130 440 "Bring the editor to the front"
  checkbox 132 20 148 440 "Play the score at once"
}
DITL 20023 {
  button 266 372 286 448 "OK"
  button 266 286 286 362 "Cancel"
  button 266 12 286 36 "<"
  button 266 42 286 66 ">"
  user 10 10 36 450
  button 266 100 286 190 "Defaults"
  button 266 200 286 230 "?"
  edit 50 330 66 380 ""
  static 50 20 66 320 "Depth of the bar re-alignment search:"
}
DITL 20024 {
  button 266 372 286 448 "OK"
  button 266 286 286 362 "Cancel"
  button 266 12 286 36 "<"
  button 266 42 286 66 ">"
  user 10 10 36 450
  button 266 100 286 190 "Defaults"
  button 266 200 286 230 "?"
  user 48 250 68 290
  user 76 250 96 290
  user 104 250 124 290
  user 132 250 152 290
  static 50 20 66 240 "Recognised notes:"
  static 78 20 94 240 "Modified notes:"
  static 106 20 122 240 "Deleted notes:"
  static 134 20 150 240 "Command areas:"
}
alias 'DLOG' 20002 { 20001 } alias 'DLOG' 20003 { 20001 } alias 'DLOG' 20004 { 20001 }
alias 'DLOG' 20005 { 20001 } alias 'DLOG' 20006 { 20001 } alias 'DLOG' 20007 { 20001 }
alias 'Tong' 20002 { 20001 } alias 'Tong' 20003 { 20001 } alias 'Tong' 20004 { 20001 }
alias 'Tong' 20005 { 20001 } alias 'Tong' 20006 { 20001 } alias 'Tong' 20007 { 20001 }

# ---------------------------------------------------------------------------
# The key and time signature dialog: 1 OK, 2 Cancel, 3 the key's preview,
# 4 the key's scroll bar, 5 and 6 the time signature's two numbers.

DLOG 2040 { box 0 0 196 340 proc 5 visible 0 items 2040 title "Armure et mesure" }
DITL 2040 {
  button 160 254 180 326 "OK"
  button 160 170 180 242 "Annuler"
  user 12 12 132 212
  user 138 12 154 212
  edit 48 240 64 280 ""
  edit 84 240 100 280 ""
  static 14 226 30 330 "Mesure :"
}
DLOG 2041 { box 0 0 196 340 proc 5 visible 0 items 2041 title "Key and time signature" }
DITL 2041 {
  button 160 254 180 326 "OK"
  button 160 170 180 242 "Cancel"
  user 12 12 132 212
  user 138 12 154 212
  edit 48 240 64 280 ""
  edit 84 240 100 280 ""
  static 14 226 30 330 "Time signature:"
}
alias 'DLOG' 2042 { 2041 } alias 'DLOG' 2043 { 2041 } alias 'DLOG' 2044 { 2041 }
alias 'DLOG' 2045 { 2041 } alias 'DLOG' 2046 { 2041 } alias 'DLOG' 2047 { 2041 }

# Key names (1020 + language), string key code + 1.
STR# 1020 {
  "Do majeur / la mineur" "Sol majeur / mi mineur" "Ré majeur / si mineur" "La majeur / fa# mineur"
  "Mi majeur / do# mineur" "Si majeur / sol# mineur" "Fa# majeur / ré# mineur" "Do# majeur / la# mineur"
  "Fa majeur / ré mineur" "Sib majeur / sol mineur" "Mib majeur / do mineur" "Lab majeur / fa mineur"
  "Réb majeur / sib mineur" "Solb majeur / mib mineur" "Dob majeur / lab mineur"
}
STR# 1021 {
  "C major / A minor" "G major / E minor" "D major / B minor" "A major / F# minor"
  "E major / C# minor" "B major / G# minor" "F# major / D# minor" "C# major / A# minor"
  "F major / D minor" "Bb major / G minor" "Eb major / C minor" "Ab major / F minor"
  "Db major / Bb minor" "Gb major / Eb minor" "Cb major / Ab minor"
}
alias 'STR#' 1022 { 1021 } alias 'STR#' 1023 { 1021 } alias 'STR#' 1024 { 1021 }
alias 'STR#' 1025 { 1021 } alias 'STR#' 1026 { 1021 } alias 'STR#' 1027 { 1021 }

# ---------------------------------------------------------------------------
# The beam-parameters window (350 x 56): two value bars, each a label over
# its bar, with their labels (1050 + language).

DITL 1901 {
  user 3 6 25 344
  user 30 6 52 344
}
STR# 1050 { "Largeur minimale des ligatures" "Pente limite des ligatures" }
STR# 1051 { "Minimum beam width" "Beam slope limit" }
alias 'STR#' 1052 { 1051 } alias 'STR#' 1053 { 1051 } alias 'STR#' 1054 { 1051 }
alias 'STR#' 1055 { 1051 } alias 'STR#' 1056 { 1051 } alias 'STR#' 1057 { 1051 }

# The value bars are drawn with the progress bar's pictures 131 and 132
# (zint_progress.r), stretched to the bar's size.

# The item lists by the dialogs' own ids, as the dialog layer asks for them
# when a dialog closes.
alias 'DITL' 2042 { 2041 } alias 'DITL' 2043 { 2041 } alias 'DITL' 2044 { 2041 }
alias 'DITL' 2045 { 2041 } alias 'DITL' 2046 { 2041 } alias 'DITL' 2047 { 2041 }
alias 'DITL' 10000 { 10010 } alias 'DITL' 10001 { 10020 } alias 'DITL' 10002 { 10020 }
alias 'DITL' 10003 { 10020 } alias 'DITL' 10004 { 10020 } alias 'DITL' 10005 { 10020 }
alias 'DITL' 10006 { 10020 } alias 'DITL' 10007 { 10020 } alias 'DITL' 20000 { 20010 }
alias 'DITL' 20001 { 20020 } alias 'DITL' 20002 { 20020 } alias 'DITL' 20003 { 20020 }
alias 'DITL' 20004 { 20020 } alias 'DITL' 20005 { 20020 } alias 'DITL' 20006 { 20020 }
alias 'DITL' 20007 { 20020 }
