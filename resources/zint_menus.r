# The menu bars (1000 + language) and their menus (language x 1000 + 1000 + k:
# 0 the application, 1 File). The program knows the items by number: File 2
# opens a page, 12 quits; the application menu's 2 opens the help.

MBAR 1000 { 1000 1001 }
MENU 1000 { title "ZInT" item "\xC3\x80 propos de ZInT\xE2\x80\xA6" item "Aide de ZInT" }
MENU 1001 {
  title "Fichier"
  item "Nouveau" key "N"
  item "Ouvrir\xE2\x80\xA6" key "O"
  item "Enregistrer" key "S"
  item "Enregistrer sous\xE2\x80\xA6"
  item "(-"
  item "(Documents r\xC3\xA9cents"
  item "(Ouvrir dans l'\xC3\xA9diteur de partitions"
  item "(Ouvrir dans un autre \xC3\xA9diteur"
  item "(-"
  item "Pr\xC3\xA9f\xC3\xA9rences\xE2\x80\xA6"
  item "(-"
  item "Quitter" key "Q"
}

MBAR 1001 { 2000 2001 }
MENU 2000 { title "ZInT" item "About ZInT\xE2\x80\xA6" item "ZInT Help" }
MENU 2001 {
  title "File"
  item "New" key "N"
  item "Open\xE2\x80\xA6" key "O"
  item "Save" key "S"
  item "Save As\xE2\x80\xA6"
  item "(-"
  item "(Recent Documents"
  item "(Open in the Score Editor"
  item "(Open in Another Editor"
  item "(-"
  item "Preferences\xE2\x80\xA6"
  item "(-"
  item "Quit" key "Q"
}

# The other languages show the English menus under their own ids.
MBAR 1002 { 3000 3001 } alias 'MENU' 3000 { 2000 } alias 'MENU' 3001 { 2001 }
MBAR 1003 { 4000 4001 } alias 'MENU' 4000 { 2000 } alias 'MENU' 4001 { 2001 }
MBAR 1004 { 5000 5001 } alias 'MENU' 5000 { 2000 } alias 'MENU' 5001 { 2001 }
MBAR 1005 { 6000 6001 } alias 'MENU' 6000 { 2000 } alias 'MENU' 6001 { 2001 }
MBAR 1006 { 7000 7001 } alias 'MENU' 7000 { 2000 } alias 'MENU' 7001 { 2001 }
MBAR 1007 { 8000 8001 } alias 'MENU' 8000 { 2000 } alias 'MENU' 8001 { 2001 }
