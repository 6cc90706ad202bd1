# The page-list window, the tool palette and the colour palette of the
# colour-choice items: their dialogs, the tiling picture, icons and cursors.

# The page-list window (dialog 2010): the list, its scroll bar, the grow
# box, four buttons (open, scan, delete, recognise all) and the strip beside
# them. Items are laid out again by the window at every size.
DITL 2010 {
  user 0 0 384 104
  user 0 104 385 120
  user 385 104 401 120
  user 385 0 401 16
  user 385 16 401 32
  user 385 32 401 48
  user 385 48 401 64
  user 385 64 401 104
}
DLOG 2010 { box 0 0 400 120 proc 0 visible 0 goAway 1 items 2010 title "Pages" }

# The tool palette (item list 1900, in a floating window with its title bar
# at the side): the grid's scroll bar, the three tools (draw, delete, move),
# a spare cell and the symbol grid.
DITL 1900 {
  user 64 68 80 400
  user 0 0 32 32
  user 32 0 64 32
  user 0 32 32 64
  user 32 32 64 64
  user 0 68 64 400
}

# The tile of the page list's background: 32 x 32, two greys in a checker.
data 'PICT' 129 "FondListePages" {
  word 88 word 0 word 0 word 32 word 32
  word 0x0011 word 0x02FF
  word 0x0C00 word 0xFFFE word 0 long 0x00480000 long 0x00480000 word 0 word 0 word 32 word 32 long 0
  word 0x001A word 0xB4B4 word 0xC3C3 word 0xD2D2
  word 0x0031 word 0 word 0 word 32 word 32
  word 0x001A word 0xBEBE word 0xCDCD word 0xDCDC
  word 0x0031 word 0 word 0 word 16 word 16
  word 0x0031 word 16 word 16 word 32 word 32
  word 0x00FF
}

# The same tile in the greys of the dark look (its windows' grey, 0x2B).
data 'PICT' 130 "FondListePagesSombre" {
  word 88 word 0 word 0 word 32 word 32
  word 0x0011 word 0x02FF
  word 0x0C00 word 0xFFFE word 0 long 0x00480000 long 0x00480000 word 0 word 0 word 32 word 32 long 0
  word 0x001A word 0x2626 word 0x2A2A word 0x3030
  word 0x0031 word 0 word 0 word 32 word 32
  word 0x001A word 0x3030 word 0x3535 word 0x3C3C
  word 0x0031 word 0 word 0 word 16 word 16
  word 0x0031 word 16 word 16 word 32 word 32
  word 0x00FF
}

# The label of a colour item without colour (1900 + language), when the
# interface strings have none.
STR# 1900 { "Aucune" }
STR# 1901 { "None" }

# Colour icons: 135 and 136 the palette's cells without theme backgrounds,
# 140 to 142 its tools, 143 its empty cell, 1000 to 1002 the page list's
# buttons (open, scan, delete).
cicn 135 "CelluleRelief" {
  colour "f C8C8C8"
  colour "l F4F4F4"
  colour "d 808080"
  colour "k 404040"
  row "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"
  row "kllllllllllllllllllllllllllllldk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "kddddddddddddddddddddddddddddddk"
  row "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"
}

cicn 136 "CelluleEnfoncee" {
  colour "f 9CA8B8"
  colour "l 6C7888"
  colour "d E0E8F0"
  colour "k 404040"
  row "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"
  row "kllllllllllllllllllllllllllllldk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "klffffffffffffffffffffffffffffdk"
  row "kddddddddddddddddddddddddddddddk"
  row "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"
}

cicn 140 "OutilDessin" {
  colour "y F0C020"
  colour "o 805800"
  colour "p E07090"
  colour "w F0D8A8"
  colour "k 202020"
  row "                                "
  row "                                "
  row "                                "
  row "                                "
  row "                                "
  row "                      pppp      "
  row "                     yppppp     "
  row "                    yypppppp    "
  row "                   yyyppppppp   "
  row "                  yyyyypppppp   "
  row "                 yyyyyyoppppp   "
  row "                yyyyyyoyypppp   "
  row "               yyyyyyoyy   o    "
  row "              yyyyyyoyy   o     "
  row "             yyyyyyoyy   o      "
  row "            yyyyyyoyy   o       "
  row "           yyyyyyoyy   o        "
  row "          yyyyyyoyy   o         "
  row "         yyyyyyoyy   o          "
  row "        yyyyyyoyy   o           "
  row "       yyyyyyoyy   o            "
  row "       yyyyyoyy   o             "
  row "       yyyyoyy   o              "
  row "       yyyoyy   o               "
  row "       yyoyy   o                "
  row "     wwww     o                 "
  row "     wwww    o                  "
  row "     kkww   o                   "
  row "     kkww  o                    "
  row "                                "
  row "                                "
  row "                                "
}

