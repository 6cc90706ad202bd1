# The application's string lists ("STR#"), in UTF-8: date names, interface,
# alert and other messages, progress texts. Lists are numbered from a base
# plus the interface language (0 French, 1 English, 2 Italian, 3 German,
# 4 Spanish, 5 Japanese, 6 Portuguese, 7 Dutch); a language without its
# own text has the English list under its own id.

# Month names (200 + language) and weekday names from Sunday (210 + language).
STR# 200 { "janvier" "février" "mars" "avril" "mai" "juin" "juillet" "août" "septembre" "octobre" "novembre" "décembre" }
STR# 201 { "January" "February" "March" "April" "May" "June" "July" "August" "September" "October" "November" "December" }
STR# 202 { "gennaio" "febbraio" "marzo" "aprile" "maggio" "giugno" "luglio" "agosto" "settembre" "ottobre" "novembre" "dicembre" }
STR# 203 { "Januar" "Februar" "März" "April" "Mai" "Juni" "Juli" "August" "September" "Oktober" "November" "Dezember" }
STR# 204 { "enero" "febrero" "marzo" "abril" "mayo" "junio" "julio" "agosto" "septiembre" "octubre" "noviembre" "diciembre" }
STR# 205 { "1月" "2月" "3月" "4月" "5月" "6月" "7月" "8月" "9月" "10月" "11月" "12月" }
STR# 206 { "janeiro" "fevereiro" "março" "abril" "maio" "junho" "julho" "agosto" "setembro" "outubro" "novembro" "dezembro" }
STR# 207 { "januari" "februari" "maart" "april" "mei" "juni" "juli" "augustus" "september" "oktober" "november" "december" }
STR# 210 { "dimanche" "lundi" "mardi" "mercredi" "jeudi" "vendredi" "samedi" }
STR# 211 { "Sunday" "Monday" "Tuesday" "Wednesday" "Thursday" "Friday" "Saturday" }
STR# 212 { "domenica" "lunedì" "martedì" "mercoledì" "giovedì" "venerdì" "sabato" }
STR# 213 { "Sonntag" "Montag" "Dienstag" "Mittwoch" "Donnerstag" "Freitag" "Samstag" }
STR# 214 { "domingo" "lunes" "martes" "miércoles" "jueves" "viernes" "sábado" }
STR# 215 { "日曜日" "月曜日" "火曜日" "水曜日" "木曜日" "金曜日" "土曜日" }
STR# 216 { "domingo" "segunda-feira" "terça-feira" "quarta-feira" "quinta-feira" "sexta-feira" "sábado" }
STR# 217 { "zondag" "maandag" "dinsdag" "woensdag" "donderdag" "vrijdag" "zaterdag" }
# Japanese date suffixes: after the year and after the day.
STR# 9999 { "年" }
STR# 9998 { "日" }

