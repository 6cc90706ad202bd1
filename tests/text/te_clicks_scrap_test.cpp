// Tests of TextEdit clicks and the scrap through scripted mouse, clock and menu: multi-clicks, drags, shift-clicks, the contextual menu, and cut, copy and paste with 'TEXT', 'utxt' and 'styl'.
#include <cstring>

#include "tests/text/te_fixture.h"
#include "toolkit/base/memory.h"

namespace {

using TextEditClicks = TextEditTest;
using TextEditScrap = TextEditTest;

// Takes h before v, while Point stores v first; swapping them here keeps the calls below in x, y
// order.
Point At(int16_t h, int16_t v) { return Point{v, h}; }

// The scrap's entry of a type as bytes; empty when there is none.
std::string ScrapOf(OSType type) {
  Handle h = NewHandle(0, FourCC("test"));
  // The call fills the handle and returns the byte count; zero or less gives an empty string, so a
  // missing entry and an empty one look the same. The bytes are copied before the handle is
  // disposed of.
  const int32_t n = KivoGetTEEventHooks().getScrap(h, type, nullptr);
  std::string bytes = n > 0 ? std::string(*h, static_cast<size_t>(n)) : std::string();
  DisposeHandle(h);
  return bytes;
}

// Adds an entry beside those of other types. A test that needs a clean scrap calls zeroScrap
// first.
void Put(OSType type, const std::string& bytes) {
  KivoGetTEEventHooks().putScrap(static_cast<int32_t>(bytes.size()), type, bytes.data());
}

std::string Utf16(std::initializer_list<uint16_t> units) {
  std::string s(units.size() * 2, '\0');
  std::memcpy(s.data(), std::data(units), s.size());
  return s;
}

TEST_F(TextEditClicks, DoubleClickSelectsTheWordUpToAHyphenAndTripleClickTheLine) {
  TEHandle te = Mono("ab-cd ef\rnext");
  // The script's clock stands still between these clicks, so the second counts as a double-click
  // and the third as a triple-click. The line is 8 characters and its CR, hence 9.
  TEClick(At(5, 5), false, te);
  EXPECT_EQ((*te)->selStart, 0);
  EXPECT_EQ((*te)->selEnd, 0);
  TEClick(At(5, 5), false, te);
  EXPECT_EQ((*te)->selStart, 0);
  EXPECT_EQ((*te)->selEnd, 2) << "'-' is not a word byte";
  TEClick(At(5, 5), false, te);
  EXPECT_EQ((*te)->selStart, 0);
  EXPECT_EQ((*te)->selEnd, 9) << "the whole line with its CR";
  // A click after the double-click time starts again.
  TheScript().tick += 100;
  // Characters are 10 pixels wide here, so h 44 falls nearest to offset 4, between 'c' and 'd'.
  // The double-click then widens to 3 to 5.
  TEClick(At(44, 5), false, te);
  EXPECT_EQ((*te)->selStart, 4);
  EXPECT_EQ((*te)->selEnd, 4);
  TEClick(At(44, 5), false, te);
  EXPECT_EQ((*te)->selStart, 3);
  EXPECT_EQ((*te)->selEnd, 5) << "the word after the hyphen";
}

TEST_F(TextEditClicks, DragsAndShiftClicksExtendFromTheAnchor) {
  TEHandle te = Mono("abcdefgh\rijklmnop");
  // Positions the mouse reports while the button is held. The last is on the second line, which
  // starts at offset 9, and h 20 adds two characters: 11. The farther h 60 before it leaves no
  // trace.
  TheScript().drag = {At(30, 5), At(60, 5), At(20, 17)};
  TEClick(At(10, 5), false, te);
  EXPECT_EQ((*te)->anchor, 1);
  EXPECT_EQ((*te)->selStart, 1);
  EXPECT_EQ((*te)->selEnd, 11) << "the last position of the drag, on the second line";
  EXPECT_EQ((*te)->activeEnd, 11);
  EXPECT_EQ(TheScript().delays, 4) << "one tick's pause after each pass";
  // Moves the clock past the double-click time, so that the next click sets a caret instead of
  // selecting a word.
  TheScript().tick += 100;
  TEClick(At(10, 5), false, te);
  TheScript().tick += 100;
  TEClick(At(50, 5), true, te);
  EXPECT_EQ((*te)->selStart, 1);
  EXPECT_EQ((*te)->selEnd, 5);
  TheScript().tick += 100;
  // The second line starts at 9 and h 30 adds 3, giving 12. The start stays at 1 from the plain
  // click, not at the end of the previous shift-click.
  TEClick(At(30, 17), true, te);
  EXPECT_EQ((*te)->selStart, 1);
  EXPECT_EQ((*te)->selEnd, 12) << "the anchor stays";
}

TEST_F(TextEditClicks, AClickRightOfASoftWrappedLineLeavesTheCaretAtThatLinesEnd) {
  TEHandle te = Mono("aaa bbb ccc", 75);
  // Seven characters of 10 pixels fit into 75. The blank after "bbb" stays on the first line, so
  // the second starts at 8; the final 11 is the end of the text.
  ASSERT_EQ(Starts(te), (std::vector<int32_t>{0, 8, 11}));
  TEClick(At(150, 5), false, te);
  EXPECT_EQ((*te)->selStart, 8);
  int32_t p[2];
  // Offset 8 is both the end of the first line and the start of the second, so the offset alone
  // cannot place the caret; the click decides. p[0] is h and p[1] is v. Offset 9 has a single
  // place, on the second line.
  TEGetPoint(8, te, p);
  EXPECT_EQ(p[1], 12) << "drawn at the bottom of the first line";
  EXPECT_EQ(p[0], 75) << "at its end, within the destination";
  EXPECT_EQ((*te)->caretV, 12);
  TEGetPoint(9, te, p);
  EXPECT_EQ(p[1], 24);
}

TEST_F(TextEditClicks, HitTestingNeverLandsInsideAUTF8Sequence) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E" "b\r\xE2\x82\xAC";
  TEHandle te = Mono(text);
  std::vector<bool> boundary(text.size() + 1, false);
  // Walks the text character by character to mark where a caret may stand: 0, 1, 3, 6, 10, 11, 12
  // and the end, 15.
  for (int32_t at = 0; at < static_cast<int32_t>(text.size()); at = KivoTENextChar(te, at)) boundary[at] = true;
  boundary[text.size()] = true;
  // The three heights hit the first line, the second and the space below the text; h runs from
  // left of the text to well beyond the five characters of the first line.
  for (int16_t v : {2, 14, 40}) {
    for (int16_t h = -5; h < 80; ++h) {
      const int32_t offset = TEGetOffset(At(h, v), te);
      ASSERT_TRUE(offset >= 0 && offset <= static_cast<int32_t>(text.size()));
      EXPECT_TRUE(boundary[offset]) << "h " << h << " v " << v << " offset " << offset;
    }
  }
  EXPECT_EQ(TEGetOffset(At(24, 2), te), 3) << "nearest boundary: after the second character";
  EXPECT_EQ(TEGetOffset(At(100, 2), te), 11) << "right of a hard line: before its CR";
  EXPECT_EQ(TEGetOffset(At(5, -3), te), 0) << "above the text";
  EXPECT_EQ(TEGetOffset(At(5, 100), te), static_cast<int32_t>(text.size())) << "below the text";
}

