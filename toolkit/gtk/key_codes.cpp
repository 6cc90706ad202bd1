// GDK key values to Mac virtual key codes and key characters, and GDK modifier states to native modifier flags.
#include <gdk/gdk.h>

#include "toolkit/gtk/gtk_events.h"
#include "toolkit/ui/events.h"

namespace {

// Translates GDK key events into Mac terms by linear search of one constant table that pairs each
// key value with a virtual key code and, for named keys, a character. The key code lookup first
// folds a key value to its unshifted form, since the table lists only that form of letters, digits
// and punctuation. The character lookup searches with the key value as it came, so that Shift
// still shows in the result. Modifier bits are mapped separately, without the table. Nothing here
// keeps state, so the three functions can be called in any order.
struct KeyRow {
  uint32_t keyval;
  uint16_t code;
  uint16_t character;  // 0: the key value's Unicode character
};

// Letters and digits by their U.S. positions, then the named keys.
constexpr KeyRow kKeys[] = {
    {GDK_KEY_a, 0, 0},   {GDK_KEY_s, 1, 0},   {GDK_KEY_d, 2, 0},   {GDK_KEY_f, 3, 0},   {GDK_KEY_h, 4, 0},
    {GDK_KEY_g, 5, 0},   {GDK_KEY_z, 6, 0},   {GDK_KEY_x, 7, 0},   {GDK_KEY_c, 8, 0},   {GDK_KEY_v, 9, 0},
    {GDK_KEY_b, 11, 0},  {GDK_KEY_q, 12, 0},  {GDK_KEY_w, 13, 0},  {GDK_KEY_e, 14, 0},  {GDK_KEY_r, 15, 0},
    {GDK_KEY_y, 16, 0},  {GDK_KEY_t, 17, 0},  {GDK_KEY_1, 18, 0},  {GDK_KEY_2, 19, 0},  {GDK_KEY_3, 20, 0},
    {GDK_KEY_4, 21, 0},  {GDK_KEY_6, 22, 0},  {GDK_KEY_5, 23, 0},  {GDK_KEY_equal, 24, 0}, {GDK_KEY_9, 25, 0},
    {GDK_KEY_7, 26, 0},  {GDK_KEY_minus, 27, 0}, {GDK_KEY_8, 28, 0}, {GDK_KEY_0, 29, 0}, {GDK_KEY_bracketright, 30, 0},
    {GDK_KEY_o, 31, 0},  {GDK_KEY_u, 32, 0},  {GDK_KEY_bracketleft, 33, 0}, {GDK_KEY_i, 34, 0}, {GDK_KEY_p, 35, 0},
    {GDK_KEY_l, 37, 0},  {GDK_KEY_j, 38, 0},  {GDK_KEY_apostrophe, 39, 0}, {GDK_KEY_k, 40, 0}, {GDK_KEY_semicolon, 41, 0},
    {GDK_KEY_backslash, 42, 0}, {GDK_KEY_comma, 43, 0}, {GDK_KEY_slash, 44, 0}, {GDK_KEY_n, 45, 0}, {GDK_KEY_m, 46, 0},
    {GDK_KEY_period, 47, 0}, {GDK_KEY_grave, 50, 0},
    {GDK_KEY_Return, 36, 13}, {GDK_KEY_Tab, 48, 9}, {GDK_KEY_ISO_Left_Tab, 48, 9}, {GDK_KEY_space, 49, ' '},
    {GDK_KEY_BackSpace, 51, 127}, {GDK_KEY_Escape, 53, 27}, {GDK_KEY_KP_Enter, 76, 3},
    {GDK_KEY_Home, 115, kKeyCharHome}, {GDK_KEY_Page_Up, 116, kKeyCharPageUp},
    {GDK_KEY_Delete, 117, kKeyCharForwardDelete}, {GDK_KEY_End, 119, kKeyCharEnd},
    {GDK_KEY_Page_Down, 121, kKeyCharPageDown}, {GDK_KEY_Left, 123, kKeyCharLeft}, {GDK_KEY_Right, 124, kKeyCharRight},
    {GDK_KEY_Down, 125, kKeyCharDown}, {GDK_KEY_Up, 126, kKeyCharUp},
    {GDK_KEY_F1, 122, kKeyCharF1}, {GDK_KEY_F2, 120, kKeyCharF1 + 1}, {GDK_KEY_F3, 99, kKeyCharF1 + 2},
    {GDK_KEY_F4, 118, kKeyCharF1 + 3}, {GDK_KEY_F5, 96, kKeyCharF1 + 4}, {GDK_KEY_F6, 97, kKeyCharF1 + 5},
    {GDK_KEY_F7, 98, kKeyCharF1 + 6}, {GDK_KEY_F8, 100, kKeyCharF1 + 7}, {GDK_KEY_F9, 101, kKeyCharF1 + 8},
    {GDK_KEY_F10, 109, kKeyCharF1 + 9}, {GDK_KEY_F11, 103, kKeyCharF1 + 10}, {GDK_KEY_F12, 111, kKeyCharF1 + 11},
};

}  // namespace

