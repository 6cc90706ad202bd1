// The key-character table: the upper-case character that the keyboard layout gives for each virtual key code.
#pragma once

#include <cstdint>

// Layouts 0-7 use 'KCHR' 1111, 2, 4, 3, 8, 2, 2, 26 of "kchr.rsr" in the
// system-files folder; any other layout 2, as does a layout whose id the
// file lacks. -1 answers from the table built
// last. The table's byte for the key code (0-254), 0 when no table can be
// built ("File Wkivo/kchr.rsr not found." is shown once per attempt).
uint8_t KivoGetKeyCharTable(int16_t layout, uint16_t keyCode);
// The 'KCHR' id used for a layout.
int16_t KivoKeyCharResourceId(int16_t layout);
// Frees the table (tests, and a change of layout files).
void KivoForgetKeyCharTable();
// The table from a 'KCHR' layout's bytes; false when the layout is damaged
// (its header, a modifier's table or its tables past the end).
bool KivoKeyCharTableFromLayout(const uint8_t* layout, int32_t size, uint8_t table[255]);
