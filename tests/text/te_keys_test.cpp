// Tests of TextEdit keys through TEKey with scripted modifiers: deletion by characters, navigation, filters, the maximum length, overwrite mode, page keys and block indent.
#include "tests/text/te_fixture.h"

namespace {

using TextEditKeys = TextEditTest;

// These codes go through the same TEKey argument as typed characters, so a test can't type the
// characters 1, 4, 5, 8 and so on as plain text.
constexpr int16_t kHome = 1, kEnd = 4, kToggle = 5, kBackspace = 8, kTab = 9, kPageUp = 11, kPageDown = 12;
constexpr int16_t kLeft = 28, kRight = 29, kUp = 30, kDown = 31, kDelete = 127;

// All offsets count bytes, not characters: a euro sign takes three, so stepping over one moves the
// selection by 3. The expected selStart and selEnd are in text order whichever way the selection
// grew.
struct KeyCase {
  const char* name;
  std::string text;
  int32_t anchor, active;  // selection before
  bool shift, command;
  std::vector<int16_t> keys;
  std::string after;
  int32_t selStart, selEnd;
};

TEST_F(TextEditKeys, KeysEditAndMoveByWholeCharacters) {
  const std::string euro = "\xE2\x82\xAC";
  // Rows with several keys check the last state only: command-right from 0 in "one two" stops at
  // 3, then at 7. For the column rows, offset 6 in "abcd\ref" is column 1 of the line starting at
  // 5, so up lands on 1.
  const KeyCase cases[] = {
      {"backspace at 0 deletes nothing", "abc", 0, 0, false, false, {kBackspace}, "abc", 0, 0},
      {"backspace removes a 3-byte character whole", "a" + euro, 4, 4, false, false, {kBackspace}, "a", 1, 1},
      {"forward delete removes a 3-byte character whole", euro + "b", 0, 0, false, false, {kDelete}, "b", 0, 0},
      {"forward delete at the end deletes nothing", "ab", 2, 2, false, false, {kDelete}, "ab", 2, 2},
      {"backspace removes the selection", "abcd", 1, 3, false, false, {kBackspace}, "ad", 1, 1},
      {"shift-right extends by one character", "a" + euro + "b", 1, 1, true, false, {kRight}, "a" + euro + "b", 1, 4},
      {"right collapses a selection to its end", "abcd", 1, 3, false, false, {kRight}, "abcd", 3, 3},
      {"left collapses a selection to its start", "abcd", 1, 3, false, false, {kLeft}, "abcd", 1, 1},
      {"left steps over a whole character", "a" + euro, 4, 4, false, false, {kLeft}, "a" + euro, 1, 1},
      {"shift-left from the anchor", "abcd", 2, 2, true, false, {kLeft, kLeft}, "abcd", 0, 2},
      {"command-left to the word's start", "one two", 6, 6, false, true, {kLeft}, "one two", 4, 4},
      {"command-right to the word's end", "one two", 0, 0, false, true, {kRight, kRight}, "one two", 7, 7},
      {"command-home to 0", "ab\rcd", 4, 4, false, true, {kHome}, "ab\rcd", 0, 0},
      {"home to the line's start", "ab\rcd", 4, 4, false, false, {kHome}, "ab\rcd", 3, 3},
      {"end to before the line's CR", "ab\rcd", 0, 0, false, false, {kEnd}, "ab\rcd", 2, 2},
      {"end on the last line", "ab\rcd", 3, 3, false, false, {kEnd}, "ab\rcd", 5, 5},
      {"up on the first line goes to 0", "abcd\ref", 2, 2, false, false, {kUp}, "abcd\ref", 0, 0},
      {"up keeps the column", "abcd\ref", 6, 6, false, false, {kUp}, "abcd\ref", 1, 1},
      {"down on the last line goes to the end", "ab\rcd", 4, 4, false, false, {kDown}, "ab\rcd", 5, 5},
      {"down keeps the column", "abcd\refgh", 2, 2, false, false, {kDown}, "abcd\refgh", 7, 7},
      {"typing replaces the selection", "abcd", 1, 3, false, false, {'x'}, "axd", 2, 2},
      {"typing a non-ASCII character writes UTF-8", "ab", 1, 1, false, false, {0x20AC}, "a" + euro + "b", 4, 4},
  };
  for (const auto& c : cases) {
    // A new record for each case keeps one row's text and selection out of the next.
    TEHandle te = Mono(c.text);
    KivoTESetSelectCore(c.anchor, c.active, te);
    // The scripted getKeys hook reports these flags as held keys, so they must be set before the
    // keys are sent.
    TheScript().shift = c.shift;
    TheScript().command = c.command;
    Keys(te, c.keys);
    TheScript().shift = TheScript().command = false;
    EXPECT_EQ(Text(te), c.after) << c.name;
    EXPECT_EQ((*te)->selStart, c.selStart) << c.name;
    EXPECT_EQ((*te)->selEnd, c.selEnd) << c.name;
  }
}

// Each row sets one filter bit or the length limit. A maxLength of 0 means no limit, and a filter
// of 0 refuses nothing. The bits divide the characters between them: 0x002 lets Return through
// because 0x001 covers it, and 0x040 leaves signs and separators to 0x020 and 0x100.
TEST_F(TextEditKeys, FiltersAndTheMaximumLengthRefuseKeys) {
  const struct {
    const char* name;
    uint32_t filter;
    int32_t maxLength;
    std::string typed;
    std::string kept;
  } cases[] = {
      {"0x001 refuses Return and LF", 0x001, 0, "a\r\nb", "ab"},
      {"0x002 refuses other controls", 0x002, 0, "a\x07\tb\r", "ab\r"},
      {"0x008 refuses high characters", 0x008, 0, "a\xE9z", "az"},
      {"0x010 refuses letters", 0x010, 0, "aB1\xE9-", "1-"},
      {"0x020 refuses signs", 0x020, 0, "+1-2", "12"},
      {"0x040 refuses punctuation", 0x040, 0, "a!1,-.+?", "a1,-.+"},
      {"0x080 refuses digits", 0x080, 0, "a1b2", "ab"},
      {"0x100 refuses separators", 0x100, 0, "1,5.2", "152"},
      {"maximum length", 0, 3, "abcdef", "abc"},
  };
  for (const auto& c : cases) {
    TEHandle te = Mono("");
    (*te)->keyFilter = c.filter;
    (*te)->maxLength = c.maxLength;
    // The cast keeps "\xE9" at 233; a signed char would reach TEKey as a negative key.
    for (char ch : c.typed) TEKey(static_cast<uint8_t>(ch), te);
    std::string got = Text(te);
    // Characters above 127 were typed as their Unicode values: compare the bytes kept as Latin-1.
    std::string latin;
    for (size_t i = 0; i < got.size(); ++i) {
      const auto b = static_cast<uint8_t>(got[i]);
      // A lead byte of 0xC3 covers U+00C0 to U+00FF, whose Latin-1 value is the second byte plus
      // 0x40: C3 A9 gives A9 + 40 = E9.
      if (b == 0xC3 && i + 1 < got.size()) latin += static_cast<char>(static_cast<uint8_t>(got[++i]) + 0x40);
      else latin += got[i];
    }
    EXPECT_EQ(latin, c.kept) << c.name;
  }
}

TEST_F(TextEditKeys, TabIndentsEveryLineOfASelectionAndShiftTabTakesLeadingTabsAway) {
  TEHandle te = Mono("one\rtwo\rthree\rfour\r");
  int notices = 0;
  // The hook is a lambda without captures, which can name a static but not the local counter. The
  // static is initialised only once, so the assignment below points it at this run's counter.
  static int* seen = nullptr;
  seen = &notices;
  (*te)->hooks.editNotice = [](TEHandle, int16_t kind, int32_t, const char*, int32_t, int16_t key) {
    // Other kinds of notice and other keys are left out of the count.
    if (kind == 2 && key == 9) ++*seen;
  };
  // Lines 2 to 4, the selection ending just after the fourth line's CR.
  TESetSelect(4, 19, te);
  TEKey(kTab, te);
  EXPECT_EQ(Text(te), "one\r\ttwo\r\tthree\r\tfour\r");
  EXPECT_EQ((*te)->selStart, 4);
  // Three tabs went in, so the end moves from 19 to 22. The start stays at 4, which puts the first
  // new tab inside the selection. The empty line after the last CR gets no tab.
  EXPECT_EQ((*te)->selEnd, 22);
  EXPECT_EQ(notices, 1) << "one notice for the whole indent";
  TheScript().shift = true;
  TEKey(kTab, te);
  EXPECT_EQ(Text(te), "one\rtwo\rthree\rfour\r");
  EXPECT_EQ((*te)->selStart, 4);
  EXPECT_EQ((*te)->selEnd, 19);
  // Only leading tabs go.
  TESetText("a\tb\r\tc\r", 7, te);
  // The range covers both lines. The first begins with "a" and loses nothing; the second loses the
  // tab at offset 4.
  TESetSelect(0, 6, te);
  TEKey(kTab, te);
  EXPECT_EQ(Text(te), "a\tb\rc\r") << "the tab inside the first line stays";
  TheScript().shift = false;
  // A tab within one line is an ordinary character.
  TESetSelect(1, 1, te);
  TEKey(kTab, te);
  EXPECT_EQ(Text(te), "a\t\tb\rc\r");
}

TEST_F(TextEditKeys, OverwriteModeReplacesTheNextCharacterButNeverACR) {
  TEHandle te = Mono("ab\rcd");
  // The mode is a global, not a field of the record, so it holds for every record until toggled
  // back; the fixture sets it to 1 again around each test.
  TEKey(kToggle, te);
  ASSERT_EQ(KivoTEInsertMode, 0);
  TESetSelect(0, 0, te);
  TEKey('X', te);
  EXPECT_EQ(Text(te), "Xb\rcd");
  // Offset 2 is just before the CR. Replacing it would join the two lines, so the character is
  // inserted and the text grows to 6 bytes.
  TESetSelect(2, 2, te);
  TEKey('Y', te);
  EXPECT_EQ(Text(te), "XbY\rcd") << "typed before the CR";
  TESetSelect(6, 6, te);
  TEKey('Z', te);
  EXPECT_EQ(Text(te), "XbY\rcdZ") << "at the end: appended";
  TEKey(kToggle, te);
  EXPECT_EQ(KivoTEInsertMode, 1);
}

TEST_F(TextEditKeys, PageKeysScrollWithoutMovingTheSelection) {
  std::string text;
  // Thirty CRs make 31 lines with the empty one after the last CR, 372 points in all at 12 each.
  // The view below is 60 high, so a page is five lines.
  for (int i = 0; i < 30; ++i) text += "line\r";
  TEHandle te = Mono(text);
  (*te)->viewRect = Rect{0, 0, 60, 200};
  TESetSelect(3, 3, te);
  TEKey(kPageDown, te);
  EXPECT_EQ((*te)->destRect.top, -60);
  TEKey(kPageUp, te);
  EXPECT_EQ((*te)->destRect.top, 0);
  TEKey(kPageUp, te);
  EXPECT_EQ((*te)->destRect.top, 0) << "not above the text's top";
  // Ten pages would reach -600, but scrolling stops where the text's bottom meets the view's: 60 -
  // 372 = -312.
  for (int i = 0; i < 10; ++i) TEKey(kPageDown, te);
  EXPECT_EQ((*te)->destRect.top, 60 - 31 * 12) << "not below the text's bottom";
  EXPECT_EQ((*te)->selStart, 3);
}

}  // namespace
