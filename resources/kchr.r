# The key-character tables "kchr.rsr", in the system-files folder.
# The 'KCHR' keyboard layouts are added here with the key-character table.
