# The recognition progress window (dialog 9000 + language), the labels of its
# items 13 to 19 (list 9000 + language) and the two pictures of its bar.
#
# Items: 1 stop button, 2 background (set to the whole window), 3 bar,
# 4 document, 5 page file, 6 page number, 7 elapsed time, 8 estimated time,
# 9 percentage, 10 status message, 11 second text line, 12 coloured line,
# 13-19 labels.

DLOG 9000 { box 0 0 184 460 proc 4 visible 0 items 9000 title "Reconnaissance" }
DLOG 9001 { box 0 0 184 460 proc 4 visible 0 items 9000 title "Recognition" }
alias 'DLOG' 9002 { 9001 } alias 'DLOG' 9003 { 9001 } alias 'DLOG' 9004 { 9001 } alias 'DLOG' 9005 { 9001 }
alias 'DLOG' 9006 { 9001 } alias 'DLOG' 9007 { 9001 }

DITL 9000 {
  button 154 364 174 444 "Stop"
  user 0 0 184 460
  user 124 16 138 444
  user 10 100 26 444
  user 30 100 46 330
  user 30 390 46 444
  user 50 100 66 170
  user 50 262 66 330
  user 50 390 66 444
  user 74 100 90 444
  user 96 16 112 444
  user 146 16 162 350
  user 10 16 26 96
  user 30 16 46 96
  user 30 336 46 388
  user 50 16 66 96
  user 50 176 66 260
  user 50 336 66 388
  user 74 16 90 96
}

STR# 9000 {
  "Document :"  # 1
  "Page :"  # 2
  "Pages :"  # 3
  "Écoulé :"  # 4
  "Estimé :"  # 5
  "Fait :"  # 6
  "État :"  # 7
}
STR# 9001 {
  "Document:"  # 1
  "Page:"  # 2
  "Pages:"  # 3
  "Elapsed:"  # 4
  "Estimated:"  # 5
  "Done:"  # 6
  "Status:"  # 7
}
alias 'STR#' 9002 { 9001 } alias 'STR#' 9003 { 9001 } alias 'STR#' 9004 { 9001 } alias 'STR#' 9005 { 9001 } alias 'STR#' 9006 { 9001 } alias 'STR#' 9007 { 9001 }

# The bar: 131 the part done, 132 the part to do; each is stretched over the
# whole bar and clipped to its part.
data 'PICT' 131 { hex "00BA0000 0000000E 00640011 02FF0C00 FFFF0000 00000000 00000000 00640000 000E0000 00000000 001A9696 BEBEFAFA 00310000 00000002 0064001A 8282ACAC EEEE0031 00020000 00040064 001A6E6E 9999E3E3 00310004 00000006 0064001A 5A5A8787 D7D70031 00060000 00080064 001A4646 7575CBCB 00310008 0000000A 0064001A 32326262 C0C00031 000A0000 000C0064 001A1E1E 5050B4B4 0031000C 0000000E 0064001A 50505050 60600030 00000000 000E0064 00FF" }
data 'PICT' 132 { hex "00BA0000 0000000E 00640011 02FF0C00 FFFF0000 00000000 00000000 00640000 000E0000 00000000 001AFAFA FAFAFAFA 00310000 00000002 0064001A F2F2F2F2 F3F30031 00020000 00040064 001AEBEB EBEBEDED 00310004 00000006 0064001A E4E4E4E4 E6E60031 00060000 00080064 001ADCDC DCDCDFDF 00310008 0000000A 0064001A D4D4D4D4 D9D90031 000A0000 000C0064 001ACDCD CDCDD2D2 0031000C 0000000E 0064001A 50505050 60600030 00000000 000E0064 00FF" }

# The item lists by the dialogs' own ids, as the dialog layer asks for them
# when a dialog closes.
alias 'DITL' 9001 { 9000 } alias 'DITL' 9002 { 9000 } alias 'DITL' 9003 { 9000 }
alias 'DITL' 9004 { 9000 } alias 'DITL' 9005 { 9000 } alias 'DITL' 9006 { 9000 }
alias 'DITL' 9007 { 9000 }