cicn 141 "OutilEffacement" {
  colour "r D02020"
  colour "k 404040"
  row "                                "
  row "                                "
  row "                                "
  row "                                "
  row "                                "
  row "                                "
  row "                                "
  row "       rrr              rrr     "
  row "       rrrr            rrrr     "
  row "       rrrrr          rrrrr     "
  row "        rrrrr        rrrrr      "
  row "         rrrrr      rrrrr       "
  row "          rrrrr    rrrrr        "
  row "           rrrrr  rrrrr         "
  row "            rrrrrrrrrr          "
  row "             rrrrrrrr           "
  row "              rrrrrr            "
  row "              rrrrrr            "
  row "             rrrrrrrr           "
  row "            rrrrrrrrrr          "
  row "           rrrrr  rrrrr         "
  row "          rrrrr    rrrrr        "
  row "         rrrrr      rrrrr       "
  row "        rrrrr        rrrrr      "
  row "       rrrrr          rrrrr     "
  row "      kkkkkkkkkkkkkkkkkkkkk     "
  row "      kkkkkkkkkkkkkkkkkkkkk     "
  row "                                "
  row "                                "
  row "                                "
  row "                                "
  row "                                "
}

cicn 142 "OutilDeplacement" {
  colour "b 2050A0"
  row "                                "
  row "                                "
  row "                                "
  row "                                "
  row "                                "
  row "               bb               "
  row "              bbbb              "
  row "             bbbbbb             "
  row "            bbbbbbbb            "
  row "           bbbbbbbbbb           "
  row "               bb               "
  row "         b     bb     b         "
  row "        bb     bb     bb        "
  row "       bbb     bb     bbb       "
  row "      bbbb     bb     bbbb      "
  row "     bbbbbbbbbbbbbbbbbbbbbb     "
  row "     bbbbbbbbbbbbbbbbbbbbbb     "
  row "      bbbb     bb     bbbb      "
  row "       bbb     bb     bbb       "
  row "        bb     bb     bb        "
  row "         b     bb     b         "
  row "               bb               "
  row "           bbbbbbbbbb           "
  row "            bbbbbbbb            "
  row "             bbbbbb             "
  row "              bbbb              "
  row "               bb               "
  row "                                "
  row "                                "
  row "                                "
  row "                                "
  row "                                "
}

cicn 143 "CelluleVide" {
  colour "g 606060"
  row "                                "
  row "                                "
  row "                                "
  row "                                "
  row "                                "
  row "                                "
  row "                                "
  row "                                "
  row "        g g g g g g g gg        "
  row "                      g         "
  row "        g            g g        "
  row "                    g           "
  row "        g          g   g        "
  row "                  g             "
  row "        g        g     g        "
  row "                g               "
  row "        g      g       g        "
  row "              g                 "
  row "        g    g         g        "
  row "            g                   "
  row "        g  g           g        "
  row "          g                     "
  row "        gg             g        "
  row "        g g g g g g g g         "
  row "                                "
  row "                                "
  row "                                "
  row "                                "
  row "                                "
  row "                                "
  row "                                "
  row "                                "
}

cicn 1000 "OuvrePage" {
  colour "y F0C850"
  colour "o 906010"
  row "                "
  row "                "
  row "                "
  row "                "
  row " yyyyyy         "
  row " oooooooooooooo "
  row " oyyyyyyyyyyyyo "
  row " oyyyyyyyyyyyyo "
  row " oyyyyyyyyyyyyo "
  row " oyyyyyyyyyyyyo "
  row " oyyyyyyyyyyyyo "
  row " oyyyyyyyyyyyyo "
  row " oyyyyyyyyyyyyo "
  row " oooooooooooooo "
  row "                "
  row "                "
}

cicn 1001 "NumerisePages" {
  colour "s B8C0C8"
  colour "w FFFFFF"
  colour "k 303840"
  colour "g 30C030"
  row "                "
  row "                "
  row "                "
  row "   kkkkkkkkkk   "
  row "   kwwwwwwwwk   "
  row "   kwwwwwwwwk   "
  row "   kwwwwwwwwk   "
  row " kkkkkkkkkkkkkk "
  row " kssssssssssssk "
  row " kssssssssssssk "
  row " ksggggggggggsk "
  row " kssssssssssssk "
  row " kkkkkkkkkkkkkk "
  row "                "
  row "                "
  row "                "
}

cicn 1002 "SupprimePage" {
  colour "c D0D8E0"
  colour "k 404850"
  row "                "
  row "      kkkk      "
  row "  kkkkkkkkkkkk  "
  row "  kkkkkkkkkkkk  "
  row "   kcccccccck   "
  row "   kcccccccck   "
  row "   kcckcckcck   "
  row "   kcckcckcck   "
  row "   kcckcckcck   "
  row "   kcckcckcck   "
  row "   kcckcckcck   "
  row "   kcckcckcck   "
  row "   kcckcckcck   "
  row "   kcccccccck   "
  row "   kkkkkkkkkk   "
  row "                "
}


