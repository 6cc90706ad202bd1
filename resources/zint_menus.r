# The menu bars (1000 + language) and their menus (language x 1000 + 1000 + k:
# 0 the application, 1 File, 2 Edit, 3 Acquisition, 4 Image, 5 Processing,
# 6 View, 7 Command areas, 8 Help), and the three submenus of every language:
# 127 the languages (item n is language n - 1), 128 the recent files (built
# by the program), 129 (no command). The program knows the items by number:
# a separator stands on each number that has no command.

MBAR 1000 { 1000 1001 1002 1003 1004 1005 1006 1007 1008 }
MENU 1000 { title "ZInT" item "À propos de ZInT…" item "Aide de ZInT" }
MENU 1001 {
  title "Fichier"
  item "Nouveau" key "N"
  item "Ouvrir…" key "O"
  item "Enregistrer" key "S"
  item "Enregistrer sous…"
  item "(-"
  item "Documents récents" key 27 mark 128
  item "Ouvrir dans l'éditeur de partitions"
  item "Ouvrir dans un autre éditeur"
  item "(-"
  item "Préférences…"
  item "(-"
  item "Quitter" key "Q"
}
MENU 1002 {
  title "Édition"
  item "Annuler" key "Z"
  item "(-"
  item "Couper" key "X"
  item "Copier" key "C"
  item "Coller à la place" key "V"
  item "Supprimer la page"
  item "Insérer la page"
}
MENU 1003 {
  title "Acquisition"
  item "Réglages de la reconnaissance…"
  item "(-"
  item "Choisir la source…"
  item "Réglages du scanner…"
  item "Numériser des pages…"
  item "(-"
  item "Ouvrir une image…" key "I"
}
MENU 1004 {
  title "Image"
  item "Qualité de l'image…"
  item "(-"
  item "Demi-tour"
  item "Quart de tour horaire"
  item "Quart de tour antihoraire"
  item "(-"
  item "Inverser la vidéo"
  item "(-"
  item "Supprimer les marges"
  item "(-"
  item "Dépoussiérer"
  item "Dépoussiérer davantage"
  item "Dépoussiérer moins"
  item "(-"
  item "Seuiller"
  item "Seuil plus haut"
  item "Seuil plus bas"
}
MENU 1005 {
  title "Traitement"
  item "Reconnaître la page" key "R"
  item "Reconnaître toutes les pages" key "T"
}
MENU 1006 {
  title "Affichage"
  item "Fenêtre de la page"
  item "Liste des pages"
  item "Tutoriels"
  item "Palette d'outils"
  item "Paramètres des ligatures"
  item "(-"
  item "Fermer la fenêtre" key "W"
  item "Agrandir"
  item "Réduire"
  item "Ranger les fenêtres"
  item "Ajuster la page"
  item "Taille réelle" key "0"
  item "(-"
  item "Montrer les marques"
  item "Montrer les résultats"
  item "Montrer les éléments supprimés"
  item "(-"
  item "Langue" key 27 mark 127
}
MENU 1007 { title "Aires" item "Supprimer les aires de commande" }
MENU 1008 {
  title "Aide"
  item "Aide de ZInT"
  item "Tutoriels…"
  item "Dossier des démonstrations"
  item "Dossier de la documentation"
}

MBAR 1001 { 2000 2001 2002 2003 2004 2005 2006 2007 2008 }
MENU 2000 { title "ZInT" item "About ZInT…" item "ZInT Help" }
MENU 2001 {
  title "File"
  item "New" key "N"
  item "Open…" key "O"
  item "Save" key "S"
  item "Save As…"
  item "(-"
  item "Recent Documents" key 27 mark 128
  item "Open in the Score Editor"
  item "Open in Another Editor"
  item "(-"
  item "Preferences…"
  item "(-"
  item "Quit" key "Q"
}
MENU 2002 {
  title "Edit"
  item "Undo" key "Z"
  item "(-"
  item "Cut" key "X"
  item "Copy" key "C"
  item "Paste Over Page" key "V"
  item "Delete Page"
  item "Insert Page"
}
MENU 2003 {
  title "Acquisition"
  item "Recognition Settings…"
  item "(-"
  item "Select Source…"
  item "Scanner Settings…"
  item "Scan Pages…"
  item "(-"
  item "Open Image…" key "I"
}
MENU 2004 {
  title "Image"
  item "Image Quality…"
  item "(-"
  item "Half Turn"
  item "Quarter Turn Clockwise"
  item "Quarter Turn Anticlockwise"
  item "(-"
  item "Invert Video"
  item "(-"
  item "Remove Margins"
  item "(-"
  item "Despeckle"
  item "Despeckle More"
  item "Despeckle Less"
  item "(-"
  item "Threshold"
  item "Raise Threshold"
  item "Lower Threshold"
}
MENU 2005 {
  title "Processing"
  item "Recognise Page" key "R"
  item "Recognise All Pages" key "T"
}
MENU 2006 {
  title "View"
  item "Page Window"
  item "Page List"
  item "Tutorials"
  item "Tool Palette"
  item "Beam Parameters"
  item "(-"
  item "Close Window" key "W"
  item "Zoom In"
  item "Zoom Out"
  item "Arrange Windows"
  item "Fit Page"
  item "Actual Size" key "0"
  item "(-"
  item "Show Marks"
  item "Show Results"
  item "Show Deleted Elements"
  item "(-"
  item "Language" key 27 mark 127
}
MENU 2007 { title "Areas" item "Release Command Areas" }
MENU 2008 {
  title "Help"
  item "ZInT Help"
  item "Tutorials…"
  item "Demos Folder"
  item "Documentation Folder"
}

