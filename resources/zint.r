# The application's resource file "zint.rsr".
# Interface strings, menus, dialogs and the like are added here as the
# parts of the application that read them are built.

STR 128 "ProductName" { "ZInT" }
