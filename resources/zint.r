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
# Entry i is the colour that drawing with index i gives (the toolkit's
# standard 256 colours), so that the grid's cell i shows the colour it picks.
pltt 128 {
  entry 65535 65535 65535 2 0  # 0
  entry 0 0 0 2 0  # 1
  entry 65535 65535 39321 2 0  # 2
  entry 65535 65535 26214 2 0  # 3
  entry 65535 65535 13107 2 0  # 4
  entry 65535 65535 0 2 0  # 5
  entry 65535 52428 65535 2 0  # 6
  entry 65535 52428 52428 2 0  # 7
  entry 65535 52428 39321 2 0  # 8
  entry 65535 52428 26214 2 0  # 9
  entry 65535 52428 13107 2 0  # 10
  entry 65535 52428 0 2 0  # 11
  entry 65535 39321 65535 2 0  # 12
  entry 65535 39321 52428 2 0  # 13
  entry 65535 39321 39321 2 0  # 14
  entry 65535 39321 26214 2 0  # 15
  entry 65535 39321 13107 2 0  # 16
  entry 65535 39321 0 2 0  # 17
  entry 65535 26214 65535 2 0  # 18
  entry 65535 26214 52428 2 0  # 19
  entry 65535 26214 39321 2 0  # 20
  entry 65535 26214 26214 2 0  # 21
  entry 65535 26214 13107 2 0  # 22
  entry 65535 26214 0 2 0  # 23
  entry 65535 13107 65535 2 0  # 24
  entry 65535 13107 52428 2 0  # 25
  entry 65535 13107 39321 2 0  # 26
  entry 65535 13107 26214 2 0  # 27
  entry 65535 13107 13107 2 0  # 28
  entry 65535 13107 0 2 0  # 29
  entry 65535 0 65535 2 0  # 30
  entry 65535 0 52428 2 0  # 31
  entry 65535 0 39321 2 0  # 32
  entry 65535 0 26214 2 0  # 33
  entry 65535 0 13107 2 0  # 34
  entry 65535 0 0 2 0  # 35
  entry 52428 65535 65535 2 0  # 36
  entry 52428 65535 52428 2 0  # 37
  entry 52428 65535 39321 2 0  # 38
  entry 52428 65535 26214 2 0  # 39
  entry 52428 65535 13107 2 0  # 40
  entry 52428 65535 0 2 0  # 41
  entry 52428 52428 65535 2 0  # 42
  entry 52428 52428 52428 2 0  # 43
  entry 52428 52428 39321 2 0  # 44
  entry 52428 52428 26214 2 0  # 45
  entry 52428 52428 13107 2 0  # 46
  entry 52428 52428 0 2 0  # 47
  entry 52428 39321 65535 2 0  # 48
  entry 52428 39321 52428 2 0  # 49
  entry 52428 39321 39321 2 0  # 50
  entry 52428 39321 26214 2 0  # 51
  entry 52428 39321 13107 2 0  # 52
  entry 52428 39321 0 2 0  # 53
  entry 52428 26214 65535 2 0  # 54
  entry 52428 26214 52428 2 0  # 55
  entry 52428 26214 39321 2 0  # 56
  entry 52428 26214 26214 2 0  # 57
  entry 52428 26214 13107 2 0  # 58
  entry 52428 26214 0 2 0  # 59
  entry 52428 13107 65535 2 0  # 60
  entry 52428 13107 52428 2 0  # 61
  entry 52428 13107 39321 2 0  # 62
  entry 52428 13107 26214 2 0  # 63
  entry 52428 13107 13107 2 0  # 64
  entry 52428 13107 0 2 0  # 65
  entry 52428 0 65535 2 0  # 66
  entry 52428 0 52428 2 0  # 67
  entry 52428 0 39321 2 0  # 68
  entry 52428 0 26214 2 0  # 69
  entry 52428 0 13107 2 0  # 70
  entry 52428 0 0 2 0  # 71
  entry 39321 65535 65535 2 0  # 72
  entry 39321 65535 52428 2 0  # 73
  entry 39321 65535 39321 2 0  # 74
  entry 39321 65535 26214 2 0  # 75
  entry 39321 65535 13107 2 0  # 76
  entry 39321 65535 0 2 0  # 77
  entry 39321 52428 65535 2 0  # 78
  entry 39321 52428 52428 2 0  # 79
  entry 39321 52428 39321 2 0  # 80
  entry 39321 52428 26214 2 0  # 81
  entry 39321 52428 13107 2 0  # 82
  entry 39321 52428 0 2 0  # 83
  entry 39321 39321 65535 2 0  # 84
  entry 39321 39321 52428 2 0  # 85
  entry 39321 39321 39321 2 0  # 86
  entry 39321 39321 26214 2 0  # 87
  entry 39321 39321 13107 2 0  # 88
  entry 39321 39321 0 2 0  # 89
  entry 39321 26214 65535 2 0  # 90
  entry 39321 26214 52428 2 0  # 91
  entry 39321 26214 39321 2 0  # 92
  entry 39321 26214 26214 2 0  # 93
  entry 39321 26214 13107 2 0  # 94
  entry 39321 26214 0 2 0  # 95
  entry 39321 13107 65535 2 0  # 96
  entry 39321 13107 52428 2 0  # 97
  entry 39321 13107 39321 2 0  # 98
  entry 39321 13107 26214 2 0  # 99
  entry 39321 13107 13107 2 0  # 100
  entry 39321 13107 0 2 0  # 101
  entry 39321 0 65535 2 0  # 102
  entry 39321 0 52428 2 0  # 103
  entry 39321 0 39321 2 0  # 104
  entry 39321 0 26214 2 0  # 105
  entry 39321 0 13107 2 0  # 106
  entry 39321 0 0 2 0  # 107
  entry 26214 65535 65535 2 0  # 108
  entry 26214 65535 52428 2 0  # 109
  entry 26214 65535 39321 2 0  # 110
  entry 26214 65535 26214 2 0  # 111
  entry 26214 65535 13107 2 0  # 112
  entry 26214 65535 0 2 0  # 113
  entry 26214 52428 65535 2 0  # 114
  entry 26214 52428 52428 2 0  # 115
  entry 26214 52428 39321 2 0  # 116
  entry 26214 52428 26214 2 0  # 117
  entry 26214 52428 13107 2 0  # 118
  entry 26214 52428 0 2 0  # 119
  entry 26214 39321 65535 2 0  # 120
  entry 26214 39321 52428 2 0  # 121
  entry 26214 39321 39321 2 0  # 122
  entry 26214 39321 26214 2 0  # 123
  entry 26214 39321 13107 2 0  # 124
  entry 26214 39321 0 2 0  # 125
  entry 26214 26214 65535 2 0  # 126
  entry 26214 26214 52428 2 0  # 127
  entry 26214 26214 39321 2 0  # 128
  entry 26214 26214 26214 2 0  # 129
  entry 26214 26214 13107 2 0  # 130
  entry 26214 26214 0 2 0  # 131
  entry 26214 13107 65535 2 0  # 132
  entry 26214 13107 52428 2 0  # 133
  entry 26214 13107 39321 2 0  # 134
  entry 26214 13107 26214 2 0  # 135
  entry 26214 13107 13107 2 0  # 136
  entry 26214 13107 0 2 0  # 137
  entry 26214 0 65535 2 0  # 138
  entry 26214 0 52428 2 0  # 139
  entry 26214 0 39321 2 0  # 140
  entry 26214 0 26214 2 0  # 141
  entry 26214 0 13107 2 0  # 142
  entry 26214 0 0 2 0  # 143
  entry 13107 65535 65535 2 0  # 144
  entry 13107 65535 52428 2 0  # 145
  entry 13107 65535 39321 2 0  # 146
  entry 13107 65535 26214 2 0  # 147
  entry 13107 65535 13107 2 0  # 148
  entry 13107 65535 0 2 0  # 149
  entry 13107 52428 65535 2 0  # 150
  entry 13107 52428 52428 2 0  # 151
  entry 13107 52428 39321 2 0  # 152
  entry 13107 52428 26214 2 0  # 153
  entry 13107 52428 13107 2 0  # 154
  entry 13107 52428 0 2 0  # 155
  entry 13107 39321 65535 2 0  # 156
  entry 13107 39321 52428 2 0  # 157
  entry 13107 39321 39321 2 0  # 158
  entry 13107 39321 26214 2 0  # 159
  entry 13107 39321 13107 2 0  # 160
  entry 13107 39321 0 2 0  # 161
  entry 13107 26214 65535 2 0  # 162
  entry 13107 26214 52428 2 0  # 163
  entry 13107 26214 39321 2 0  # 164
  entry 13107 26214 26214 2 0  # 165
  entry 13107 26214 13107 2 0  # 166
  entry 13107 26214 0 2 0  # 167
  entry 13107 13107 65535 2 0  # 168
  entry 13107 13107 52428 2 0  # 169
  entry 13107 13107 39321 2 0  # 170
  entry 13107 13107 26214 2 0  # 171
  entry 13107 13107 13107 2 0  # 172
  entry 13107 13107 0 2 0  # 173
  entry 13107 0 65535 2 0  # 174
  entry 13107 0 52428 2 0  # 175
  entry 13107 0 39321 2 0  # 176
  entry 13107 0 26214 2 0  # 177
  entry 13107 0 13107 2 0  # 178
  entry 13107 0 0 2 0  # 179
  entry 0 65535 65535 2 0  # 180
  entry 0 65535 52428 2 0  # 181
  entry 0 65535 39321 2 0  # 182
  entry 0 65535 26214 2 0  # 183
  entry 0 65535 13107 2 0  # 184
  entry 0 65535 0 2 0  # 185
  entry 0 52428 65535 2 0  # 186
  entry 0 52428 52428 2 0  # 187
  entry 0 52428 39321 2 0  # 188
  entry 0 52428 26214 2 0  # 189
  entry 0 52428 13107 2 0  # 190
  entry 0 52428 0 2 0  # 191
  entry 0 39321 65535 2 0  # 192
  entry 0 39321 52428 2 0  # 193
  entry 0 39321 39321 2 0  # 194
  entry 0 39321 26214 2 0  # 195
  entry 0 39321 13107 2 0  # 196
  entry 0 39321 0 2 0  # 197
  entry 0 26214 65535 2 0  # 198
  entry 0 26214 52428 2 0  # 199
  entry 0 26214 39321 2 0  # 200
  entry 0 26214 26214 2 0  # 201
  entry 0 26214 13107 2 0  # 202
  entry 0 26214 0 2 0  # 203
  entry 0 13107 65535 2 0  # 204
  entry 0 13107 52428 2 0  # 205
  entry 0 13107 39321 2 0  # 206
  entry 0 13107 26214 2 0  # 207
  entry 0 13107 13107 2 0  # 208
  entry 0 13107 0 2 0  # 209
  entry 0 0 65535 2 0  # 210
  entry 0 0 52428 2 0  # 211
  entry 0 0 39321 2 0  # 212
  entry 0 0 26214 2 0  # 213
  entry 0 0 13107 2 0  # 214
  entry 61166 0 0 2 0  # 215
  entry 56797 0 0 2 0  # 216
  entry 48059 0 0 2 0  # 217
  entry 43690 0 0 2 0  # 218
  entry 34952 0 0 2 0  # 219
  entry 30583 0 0 2 0  # 220
  entry 21845 0 0 2 0  # 221
  entry 17476 0 0 2 0  # 222
  entry 8738 0 0 2 0  # 223
  entry 4369 0 0 2 0  # 224
  entry 0 61166 0 2 0  # 225
  entry 0 56797 0 2 0  # 226
  entry 0 48059 0 2 0  # 227
  entry 0 43690 0 2 0  # 228
  entry 0 34952 0 2 0  # 229
  entry 0 30583 0 2 0  # 230
  entry 0 21845 0 2 0  # 231
  entry 0 17476 0 2 0  # 232
  entry 0 8738 0 2 0  # 233
  entry 0 4369 0 2 0  # 234
  entry 0 0 61166 2 0  # 235
  entry 0 0 56797 2 0  # 236
  entry 0 0 48059 2 0  # 237
  entry 0 0 43690 2 0  # 238
  entry 0 0 34952 2 0  # 239
  entry 0 0 30583 2 0  # 240
  entry 0 0 21845 2 0  # 241
  entry 0 0 17476 2 0  # 242
  entry 0 0 8738 2 0  # 243
  entry 0 0 4369 2 0  # 244
  entry 61166 61166 61166 2 0  # 245
  entry 56797 56797 56797 2 0  # 246
  entry 48059 48059 48059 2 0  # 247
  entry 43690 43690 43690 2 0  # 248
  entry 34952 34952 34952 2 0  # 249
  entry 30583 30583 30583 2 0  # 250
  entry 21845 21845 21845 2 0  # 251
  entry 17476 17476 17476 2 0  # 252
  entry 8738 8738 8738 2 0  # 253
  entry 4369 4369 4369 2 0  # 254
  entry 65535 65535 65535 2 0  # 255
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