# The other languages show the English menus under their own ids.
MBAR 1002 { 3000 3001 3002 3003 3004 3005 3006 3007 3008 }
MBAR 1003 { 4000 4001 4002 4003 4004 4005 4006 4007 4008 }
MBAR 1004 { 5000 5001 5002 5003 5004 5005 5006 5007 5008 }
MBAR 1005 { 6000 6001 6002 6003 6004 6005 6006 6007 6008 }
MBAR 1006 { 7000 7001 7002 7003 7004 7005 7006 7007 7008 }
MBAR 1007 { 8000 8001 8002 8003 8004 8005 8006 8007 8008 }
alias 'MENU' 3000 { 2000 } alias 'MENU' 3001 { 2001 } alias 'MENU' 3002 { 2002 } alias 'MENU' 3003 { 2003 } alias 'MENU' 3004 { 2004 } alias 'MENU' 3005 { 2005 } alias 'MENU' 3006 { 2006 } alias 'MENU' 3007 { 2007 } alias 'MENU' 3008 { 2008 }
alias 'MENU' 4000 { 2000 } alias 'MENU' 4001 { 2001 } alias 'MENU' 4002 { 2002 } alias 'MENU' 4003 { 2003 } alias 'MENU' 4004 { 2004 } alias 'MENU' 4005 { 2005 } alias 'MENU' 4006 { 2006 } alias 'MENU' 4007 { 2007 } alias 'MENU' 4008 { 2008 }
alias 'MENU' 5000 { 2000 } alias 'MENU' 5001 { 2001 } alias 'MENU' 5002 { 2002 } alias 'MENU' 5003 { 2003 } alias 'MENU' 5004 { 2004 } alias 'MENU' 5005 { 2005 } alias 'MENU' 5006 { 2006 } alias 'MENU' 5007 { 2007 } alias 'MENU' 5008 { 2008 }
alias 'MENU' 6000 { 2000 } alias 'MENU' 6001 { 2001 } alias 'MENU' 6002 { 2002 } alias 'MENU' 6003 { 2003 } alias 'MENU' 6004 { 2004 } alias 'MENU' 6005 { 2005 } alias 'MENU' 6006 { 2006 } alias 'MENU' 6007 { 2007 } alias 'MENU' 6008 { 2008 }
alias 'MENU' 7000 { 2000 } alias 'MENU' 7001 { 2001 } alias 'MENU' 7002 { 2002 } alias 'MENU' 7003 { 2003 } alias 'MENU' 7004 { 2004 } alias 'MENU' 7005 { 2005 } alias 'MENU' 7006 { 2006 } alias 'MENU' 7007 { 2007 } alias 'MENU' 7008 { 2008 }
alias 'MENU' 8000 { 2000 } alias 'MENU' 8001 { 2001 } alias 'MENU' 8002 { 2002 } alias 'MENU' 8003 { 2003 } alias 'MENU' 8004 { 2004 } alias 'MENU' 8005 { 2005 } alias 'MENU' 8006 { 2006 } alias 'MENU' 8007 { 2007 } alias 'MENU' 8008 { 2008 }

# The languages, each in its own name (in Latin letters: menu texts are
# Mac Roman); a language whose texts are still the English ones says so.
MENU 127 {
  title "Langue"
  item "Français"
  item "English"
  item "Italiano (English)"
  item "Deutsch (English)"
  item "Español (English)"
  item "Nihongo (English)"
  item "Português (English)"
  item "Nederlands (English)"
}
MENU 128 { title "Recent" }
MENU 129 { title "Extras" }
