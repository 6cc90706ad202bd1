# The dialogs of the application's dialog layer and the texts of its alerts.

# The error dialog: item 1 closes it, item 2 is where the message is drawn.
DLOG 1000 { box 0 0 150 420 proc 5 visible 0 items 1000 title "" }
DITL 1000 {
  button 114 328 134 404 "OK"
  user 16 20 100 404
}

# The question alert (lists 2040 + language): the three button titles, the
# format the text goes through and the secondary text.
STR# 2040 { "OK" "Annuler" "" "%s" "" }
STR# 2041 { "OK" "Cancel" "" "%s" "" }
