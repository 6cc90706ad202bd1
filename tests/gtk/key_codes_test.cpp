// Tests of the key table: GDK key values to virtual key codes and key characters, and modifier states to native flags.
#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include "toolkit/gtk/gtk_events.h"
#include "toolkit/ui/events.h"

namespace {

// Feeds GDK constants straight to the conversion functions, with no window or event loop behind
// them. One test looks each key value up twice, for its code and its character, and passes some of
// the characters on to the next mapping. The other does the same for modifier states, which become
// native flags and then toolkit modifiers.
TEST(KeyCodes, Table) {
  struct Case {
    const char* name;
    uint32_t keyval;
    uint16_t code, character;
  };
  // 0xFFFF marks a key value without a code, since 0 is a real code, that of the a key. Shifted
  // and plain values share a code and differ in character only: 1 and ! both give 18.
  const Case cases[] = {
      {"a", GDK_KEY_a, 0, 'a'},
      {"A (shifted) on the same key", GDK_KEY_A, 0, 'A'},
      {"q", GDK_KEY_q, 12, 'q'},
      {"z", GDK_KEY_z, 6, 'z'},
      {"1", GDK_KEY_1, 18, '1'},
      {"! on the 1 key", GDK_KEY_exclam, 18, '!'},
      {"0", GDK_KEY_0, 29, '0'},
      {"Return", GDK_KEY_Return, 36, 13},
      {"Enter", GDK_KEY_KP_Enter, 76, 3},
      {"Escape", GDK_KEY_Escape, 53, 27},
      {"Tab", GDK_KEY_Tab, 48, 9},
      {"Backspace", GDK_KEY_BackSpace, 51, 127},
      {"forward delete", GDK_KEY_Delete, 117, kKeyCharForwardDelete},
      {"Home", GDK_KEY_Home, 115, kKeyCharHome},
      {"End", GDK_KEY_End, 119, kKeyCharEnd},
      {"Page Up", GDK_KEY_Page_Up, 116, kKeyCharPageUp},
      {"Page Down", GDK_KEY_Page_Down, 121, kKeyCharPageDown},
      {"left", GDK_KEY_Left, 123, kKeyCharLeft},
      {"right", GDK_KEY_Right, 124, kKeyCharRight},
      {"down", GDK_KEY_Down, 125, kKeyCharDown},
      {"up", GDK_KEY_Up, 126, kKeyCharUp},
      {"F1", GDK_KEY_F1, 122, kKeyCharF1},
      {"F5", GDK_KEY_F5, 96, kKeyCharF1 + 4},
      {"F12", GDK_KEY_F12, 111, kKeyCharF1 + 11},
      {"e acute has no key of its own", GDK_KEY_eacute, 0xFFFF, 0xE9},
      {"a modifier key", GDK_KEY_Shift_L, 0xFFFF, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KivoVirtualKeyFromKeyval(c.keyval), c.code) << c.name;
    EXPECT_EQ(KivoCharacterFromKeyval(c.keyval), c.character) << c.name;
  }
  // The pump's key table then gives the classic codes.
  EXPECT_EQ(KivoMapKeyCharacter(KivoCharacterFromKeyval(GDK_KEY_Left)), 28);
  // Two steps: BackSpace gives character 127, which this mapping turns into 8.
  EXPECT_EQ(KivoMapKeyCharacter(KivoCharacterFromKeyval(GDK_KEY_BackSpace)), 8);
  EXPECT_EQ(KivoMapKeyCharacter(KivoCharacterFromKeyval(GDK_KEY_eacute)), 0x8E);
}

TEST(KeyCodes, ModifierFlags) {
  struct Case {
    uint32_t state, flags;
  };
  // Control stands for Command here, so Super takes the place of Control. The last row shows that
  // a held mouse button adds no flag.
  const Case cases[] = {
      {0, 0},
      {GDK_CONTROL_MASK, kNativeCommand},
      {GDK_MOD1_MASK, kNativeOption},
      {GDK_SHIFT_MASK, kNativeShift},
      {GDK_LOCK_MASK, kNativeCapsLock},
      {GDK_SUPER_MASK, kNativeControl},
      {GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_BUTTON1_MASK, kNativeCommand | kNativeShift},
  };
  for (const Case& c : cases) EXPECT_EQ(KivoNativeFlagsFromGdkState(c.state), c.flags) << std::hex << c.state;
  EXPECT_EQ(KivoModifiersFromNativeFlags(KivoNativeFlagsFromGdkState(GDK_CONTROL_MASK | GDK_MOD1_MASK)),
            cmdKey | optionKey);
}

}  // namespace