# Interface strings (1000 + language). 1: the language's own name (a
# language is offered when it is not empty); 2: its help folder in Docs;
# 50: the music font is missing; 57, 58: the staff finder's page errors;
# 59: no external editor chosen; 68 to 72: the scanner program's buttons;
# 16, 17: the recent-files menu's headers of documents and images;
# 66: the offer to download missing tutorials; 67: the tutorial list's title
# (64: the same for one tutorial);
# 8: the progress window's title around the document's name; 11: the
# progress window's document line for an untitled document.
STR# 1000 {
  "Français"  # 1
  "French"  # 2
  "Ouvrir l'aide"  # 3
  ""  # 4
  ""  # 5
  ""  # 6
  ""  # 7
  "Reconnaissance de %s"  # 8
  ""  # 9
  ""  # 10
  "Document sans titre"  # 11
  "ZInT - %s"  # 12
  " - %s"  # 13
  "ZInT - sans titre"  # 14
  " - aucune page"  # 15
  "Listes de pages"  # 16
  "Images"  # 17
  ""  # 18
  ""  # 19
  ""  # 20
  ""  # 21
  ""  # 22
  ""  # 23
  ""  # 24
  ""  # 25
  ""  # 26
  ""  # 27
  ""  # 28
  ""  # 29
  ""  # 30
  ""  # 31
  ""  # 32
  ""  # 33
  ""  # 34
  ""  # 35
  ""  # 36
  ""  # 37
  ""  # 38
  ""  # 39
  ""  # 40
  ""  # 41
  ""  # 42
  ""  # 43
  ""  # 44
  ""  # 45
  ""  # 46
  ""  # 47
  ""  # 48
  ""  # 49
  "La police musicale « STambrel » est introuvable : les symboles reconnus ne pourront pas être dessinés."  # 50
  ""  # 51
  ""  # 52
  ""  # 53
  ""  # 54
  ""  # 55
  ""  # 56
  "Les lignes de portée sont trop serrées : la résolution de l'image est trop faible."  # 57
  "Aucune portée n'a été trouvée sur cette page."  # 58
  "Aucun éditeur externe n'est encore choisi : choisissez le programme qui ouvrira les images des pages."  # 59
  ""  # 60
  ""  # 61
  ""  # 62
  ""  # 63
  "%d tutoriel (%dh%02d)"  # 64
  "Ce tutoriel n'est pas encore sur cet ordinateur. Voulez-vous le télécharger maintenant ?"  # 65
  "Certains tutoriels ne sont pas encore sur cet ordinateur. Voulez-vous les télécharger maintenant ?"  # 66
  "%d tutoriels (%dh%02d)"  # 67
  "Ouvrir le scanner"  # 68
  "Fermer le scanner"  # 69
  "Aperçu"  # 70
  "Annuler"  # 71
  "Numériser"  # 72
}
STR# 1001 {
  "English"  # 1
  "English"  # 2
  "Open the help"  # 3
  ""  # 4
  ""  # 5
  ""  # 6
  ""  # 7
  "Recognition of %s"  # 8
  ""  # 9
  ""  # 10
  "Untitled document"  # 11
  "ZInT - %s"  # 12
  " - %s"  # 13
  "ZInT - untitled"  # 14
  " - no page"  # 15
  "Page lists"  # 16
  "Images"  # 17
  ""  # 18
  ""  # 19
  ""  # 20
  ""  # 21
  ""  # 22
  ""  # 23
  ""  # 24
  ""  # 25
  ""  # 26
  ""  # 27
  ""  # 28
  ""  # 29
  ""  # 30
  ""  # 31
  ""  # 32
  ""  # 33
  ""  # 34
  ""  # 35
  ""  # 36
  ""  # 37
  ""  # 38
  ""  # 39
  ""  # 40
  ""  # 41
  ""  # 42
  ""  # 43
  ""  # 44
  ""  # 45
  ""  # 46
  ""  # 47
  ""  # 48
  ""  # 49
  "The music font “STambrel” cannot be found: recognised symbols cannot be drawn."  # 50
  ""  # 51
  ""  # 52
  ""  # 53
  ""  # 54
  ""  # 55
  ""  # 56
  "The staff lines are too close together: the image resolution is too low."  # 57
  "No staff was found on this page."  # 58
  "No external editor is chosen yet: choose the program that will open the page images."  # 59
  ""  # 60
  ""  # 61
  ""  # 62
  ""  # 63
  "%d tutorial (%dh%02d)"  # 64
  "This tutorial is not on this computer yet. Do you want to download it now?"  # 65
  "Some tutorials are not on this computer yet. Do you want to download them now?"  # 66
  "%d tutorials (%dh%02d)"  # 67
  "Open scanner"  # 68
  "Close scanner"  # 69
  "Preview"  # 70
  "Cancel"  # 71
  "Scan"  # 72
}
# Progress messages (1010 + language).
STR# 1010 {
  "Chargement de la page"  # 1
  "Recherche des portées"  # 2
  "Analyse des portées"  # 3
  "Écriture du résultat"  # 4
}
STR# 1011 {
  "Loading the page"  # 1
  "Finding the staves"  # 2
  "Analysing the staves"  # 3
  "Writing the result"  # 4
}
# Alert messages (1040 + language). 8 to 10: how a recognition the user
# stopped ended (^0 the pages read, ^1 the pages of the run, ^2 the music
# file; 8 or 9 on the line that awaits Ok, 10 on the status line when the
# file of that name is an earlier run's); 11: whether their music replaces
# an earlier run's file (^3 what the file holds, as 29 to 31 say it); 12, 13:
# whether a page's music replaces a batch's file, and the reverse (^0 the
# music file, ^1 the batch's document or its pages' files, for 13 the
# page's file); 14 to 21: the errors of files (^0
# the file, ^1 and ^2 for 17 and 21 the pages read, the page of that name and
# its folder); 22: whether a page's music replaces the music of another page
# (^0 the music file, ^1 that page's file); 23, 24: how a batch that could
# not read a page's file (^3, its full path) ended, as 8 and 9; 25: a page's
# image cut short (^0 the file); 26: whether a batch's music replaces
# another document's batch (^0 the music file, ^1 that document, or its
# pages' files); 27: whether a run's music replaces a file whose result file
# does not tell which run wrote it (^0 the music file); 28: 17 when one page
# was read; 29 to 31: what a file holds, for 11: a page's music (^0 the
# page's file), a batch's (^0 its document, or its pages' files), or music
# whose result file does not tell which run wrote it; 32: 20 for a file reached by
# another name (^1 and ^2 the page of it and its folder); 33: a page's name
# that names no file (^0 the name, ^1 the folder); 34 to 37: a page's path (^0)
# that names a folder, a device, a pipe or socket, or a file that can't be
# opened for reading; 38: a document's name (^0) that stands for no file;
# 39 to 41: a file of the user's (^0) set aside while a scan was saved under
# its name that did not go back under it: 39 left beside the newer file
# that has the name (^1 its name there); 40 its folder gone (^1 its name
# aside); 41 still aside (^1 that name, ^2 why); 43 left beside whichever
# file has the name, on a file system that can't exchange two names in one
# step (^1 its name there).
# 42: a file's path (^0) too long for the system or for the program to keep.
# 44 to 47: a file the program reads or writes by a name of its own (^0)
# that stands for a folder, a device, a pipe or socket, or a link, then what
# that means (^1): 48 the help page is not shown, 49 the tutorials' list is
# not read, 50 nothing is written there.
STR# 1040 {
  "Musique écrite dans '%s'"  # 1
  "Conversion de '%s'"  # 2
  "Mémoire insuffisante pour ouvrir cette page."  # 3
  "Impossible d'ouvrir le fichier '%s'."  # 4
  ""  # 5
  ""  # 6
  "Arrêt demandé…"  # 7
  "Arrêt après ^0 pages sur ^1 : leur musique a été écrite."  # 8
  "Arrêt après ^0 pages sur ^1 : aucun fichier de musique n'a été écrit."  # 9
  "'^2' vient d'une reconnaissance précédente."  # 10
  "Arrêt après ^0 pages sur ^1. Remplacer '^2', qui contient ^3, par leur musique ?"  # 11
  "'^0' contient la musique de toutes les pages d'un document ('^1'). La remplacer par la musique de cette page ?"  # 12
  "'^0' contient la musique d'une seule page, '^1'. La remplacer par la musique de toutes les pages ?"  # 13
  "Fichier '^0' introuvable"  # 14
  "'^0' n'est pas un fichier graphique valide"  # 15
  "Fichier '^0' introuvable"  # 16
  "Le fichier document '^0' se termine trop tôt : ^1 pages ont été lues"  # 17
  "Impossible de charger le fichier PDF '^0' : il est verrouillé (il demande un mot de passe ou n'autorise pas l'impression)"  # 18
  "Impossible de charger le fichier PDF '^0' : il est endommagé ou n'est pas un fichier PDF"  # 19
  "'^0' est déjà une page du document."  # 20
  "'^0' n'est pas ajouté : le document a déjà une page de ce nom ('^1' dans '^2'), et le fichier de musique d'une page porte le nom de son fichier."  # 21
  "'^0' contient la musique de la page '^1', qui lui donne aussi son nom. La remplacer par la musique de cette page ?"  # 22
  "Lecture impossible de '^3' : la musique des pages d'avant (^0 sur ^1) a été écrite."  # 23
  "Lecture impossible de '^3' : aucun fichier de musique n'a été écrit."  # 24
  "'^0' est tronqué : son image s'arrête avant sa dernière ligne"  # 25
  "'^0' contient la musique de toutes les pages d'un document ('^1'). La remplacer par la musique de toutes les pages de ce document ?"  # 26
  "'^0' vient d'une reconnaissance précédente dont le fichier de résultat manque ou est illisible. Le remplacer ?"  # 27
  "Le fichier document '^0' se termine trop tôt : ^1 page a été lue"  # 28
  "la musique de la page '^0'"  # 29
  "la musique de toutes les pages d'un document ('^0')"  # 30
  "la musique d'une reconnaissance précédente dont le fichier de résultat manque ou est illisible"  # 31
  "'^0' est déjà une page du document, sous le nom '^1' dans '^2'."  # 32
  "'^0' dans '^1' n'est pas ajouté : ce nom ne désigne aucun fichier."  # 33
  "'^0' est un dossier, pas un fichier : une page se lit dans un fichier image ou PDF"  # 34
  "'^0' est un périphérique, pas un fichier : une page se lit dans un fichier image ou PDF"  # 35
  "'^0' est un tube ou une socket, pas un fichier : une page se lit dans un fichier image ou PDF"  # 36
  "'^0' ne peut pas être ouvert en lecture"  # 37
  "'^0' n'est pas lu : un document est un fichier, et ceci est un dossier, un périphérique ou un tube"  # 38
  "'^0' avait été mis de côté pendant qu'un scan était enregistré sous son nom, et un fichier plus récent porte ce nom : il est gardé, et l'ancien est à côté, sous le nom '^1'."  # 39
  "'^0' avait été mis de côté sous le nom '^1' pendant qu'un scan était enregistré sous son nom, et son dossier n'est plus là : il n'a pas été remis. Si le dossier a été déplacé, le fichier y est sous ce nom."  # 40
  "'^0' avait été mis de côté sous le nom '^1' pendant qu'un scan était enregistré sous son nom, et il ne peut pas être remis (^2) : il garde ce nom."  # 41
  "'^0' n'est pas lu : son chemin est trop long pour que le programme le garde"  # 42
  "'^0' avait été mis de côté pendant l'enregistrement d'un scan sous son nom, et ce système de fichiers ne peut pas le remettre sans risque à la place du fichier qui porte ce nom : celui-ci est gardé, et l'ancien est à côté, sous le nom '^1'."  # 43
  "'^0' est un dossier, pas un fichier : ^1"  # 44
  "'^0' est un périphérique, pas un fichier : ^1"  # 45
  "'^0' est un tube ou une socket, pas un fichier : ^1"  # 46
  "'^0' est un lien, pas un fichier : ^1"  # 47
  "la page d'aide ne peut pas être affichée"  # 48
  "la liste des tutoriels ne peut pas être lue"  # 49
  "rien n'y est écrit"  # 50
}
STR# 1041 {
  "Music written to '%s'"  # 1
  "Converting '%s'"  # 2
  "There is not enough memory to open this page."  # 3
  "The file '%s' cannot be opened."  # 4
  ""  # 5
  ""  # 6
  "Stopping…"  # 7
  "Stopped after ^0 of ^1 pages: their music was written."  # 8
  "Stopped after ^0 of ^1 pages: no music file was written."  # 9
  "'^2' is from an earlier run."  # 10
  "Stopped after ^0 of ^1 pages. Replace '^2', which holds ^3, with their music?"  # 11
  "'^0' holds the music of every page of a document ('^1'). Replace it with the music of this page?"  # 12
  "'^0' holds the music of one page, '^1'. Replace it with the music of every page?"  # 13
  "File '^0' not found"  # 14
  "'^0' is not a valid graphic file"  # 15
  "File '^0', not found"  # 16
  "The document file '^0' ends too soon: ^1 pages were read"  # 17
  "Can't load the PDF file '^0': it is locked (it asks for a password or does not allow printing)"  # 18
  "Can't load the PDF file '^0': it is damaged or is not a PDF file"  # 19
  "'^0' is already a page of the document."  # 20
  "'^0' is not added: the document already has a page of that name ('^1' in '^2'), and a page's music file is named after its file."  # 21
  "'^0' holds the music of the page '^1', whose music file has that name too. Replace it with the music of this page?"  # 22
  "'^3' could not be read: the music of the pages before it (^0 of ^1) was written."  # 23
  "'^3' could not be read: no music file was written."  # 24
  "'^0' is cut short: its image ends before its last row"  # 25
  "'^0' holds the music of every page of a document ('^1'). Replace it with the music of every page of this document?"  # 26
  "'^0' is from an earlier run whose result file is missing or unreadable. Replace it?"  # 27
  "The document file '^0' ends too soon: ^1 page was read"  # 28
  "the music of the page '^0'"  # 29
  "the music of every page of a document ('^0')"  # 30
  "music of an earlier run whose result file is missing or unreadable"  # 31
  "'^0' is already a page of the document, as '^1' in '^2'."  # 32
  "'^0' in '^1' is not added: that name names no file."  # 33
  "'^0' is a folder, not a file: a page is read from an image or PDF file"  # 34
  "'^0' is a device, not a file: a page is read from an image or PDF file"  # 35
  "'^0' is a pipe or a socket, not a file: a page is read from an image or PDF file"  # 36
  "'^0' can't be opened for reading"  # 37
  "'^0' is not read: a document is a file, and this is a folder, a device or a pipe"  # 38
  "'^0' was set aside while a scan was saved under its name, and a newer file has that name now: the newer file is kept, and the earlier one is beside it as '^1'."  # 39
  "'^0' was set aside as '^1' while a scan was saved under its name, and its folder is gone: it was not put back. If the folder was moved, the file is in it under that name."  # 40
  "'^0' was set aside as '^1' while a scan was saved under its name, and it can't be put back (^2): it stays under that name."  # 41
  "'^0' is not read: its path is too long for the program to keep"  # 42
  "'^0' was set aside while a scan was saved under its name, and this file system can't put it back safely over the file that has that name now: that file is kept, and the earlier one is beside it as '^1'."  # 43
  "'^0' is a folder, not a file: ^1"  # 44
  "'^0' is a device, not a file: ^1"  # 45
  "'^0' is a pipe or a socket, not a file: ^1"  # 46
  "'^0' is a link, not a file: ^1"  # 47
  "the help page can't be shown"  # 48
  "the list of tutorials can't be read"  # 49
  "nothing is written there"  # 50
}
# Other messages (1060 + language): 4 to 6 the about box's lines and its
# credits; 7 to 11 the tutorials' errors (8 and 9 take the error's code
# first).
STR# 1060 {
  "Reconnaissance terminée."  # 1
  "Le document a été modifié. Voulez-vous l'enregistrer ?"  # 2
  "Aucune page à reconnaître."  # 3
  "Reconnaissance optique de musique, © Velmar"  # 4
  "Scanner : Rexton et SANE"  # 5
  "ZInT repose sur la boîte à outils Kivo. Merci à tous ceux qui ont essayé ses premières pages de musique."  # 6
  "Erreur #TU007 : téléchargement de '%s' impossible : le serveur %s ne répond pas."  # 7
  "Erreur #%s : téléchargement de '%s' impossible : le fichier n'est pas valide."  # 8
  "Erreur #%s : impossible d'atteindre le dossier '%s'."  # 9
  "Ce tutoriel est trop récent pour cette version de ZInT : mettez ZInT à jour."  # 10
  "Mémoire insuffisante, ou erreur de lecture."  # 11
}
STR# 1061 {
  "Recognition finished."  # 1
  "The document has been changed. Do you want to save it?"  # 2
  "There is no page to recognise."  # 3
  "Optical music recognition, © Velmar"  # 4
  "Scanner : Rexton and SANE"  # 5
  "ZInT stands on the Kivo toolkit. Thanks to everyone who tried its first pages of music."  # 6
  "Error #TU007 : Download error on '%s': the server %s could not be reached."  # 7
  "Error #%s : Download error on '%s': the file is not valid."  # 8
  "Error #%s : Can't set folder location to '%s' ."  # 9
  "This tutorial file is too recent. Please update your plug-in"  # 10
  "Not enough memory, or read error."  # 11
}
# Italian, German, Spanish, Japanese, Portuguese and Dutch read the English texts.
alias 'STR#' 1002 { 1001 } alias 'STR#' 1003 { 1001 } alias 'STR#' 1004 { 1001 } alias 'STR#' 1005 { 1001 } alias 'STR#' 1006 { 1001 } alias 'STR#' 1007 { 1001 }
alias 'STR#' 1012 { 1011 } alias 'STR#' 1013 { 1011 } alias 'STR#' 1014 { 1011 } alias 'STR#' 1015 { 1011 } alias 'STR#' 1016 { 1011 } alias 'STR#' 1017 { 1011 }
alias 'STR#' 1042 { 1041 } alias 'STR#' 1043 { 1041 } alias 'STR#' 1044 { 1041 } alias 'STR#' 1045 { 1041 } alias 'STR#' 1046 { 1041 } alias 'STR#' 1047 { 1041 }
alias 'STR#' 1062 { 1061 } alias 'STR#' 1063 { 1061 } alias 'STR#' 1064 { 1061 } alias 'STR#' 1065 { 1061 } alias 'STR#' 1066 { 1061 } alias 'STR#' 1067 { 1061 }

# The save question of a changed document (2000 + language): the buttons
# save, cancel and don't save, the question (one "%s", the document's name)
# and its title.
STR# 2000 { "Enregistrer" "Annuler" "Ne pas enregistrer" "Voulez-vous enregistrer les modifications du document « %s » ?" "Document modifié" }
STR# 2001 { "Save" "Cancel" "Don't Save" "Do you want to save the changes made to the document “%s”?" "Document changed" }
alias 'STR#' 2002 { 2001 } alias 'STR#' 2003 { 2001 } alias 'STR#' 2004 { 2001 } alias 'STR#' 2005 { 2001 } alias 'STR#' 2006 { 2001 } alias 'STR#' 2007 { 2001 }