# Cursors over the page window, by tool and by the edge of the area under the mouse.
# 131: the move tool away from an area's edges
CURS 131 {
  hotSpot 7 7
  row "      ...       "
  row "     ..#..      "
  row "    ..###..     "
  row "   ..#####..    "
  row "  ..#######..   "
  row " ..##..#..##..  "
  row "..###..#..###.. "
  row ".#############. "
  row "..###..#..###.. "
  row " ..##..#..##..  "
  row "  ..#######..   "
  row "   ..#####..    "
  row "    ..###..     "
  row "     ..#..      "
  row "      ...       "
  row "                "
}
# 132: the delete tool
CURS 132 {
  hotSpot 7 7
  row "                "
  row " ....      .... "
  row " .##..    ..##. "
  row " ..##..  ..##.. "
  row "  ..##....##..  "
  row "   ..##..##..   "
  row "    ..####..    "
  row "     ..##..     "
  row "    ..####..    "
  row "   ..##..##..   "
  row "  ..##....##..  "
  row " ..##..  ..##.. "
  row " .##..    ..##. "
  row " ....      .... "
  row "                "
  row "                "
}
# 133: moving a top or bottom edge
CURS 133 {
  hotSpot 7 7
  row "      ...       "
  row "     ..#..      "
  row "    ..###..     "
  row "   ..#####..    "
  row "   .#######.    "
  row "   ....#....    "
  row "  .....#.....   "
  row "  .#########.   "
  row "  .....#.....   "
  row "   ....#....    "
  row "   .#######.    "
  row "   ..#####..    "
  row "    ..###..     "
  row "     ..#..      "
  row "      ...       "
  row "                "
}
# 134: moving a left or right edge
CURS 134 {
  hotSpot 7 7
  row "                "
  row "                "
  row "      ...       "
  row "   ....#....    "
  row "  ..#..#..#..   "
  row " ..##..#..##..  "
  row "..###..#..###.. "
  row ".#############. "
  row "..###..#..###.. "
  row " ..##..#..##..  "
  row "  ..#..#..#..   "
  row "   ....#....    "
  row "      ...       "
  row "                "
  row "                "
  row "                "
}
# 135: moving an area's top left corner
CURS 135 {
  hotSpot 1 1
  row "...........     "
  row ".#########.     "
  row ".#########.     "
  row ".##........     "
  row ".##.#..         "
  row ".##..#..        "
  row ".##...#..       "
  row ".##. ..#..      "
  row ".##.  ..#..     "
  row ".##.   ..#..    "
  row "....    ..#..   "
  row "         ..#.   "
  row "          ...   "
  row "                "
  row "                "
  row "                "
}
# 136: moving an area's bottom left corner
CURS 136 {
  hotSpot 13 1
  row "                "
  row "                "
  row "          ...   "
  row "         ..#.   "
  row "....    ..#..   "
  row ".##.   ..#..    "
  row ".##.  ..#..     "
  row ".##. ..#..      "
  row ".##...#..       "
  row ".##..#..        "
  row ".##.#..         "
  row ".##........     "
  row ".#########.     "
  row ".#########.     "
  row "...........     "
  row "                "
}
# 137: moving an area's bottom right corner
CURS 137 {
  hotSpot 13 13
  row "                "
  row "                "
  row "  ...           "
  row "  .#..          "
  row "  ..#..    .... "
  row "   ..#..   .##. "
  row "    ..#..  .##. "
  row "     ..#.. .##. "
  row "      ..#...##. "
  row "       ..#..##. "
  row "        ..#.##. "
  row "    ........##. "
  row "    .#########. "
  row "    .#########. "
  row "    ........... "
  row "                "
}
# 138: moving an area's top right corner
CURS 138 {
  hotSpot 1 13
  row "    ........... "
  row "    .#########. "
  row "    .#########. "
  row "    ........##. "
  row "        ..#.##. "
  row "       ..#..##. "
  row "      ..#...##. "
  row "     ..#.. .##. "
  row "    ..#..  .##. "
  row "   ..#..   .##. "
  row "  ..#..    .... "
  row "  .#..          "
  row "  ...           "
  row "                "
  row "                "
  row "                "
}
# 139: the drawing tool
CURS 139 {
  hotSpot 7 7
  row "      .#.       "
  row "      .#.       "
  row "      .#.       "
  row "      .#.       "
  row "      .#.       "
  row "      .#.       "
  row "................"
  row "######.#.######."
  row "................"
  row "      .#.       "
  row "      .#.       "
  row "      .#.       "
  row "      .#.       "
  row "      .#.       "
  row "      .#.       "
  row "      ...       "
}