// Gives the position of a key, so both forms of it share one code: GDK_KEY_A folds to GDK_KEY_a
// and returns 0, while GDK_KEY_exclam becomes GDK_KEY_1 and returns 18.
uint16_t KivoVirtualKeyFromKeyval(uint32_t keyval) {
  const uint32_t lower = gdk_keyval_to_lower(keyval);
  // Shifted digits and punctuation sit on the key of their unshifted form.
  static constexpr struct {
    uint32_t shifted, plain;
  } kShifted[] = {{GDK_KEY_exclam, GDK_KEY_1}, {GDK_KEY_at, GDK_KEY_2}, {GDK_KEY_numbersign, GDK_KEY_3},
                  {GDK_KEY_dollar, GDK_KEY_4}, {GDK_KEY_percent, GDK_KEY_5}, {GDK_KEY_asciicircum, GDK_KEY_6},
                  {GDK_KEY_ampersand, GDK_KEY_7}, {GDK_KEY_asterisk, GDK_KEY_8}, {GDK_KEY_parenleft, GDK_KEY_9},
                  {GDK_KEY_parenright, GDK_KEY_0}, {GDK_KEY_underscore, GDK_KEY_minus}, {GDK_KEY_plus, GDK_KEY_equal},
                  {GDK_KEY_braceleft, GDK_KEY_bracketleft}, {GDK_KEY_braceright, GDK_KEY_bracketright},
                  {GDK_KEY_colon, GDK_KEY_semicolon}, {GDK_KEY_quotedbl, GDK_KEY_apostrophe},
                  {GDK_KEY_bar, GDK_KEY_backslash}, {GDK_KEY_less, GDK_KEY_comma}, {GDK_KEY_greater, GDK_KEY_period},
                  {GDK_KEY_question, GDK_KEY_slash}, {GDK_KEY_asciitilde, GDK_KEY_grave}};
  // Lower-casing handles letters only; the pairs above handle the rest, following the U.S. layout
  // whatever layout is active.
  uint32_t key = lower;
  for (const auto& s : kShifted)
    if (s.shifted == keyval) key = s.plain;
  for (const KeyRow& row : kKeys)
    if (row.keyval == key) return row.code;
  // Zero can't mean "not found" because it is the code of the A key. Keys without a row, such as
  // the keypad digits, end here.
  return 0xFFFF;
}

// Rows with a character win over GDK's own conversion, so keypad Enter gives 3 and Return 13. For
// GDK_KEY_A no row matches, and the conversion keeps the capital, 0x41.
uint16_t KivoCharacterFromKeyval(uint32_t keyval) {
  for (const KeyRow& row : kKeys)
    if (row.keyval == keyval && row.character != 0) return row.character;
  const uint32_t c = gdk_keyval_to_unicode(keyval);
  // A character beyond 16 bits gives 0, as a key without a character does; a bare cast would turn
  // 0x1F600 into the unrelated 0xF600.
  return c <= 0xFFFF ? static_cast<uint16_t>(c) : 0;
}

// Ctrl plays Command and Super plays Control, the same pairing AccelModifiers uses for menu
// shortcuts, so the two must change together. State bits not tested here, such as mouse buttons,
// are dropped.
uint32_t KivoNativeFlagsFromGdkState(uint32_t state) {
  uint32_t flags = 0;
  if (state & GDK_CONTROL_MASK) flags |= kNativeCommand;
  if (state & GDK_MOD1_MASK) flags |= kNativeOption;
  if (state & GDK_SHIFT_MASK) flags |= kNativeShift;
  if (state & GDK_LOCK_MASK) flags |= kNativeCapsLock;
  // Super may be reported as its own bit or as Mod4, so either one sets the flag.
  if (state & (GDK_SUPER_MASK | GDK_MOD4_MASK)) flags |= kNativeControl;
  return flags;
}
