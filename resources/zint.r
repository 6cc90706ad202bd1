# The application's resource file "zint.rsr" (with zint_strings.r and
# zint_menus.r): cursors, the version, the colour palette and the splash.

STR 128 "ProductName" { "ZInT" }

# The version resource is made by the build from the project's version
# (zint_version.r.in).

# Cursors: 128 the arrow, 129 the watch, 130 the crosshair of the page tools.
CURS 128 {
  hotSpot 1 1
  row "                "
  row " .              "
  row " ..             "
  row " .#.            "
  row " .##.           "
  row " .###.          "
  row " .####.         "
  row " .#####.        "
  row " .######.       "
  row " .#######.      "
  row " .####....      "
  row " .#..##.        "
  row " ..  .##.       "
  row " .    .##.      "
  row "      .##.      "
  row "       ..       "
}
CURS 129 {
  hotSpot 8 8
  row "    ........    "
  row "    .######.    "
  row "    ........    "
  row "   .########.   "
  row "  .##......##.  "
  row " .##........##. "
  row " .#....#.....#. "
  row " .#....#.....#. "
  row " .#....####..#. "
  row " .#..........#. "
  row " .##........##. "
  row "  .##......##.  "
  row "   .########.   "
  row "    ........    "
  row "    .######.    "
  row "    ........    "
}
CURS 130 {
  hotSpot 7 7
  row "      .#.       "
  row "      .#.       "
  row "      .#.       "
  row "      .#.       "
  row "      .#.       "
  row "      .#.       "
  row "......   ......."
  row ".#####   ######."
  row "......   ......."
  row "      .#.       "
  row "      .#.       "
  row "      .#.       "
  row "      .#.       "
  row "      .#.       "
  row "      .#.       "
  row "                "
}

# The colour palette of the colour-choice items: the marks the page view draws.
pltt 128 {
  entry 65535 65535 65535 2 0
  entry 0 0 0 2 0
  entry 65535 0 0 2 0
  entry 0 0 65535 2 0
  entry 0 65535 0 2 0
  entry 50000 50000 50000 2 0
  entry 65280 65280 52224 2 0
  entry 62464 40704 12032 2 0
}

# The splash (2050 + language): item 1 the button that closes it when it is
# shown on request, item 2 the picture and the version, 3 and 4 the texts.
DITL 2050 {
  button 196 300 216 380 "OK"
  user 8 8 190 392
  static 40 20 80 380 "ZInT"
  static 90 20 130 380 "Reconnaissance optique de partitions"
}
DITL 2051 {
  button 196 300 216 380 "OK"
  user 8 8 190 392
  static 40 20 80 380 "ZInT"
  static 90 20 130 380 "Optical music recognition"
}
DLOG 2050 { box 0 0 226 400 proc 1 visible 0 goAway 0 items 2050 title "ZInT" position 0x300A }
DLOG 2051 { box 0 0 226 400 proc 1 visible 0 goAway 0 items 2051 title "ZInT" position 0x300A }
alias 'DLOG' 2052 { 2051 } alias 'DLOG' 2053 { 2051 } alias 'DLOG' 2054 { 2051 }
alias 'DLOG' 2055 { 2051 } alias 'DLOG' 2056 { 2051 } alias 'DLOG' 2057 { 2051 }

# The empty page window's hint (1010 + language): a bold title line, then how
# to begin.
TEXT 1010 { "ZInT\r" "Pour commencer, ajoutez une page de musique imprim\xC3\xA9e : Acquisition > Ouvrir une image\xE2\x80\xA6 (Ctrl+I) pour une image ou un PDF, ou Acquisition > Num\xC3\xA9riser des pages\xE2\x80\xA6 Puis Traitement > Reconna\xC3\xAEtre la page (Ctrl+R) la lit." }
styl 1010 { run 0 18 14 0 1 14 0 0 0 run 5 15 12 0 0 12 0 0 0 }
TEXT 1011 { "ZInT\r" "To begin, add a page of printed music: Acquisition > Open Image\xE2\x80\xA6 (Ctrl+I) for an image or a PDF, or Acquisition > Scan Pages\xE2\x80\xA6 Then Processing > Recognise Page (Ctrl+R) reads it." }
styl 1011 { run 0 18 14 0 1 14 0 0 0 run 5 15 12 0 0 12 0 0 0 }
alias 'TEXT' 1012 { 1011 } alias 'TEXT' 1013 { 1011 } alias 'TEXT' 1014 { 1011 }
alias 'TEXT' 1015 { 1011 } alias 'TEXT' 1016 { 1011 } alias 'TEXT' 1017 { 1011 }
alias 'styl' 1012 { 1011 } alias 'styl' 1013 { 1011 } alias 'styl' 1014 { 1011 }
alias 'styl' 1015 { 1011 } alias 'styl' 1016 { 1011 } alias 'styl' 1017 { 1011 }

# The item lists by the dialogs' own ids, as the dialog layer asks for them
# when a dialog closes.
alias 'DITL' 2052 { 2051 } alias 'DITL' 2053 { 2051 } alias 'DITL' 2054 { 2051 }
alias 'DITL' 2055 { 2051 } alias 'DITL' 2056 { 2051 } alias 'DITL' 2057 { 2051 }