TEST_F(TextEditClicks, TheContextualMenuRunsItsChoiceOrFallsBackToAClick) {
  TEHandle te = Mono("abc def");
  TheScript().button = 2;
  TheScript().menuChoice = 5;
  TEClick(At(5, 5), false, te);
  EXPECT_EQ((*te)->selStart, 0);
  EXPECT_EQ((*te)->selEnd, 7) << "select all";
  TheScript().menuChoice = 1;
  // The menu command works on this selection: the click at h 5 must not collapse it first, or
  // nothing would be cut.
  TESetSelect(0, 4, te);
  TEClick(At(5, 5), false, te);
  EXPECT_EQ(Text(te), "def") << "cut";
  EXPECT_EQ(ScrapOf(FourCC("TEXT")), "abc ");
  TheScript().menuChoice = 0;  // no choice: an ordinary click
  TEClick(At(15, 5), false, te);
  EXPECT_EQ((*te)->selStart, 1);
  EXPECT_EQ(KivoContextualEditMenu(nullptr, At(0, 0)), 0) << "the menus layer has not offered the menu yet";
}

TEST_F(TextEditScrap, CopyWritesMacRomanTextUnicodeAndCharacterOffsetStyles) {
  TEHandle te = Mono("\xC3\xA9\xE2\x82\xAC" "x", 200, true);
  // The e-acute takes 2 bytes and the euro sign 3, so 'x' is the byte range 5 to 6. It is the
  // third character, which is why its style starts at 2 in the scrap.
  KivoTESetSelectRange(te, 5, 6);
  const TextStyle bold{0, 1, 0, {0, 0, 0}};
  TESetStyle(doFace, &bold, false, te);
  TESetSelect(0, 6, te);
  TECopy(te);
  EXPECT_EQ(ScrapOf(FourCC("TEXT")), "\x8E\xDBx") << "Mac Roman, not UTF-8";
  EXPECT_EQ(ScrapOf(FourCC("utxt")), Utf16({0x00E9, 0x20AC, 'x'}));
  const std::string styl = ScrapOf(FourCC("styl"));
  ASSERT_EQ(KivoTEScrapCount(styl.data(), static_cast<int32_t>(styl.size())), 2);
  KivoTEScrapElement el{};
  KivoTEReadScrapElement(styl.data(), 1, &el);
  EXPECT_EQ(el.start, 2) << "in characters, not bytes";
  EXPECT_EQ(el.face, 1);
  // An empty selection copies nothing and leaves the scrap.
  TESetSelect(2, 2, te);
  TECopy(te);
  EXPECT_EQ(ScrapOf(FourCC("TEXT")), "\x8E\xDBx");
}

