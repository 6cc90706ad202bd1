# The tutorials window and the download status window.

# The tutorials window (the same for every language): 1 the list or the
# player area, 2 the step bar, 3 to 13 the buttons (laid out by the program),
# 14 the search field, 15 the drag area (the whole window).
DLOG 184 { box 0 0 520 640 proc 0 visible 0 goAway 1 items 184 title "Tutorials" }
DITL 184 {
  user 40 16 440 624
  user 488 16 504 624
  user 448 16 480 48
  user 448 64 480 96
  user 448 112 480 144
  user 448 160 480 192
  user 448 208 480 240
  user 448 256 480 288
  user 448 304 480 336
  user 448 352 480 384
  user 448 400 480 432
  user 448 448 480 480
  user 448 496 480 528
  user 10 464 30 624
  user 0 0 520 640
}

# The download status window (2090 + language): 1 Cancel, 2 the title (the
# server), 3 the status line, 4 the bar area.
DLOG 2090 { box 0 0 120 380 proc 5 visible 0 items 2090 title "" }
DITL 2090 {
  button 84 284 104 364 "Annuler"
  static 12 16 30 364 ""
  static 36 16 54 364 ""
  user 62 16 74 364
}
DLOG 2091 { box 0 0 120 380 proc 5 visible 0 items 2091 title "" }
DITL 2091 {
  button 84 284 104 364 "Cancel"
  static 12 16 30 364 ""
  static 36 16 54 364 ""
  user 62 16 74 364
}
alias 'DLOG' 2092 { 2091 } alias 'DLOG' 2093 { 2091 } alias 'DLOG' 2094 { 2091 } alias 'DLOG' 2095 { 2091 } alias 'DLOG' 2096 { 2091 } alias 'DLOG' 2097 { 2091 }

# Status lines of the download window (2090 + language): 1 while a file
# comes, 2 the title of a tutorial being fetched.
STR# 2090 { "Téléchargement en cours…" "Téléchargement de « %s »" }
STR# 2091 { "Downloading…" "Downloading “%s”" }
alias 'STR#' 2092 { 2091 } alias 'STR#' 2093 { 2091 } alias 'STR#' 2094 { 2091 } alias 'STR#' 2095 { 2091 } alias 'STR#' 2096 { 2091 } alias 'STR#' 2097 { 2091 }
alias 'DITL' 2092 { 2091 } alias 'DITL' 2093 { 2091 } alias 'DITL' 2094 { 2091 } alias 'DITL' 2095 { 2091 } alias 'DITL' 2096 { 2091 } alias 'DITL' 2097 { 2091 }
