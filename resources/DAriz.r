# The toolkit's system resources "DAriz.rsr", in the system-files folder.
# The standard palette, cursors, icons and the toolkit's dialogs are added
# here as the managers that read them are built.

STR -16396 "KivoSystemFiles" { "Kivo system resources" }