TEST_F(TextEditScrap, PastePrefersUnicodeAndReadsTextAsMacRoman) {
  TEHandle te = Mono("ab");
  KivoGetTEEventHooks().zeroScrap();
  // The two entries differ on purpose, so the pasted text shows which one was read. "u" and the
  // euro sign add 1 + 3 bytes, moving the caret from 1 to 5.
  Put(FourCC("TEXT"), "plain");
  Put(FourCC("utxt"), Utf16({'u', 0x20AC}));
  TESetSelect(1, 1, te);
  TEPaste(te);
  EXPECT_EQ(Text(te), "au\xE2\x82\xAC" "b");
  EXPECT_EQ((*te)->selStart, 5);
  KivoGetTEEventHooks().zeroScrap();
  Put(FourCC("TEXT"), "\x8E!");
  TEPaste(te);
  EXPECT_EQ(Text(te), "au\xE2\x82\xAC\xC3\xA9!b");
  // A one-byte record takes 'TEXT' as it is and ignores 'utxt'.
  TEHandle bytes = Mono("");
  (*bytes)->encoding = 2;
  // The scrap is not cleared, so the 'TEXT' entry from above is still there beside this one.
  Put(FourCC("utxt"), Utf16({'z'}));
  TEPaste(bytes);
  EXPECT_EQ(Text(bytes), "\x8E!");
}

TEST_F(TextEditScrap, AnEmptyScrapLeavesTheSelectionAndPastingStopsAtTheMaximumLength) {
  TEHandle te = Mono("abcd");
  KivoGetTEEventHooks().zeroScrap();
  // Replacing the selection with nothing would leave "ad"; an empty scrap must not delete.
  TESetSelect(1, 3, te);
  TEPaste(te);
  EXPECT_EQ(Text(te), "abcd");
  EXPECT_EQ((*te)->selStart, 1);
  EXPECT_EQ((*te)->selEnd, 3);
  // Room for 4 more bytes: the second euro sign would pass it and is left out whole.
  (*te)->maxLength = 6;
  // Two of the four bytes are selected, so 6 - 2 = 4 bytes are free. The first euro sign takes 3
  // and the second no longer fits. The 'z' would, but pasting ends at the first character that
  // does not.
  Put(FourCC("utxt"), Utf16({0x20AC, 0x20AC, 'z'}));
  TEPaste(te);
  EXPECT_EQ(Text(te), "a\xE2\x82\xAC" "d");
  // No room at all: the selection is kept.
  (*te)->maxLength = 5;
  // Replacing the selected 'a' would free one byte, and the euro sign needs 3. Nothing can be
  // pasted, so the 'a' must not be deleted either.
  TESetSelect(0, 1, te);
  KivoGetTEEventHooks().zeroScrap();
  Put(FourCC("utxt"), Utf16({0x20AC}));
  TEPaste(te);
  EXPECT_EQ(Text(te), "a\xE2\x82\xAC" "d");
  EXPECT_EQ((*te)->selEnd, 1);
}

}  // namespace
