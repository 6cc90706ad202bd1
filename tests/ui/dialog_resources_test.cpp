// The dialog resources: 'DLOG', 'DITL', 'CNTL', 'ALRT', 'dctb' and 'dftb' read from compiled sources and from cut or damaged bytes, item controls, and the placement of dialog rectangles.
#include "toolkit/ui/dialog_resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/ui/support/open_resources.h"
#include "tests/ui/support/window_fixture.h"
#include "tools/resource_source.h"
#include "toolkit/base/memory.h"
#include "toolkit/ui/screens.h"

namespace {

// Copies by handle size, so zero bytes inside the resource are kept, and releases the handle
// before returning. A resource that cannot be found gives an empty string, which then fails the
// caller's parse or count check instead of a null handle being read here.
std::string Bytes(ResType type, int16_t id) {
  Handle h = GetResource(type, id);
  if (!h) return {};
  std::string s(*h, static_cast<size_t>(GetHandleSize(h)));
  ReleaseResource(h);
  return s;
}

// The pointer reaches into the string's own buffer, so the string must stay alive and unchanged
// while a parser reads through it. That is why the tests keep their bytes in named strings.
const uint8_t* U8(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
int32_t Size(const std::string& s) { return static_cast<int32_t>(s.size()); }

// The test dialog: OK, Cancel, a static text with parameters and an edit field.
constexpr const char* kSource = R"(
DLOG 200 { box 40 40 160 340 proc 5 visible 1 goAway 0 refCon 7 items 200 title "Go to page" position 0x300A }
DLOG 201 { box 0 0 100 200 items 201 title "abc" }
DITL 200 {
  button 90 230 110 290 "OK"
  button 90 150 110 210 "Cancel"
  static disabled 10 10 30 290 "Page ^0 of ^1"
  edit 40 10 56 100 "1"
}
DITL 201 { }
DITL 202 {
  static 0 0 10 10 "odd"
  control 0 0 20 20 300
  control 0 0 20 20 301
  icon 0 0 32 32 128
  icon 0 0 32 32 129
  picture 0 0 50 50 400
  user 5 5 6 6
  checkbox 1 1 2 2 "c"
  radio disabled 1 1 2 2 "r"
}
data 'CNTL' 300 { word 1 word 2 word 3 word 4 word 5 word 0 word 9 word 0 word 80 long 42 pstring "Scroll" }
cicn 128 { colour "x 000000" row "xx" row "xx" }
ALRT 300 { box 10 20 110 320 items 200 stages 0x8000 }
ALRT 301 { box 10 20 110 320 items 200 stages 0x7FFF position 0x300A }
dctb 200 { entry 0 65535 65535 65000 entry 1 0 0 0 }
dctb 201 { entry 0 65535 64999 65535 }
dftb 200 { skip font 1 3 12 1 0 0 0 0 65535 65535 65535 "Sans" skip }
)";

// A new fixture is made for each test, so the source is compiled again every time and a test does
// not depend on what an earlier one did with the resources.
class DialogResources : public ::testing::Test {
 protected:
  // The resource file has to be open before the source is compiled. Both checks are assertions, so
  // a failure here skips the test body, and the compiler's own message is printed with it.
  void SetUp() override {
    ASSERT_GE(resources_.file(), 0);
    std::string error;
    ASSERT_GT(CompileResourceSource(kSource, "dialogs.r", &error), 0) << error;
  }
  OpenResources resources_{{}};
};

TEST_F(DialogResources, DialogTemplateReadsEveryField) {
  const std::string bytes = Bytes(FourCC("DLOG"), 200);
  KivoDialogTemplate d;
  ASSERT_TRUE(KivoParseDLOG(U8(bytes), Size(bytes), &d));
  // The source writes a box as top, left, bottom, right, so 40 40 160 340 is 120 high and 300
  // wide.
  EXPECT_EQ(d.bounds.top, 40);
  EXPECT_EQ(d.bounds.left, 40);
  EXPECT_EQ(d.bounds.bottom, 160);
  EXPECT_EQ(d.bounds.right, 340);
  EXPECT_EQ(d.procID, 5);
  EXPECT_EQ(d.visible, 1);
  EXPECT_EQ(d.goAway, 0);
  EXPECT_EQ(d.refCon, 7);
  EXPECT_EQ(d.itemsID, 200);
  EXPECT_STREQ(d.title, "Go to page");
  // The flag is needed beside the code because 0 is itself a code that places a window, so a zero
  // code alone could not mean that none was given.
  EXPECT_EQ(d.hasPosition, 1);
  EXPECT_EQ(d.positionCode, 0x300A);

  const std::string plain = Bytes(FourCC("DLOG"), 201);
  // The same structure is used again on purpose: it still holds hasPosition 1 from the first
  // template, so the parser has to clear the flag and not just leave it alone.
  ASSERT_TRUE(KivoParseDLOG(U8(plain), Size(plain), &d));
  EXPECT_EQ(d.hasPosition, 0) << "no bytes after the title";
  // A lone byte after the title is half a code: none.
  const std::string oneMore = plain + '\x30';
  ASSERT_TRUE(KivoParseDLOG(U8(oneMore), Size(oneMore), &d));
  EXPECT_EQ(d.hasPosition, 0);
  // Every shorter cut is refused.
  for (size_t n = 0; n < plain.size(); ++n) EXPECT_FALSE(KivoParseDLOG(U8(plain), static_cast<int32_t>(n), &d)) << n;
}

TEST_F(DialogResources, ItemListsReadTheirItemsAndStopAtTheEnd) {
  const std::string bytes = Bytes(FourCC("DITL"), 200);
  const auto items = KivoParseDITL(U8(bytes), Size(bytes));
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].type, kButtonDialogItem);
  EXPECT_STREQ(reinterpret_cast<const char*>(items[0].data), "OK");
  EXPECT_EQ(items[0].box.left, 230);
  // The disable bit shares the type byte with the kind, so code that compares kinds has to mask it
  // off first.
  EXPECT_EQ(items[2].type, kStaticTextDialogItem | kItemDisableBit);
  EXPECT_STREQ(reinterpret_cast<const char*>(items[2].data), "Page ^0 of ^1");
  EXPECT_EQ(items[3].type, kEditTextDialogItem);
  EXPECT_EQ(items[3].box.bottom, 56);

  // An empty list is written with the count word -1, and reads as no items.
  const std::string empty = Bytes(FourCC("DITL"), 201);
  EXPECT_EQ(empty, std::string("\xFF\xFF", 2));
  EXPECT_TRUE(KivoParseDITL(U8(empty), Size(empty)).empty());

  // A count larger than the items: the list ends with the data.
  std::string more = bytes;
  // The count word is big-endian and holds the number of items less one, so a low byte of 50
  // announces 51 items where the bytes hold four.
  more[1] = 50;
  EXPECT_EQ(KivoParseDITL(U8(more), Size(more)).size(), 4u);
  // Every cut keeps the whole items before it and never reads past it.
  for (size_t n = 0; n <= bytes.size(); ++n) {
    // The cut is copied to its own string, so a read past its end would leave that buffer instead
    // of quietly finding the rest of the full list.
    const std::string cut = bytes.substr(0, n);
    const auto some = KivoParseDITL(U8(cut), Size(cut));
    EXPECT_LE(some.size(), 4u);
    // Items that survive the cut must be the same leading ones as in the full list, so a half-read
    // item may not show up with a wrong type.
    for (size_t i = 0; i < some.size(); ++i) EXPECT_EQ(some[i].type, items[i].type) << n;
  }
}

TEST_F(DialogResources, OddDataLengthsArePaddedToEven) {
  const std::string bytes = Bytes(FourCC("DITL"), 202);
  // "odd" (3 bytes) is followed by its pad byte: the next item starts at 2 + 14 + 4.
  EXPECT_EQ(static_cast<uint8_t>(bytes[2 + 13]), 3);
  // An item is 14 bytes before its data: 4 reserved, 8 for the box, then the type and the length.
  // Item 0 takes 14 + 3 + 1 = 18 bytes after the count word, so item 1 starts at byte 20 and its
  // type is at byte 32.
  EXPECT_EQ(static_cast<uint8_t>(bytes[2 + 18 + 12]), kResourceCtrlDialogItem);
  const auto items = KivoParseDITL(U8(bytes), Size(bytes));
  ASSERT_EQ(items.size(), 9u);
  EXPECT_STREQ(reinterpret_cast<const char*>(items[0].data), "odd");
  // For controls, icons and pictures the item's data is a resource number and not text, so it is
  // read into resourceID.
  EXPECT_EQ(items[1].resourceID, 300);
  EXPECT_EQ(items[5].resourceID, 400);
  // The last item's pad byte may be missing.
  const std::string cut = bytes.substr(0, bytes.size() - 1);
  // The last item is "r", one byte of text and one of padding, so this cut removes only the
  // padding and the item still counts as whole.
  EXPECT_EQ(KivoParseDITL(U8(cut), Size(cut)).size(), 9u);
}

TEST_F(DialogResources, EachItemKindGetsItsControl) {
  const std::string bytes = Bytes(FourCC("DITL"), 202);
  const auto items = KivoParseDITL(U8(bytes), Size(bytes));
  ASSERT_EQ(items.size(), 9u);
  // What each item of 'DITL' 202 should turn into. Icon 128 has a 'cicn' in the source and becomes
  // the colour kind, 321, while 129 has none and falls back to the plain kind, 320. The disable
  // bit of the radio button must carry over into the type.
  struct Row {
    size_t item;
    int16_t procID;
    uint8_t type;
    OSType tag;
    const char* title;
    int16_t maximum;
  } rows[] = {
      {0, 288, kStaticTextDialogItem, FourCC("text"), "", 0},
      {1, 80, kResourceCtrlDialogItem, 0, "Scroll", 9},
      // 'CNTL' 301 is missing: a user item, not the previous item's values.
      {2, 1000, kUserDialogItem, 0, "", 0},
      {3, 321, kIconDialogItem | 2, FourCC("cicn"), "", 0},
      {4, 320, kIconDialogItem, FourCC("icon"), "", 0},
      {5, 304, kPictureDialogItem, FourCC("pict"), "", 0},
      {6, 1000, kUserDialogItem, 0, "", 0},
      {7, 369, kCheckBoxDialogItem, 0, "c", 1},
      {8, 370, kRadioButtonDialogItem | kItemDisableBit, 0, "r", 1},
  };
  for (const Row& row : rows) {
    KivoItemControlSpec spec;
    // The lookup is passed in as a function, and the items that name a resource depend on what it
    // finds. The result goes into a new spec on each pass, so values cannot carry over from the
    // row before.
    KivoItemControlFor(&items[row.item], KivoFindItemResource, &spec);
    EXPECT_EQ(spec.procID, row.procID) << row.item;
    EXPECT_EQ(spec.type, row.type) << row.item;
    EXPECT_EQ(spec.dataTag, row.tag) << row.item;
    EXPECT_STREQ(spec.title, row.title) << row.item;
    EXPECT_EQ(spec.maximum, row.maximum) << row.item;
  }
  KivoItemControlSpec control;
  KivoItemControlFor(&items[1], KivoFindItemResource, &control);
  // The item's box in the list is 0 0 20 20, while the template starts with the words 1 2 3 4; the
  // template's box wins.
  EXPECT_EQ(control.bounds.top, 1) << "a 'CNTL' brings its own box";
  EXPECT_EQ(control.bounds.right, 4);
  EXPECT_EQ(control.value, 5);
  EXPECT_EQ(control.minimum, 0);
  EXPECT_EQ(control.refCon, 42);
  // A missing 'CNTL' right after a found one takes nothing from it.
  KivoItemControlSpec missing;
  KivoItemControlFor(&items[2], KivoFindItemResource, &missing);
  EXPECT_EQ(missing.refCon, 0);
  EXPECT_EQ(missing.value, 0);
  // With no template to supply a box, the item's own one from the list is kept, so its right edge
  // is 20.
  EXPECT_EQ(missing.bounds.right, 20);

  const std::string ok = Bytes(FourCC("DITL"), 200);
  KivoItemControlSpec button;
  // The parsed list is a temporary that ends with this statement, so the item pointer is good only
  // during the call, and the title checked below must not depend on that item.
  KivoItemControlFor(&KivoParseDITL(U8(ok), Size(ok))[0], KivoFindItemResource, &button);
  EXPECT_EQ(button.procID, 368);
  EXPECT_STREQ(button.title, "OK");
  // A push button has no on and off state, so its maximum stays 0, where the check box and the
  // radio button above get 1.
  EXPECT_EQ(button.maximum, 0);
}

TEST_F(DialogResources, ControlTemplatesRefuseEveryCut) {
  const std::string bytes = Bytes(FourCC("CNTL"), 300);
  KivoControlTemplate c;
  ASSERT_TRUE(KivoParseControlTemplate(U8(bytes), Size(bytes), &c));
  EXPECT_EQ(c.procID, 80);
  EXPECT_STREQ(c.title, "Scroll");
  // The buffer stays whole and only the length shrinks, so the parser must go by the length it is
  // given. The title comes last, so losing even its final letter refuses the template.
  for (size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(KivoParseControlTemplate(U8(bytes), static_cast<int32_t>(n), &c)) << n;
}

TEST_F(DialogResources, AlertTemplatesUnpackTheirStages) {
  const std::string first = Bytes(FourCC("ALRT"), 300);
  KivoAlertTemplate a;
  ASSERT_TRUE(KivoParseALRT(U8(first), Size(first), &a));
  EXPECT_EQ(a.itemsID, 200);
  EXPECT_EQ(a.bounds.right, 320);
  EXPECT_EQ(a.stages[0], 1);
  // The default item is the first stage's top bit plus one: 0x8000 has that bit set and gives 2,
  // while 0x7FFF below has it clear and gives 1.
  EXPECT_EQ(KivoAlertDefaultItem(&a), 2);
  EXPECT_EQ(a.hasPosition, 0);

  const std::string second = Bytes(FourCC("ALRT"), 301);
  ASSERT_TRUE(KivoParseALRT(U8(second), Size(second), &a));
  // 0x7FFF: 0 | 1 | 11 | 1 | 1 | 11 | ...
  const uint8_t expected[12] = {0, 1, 3, 1, 1, 3, 1, 1, 3, 1, 1, 3};
  // Each stage is four bits unpacked to three bytes of one, one and two bits, so the four stages
  // fill twelve bytes.
  EXPECT_EQ(std::memcmp(a.stages, expected, 12), 0);
  EXPECT_EQ(KivoAlertDefaultItem(&a), 1);
  EXPECT_EQ(a.hasPosition, 1);
  EXPECT_EQ(a.positionCode, 0x300A);
  // 13 bytes hold half a position code: none is read.
  ASSERT_TRUE(KivoParseALRT(U8(second), 13, &a));
  // The flag was 1 after the parse before, so this also shows that it is cleared when no code can
  // be read.
  EXPECT_EQ(a.hasPosition, 0);
  // The box, the item list number and the stages take 8 + 2 + 2 = 12 bytes, the least that makes a
  // template.
  for (int32_t n = 0; n < 12; ++n) EXPECT_FALSE(KivoParseALRT(U8(second), n, &a)) << n;
}

TEST_F(DialogResources, DialogColourTablesGreyTheirWhites) {
  RGBColor c{};
  const std::string white = Bytes(FourCC("dctb"), 200);
  ASSERT_TRUE(KivoParseDctbColour(U8(white), Size(white), &c));
  // All three channels are at least 65000, so the colour counts as white and becomes one even
  // grey, although blue was a little lower than the others.
  EXPECT_EQ(c.red, 0xC000);
  EXPECT_EQ(c.green, 0xC000);
  EXPECT_EQ(c.blue, 0xC000);
  const std::string kept = Bytes(FourCC("dctb"), 201);
  ASSERT_TRUE(KivoParseDctbColour(U8(kept), Size(kept), &c));
  EXPECT_EQ(c.red, 65535);
  // Green is one below 65000, which is enough for the whole colour to be kept as it was written.
  EXPECT_EQ(c.green, 64999);
  EXPECT_EQ(c.blue, 65535);
  // One entry is the least that gives a colour: 8 bytes of table header and 8 for the entry make
  // 16.
  for (int32_t n = 0; n < 16; ++n) EXPECT_FALSE(KivoParseDctbColour(U8(kept), n, &c)) << n;
}

TEST_F(DialogResources, DialogFontTablesReadTheirEntries) {
  const std::string bytes = Bytes(FourCC("dftb"), 200);
  const auto entries = KivoParseDftb(U8(bytes), Size(bytes));
  // The skip entries are counted too and read as type 0, so an entry's place in the list stays the
  // same as in the source.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].type, 0);
  EXPECT_EQ(entries[1].type, 1);
  EXPECT_EQ(entries[1].flags, 1);
  EXPECT_EQ(entries[1].fontID, 3);
  EXPECT_EQ(entries[1].fontSize, 12);
  EXPECT_EQ(entries[1].fontStyle, 1);
  EXPECT_EQ(entries[1].backColour.green, 65535);
  EXPECT_STREQ(entries[1].fontName, "Sans");
  EXPECT_EQ(entries[2].type, 0);
  for (size_t n = 0; n < bytes.size(); ++n) {
    const std::string cut = bytes.substr(0, n);
    EXPECT_LE(KivoParseDftb(U8(cut), Size(cut)).size(), 3u);
  }
  // A damaged count word cannot make more entries than the bytes hold.
  std::string damaged = bytes;
  // This is the high byte of the count word, so the table now claims over 32,000 entries; the
  // parser has to stop where the bytes do.
  damaged[2] = 0x7F;
  EXPECT_EQ(KivoParseDftb(U8(damaged), Size(damaged)).size(), 3u);
}

class DialogPlacement : public WindowLayer {};

TEST_F(DialogPlacement, PositionCodesPlaceOnTheMainScreen) {
  const Rect screen = KivoMainScreenBounds();
  const int16_t bar = KivoGetMenuBarHeight();
  // Centring uses only the height under the menu bar. With 600 free, a third down puts the middle
  // of a 101 high box at 200, so its top is 200 - 50 = 150 below the bar.
  const int16_t baseHeight = static_cast<int16_t>(screen.bottom - screen.top - bar);
  struct Case {
    const char* what;
    uint16_t code;
    int16_t left, top;
  } cases[] = {
      {"centred a third down", 0x300A, static_cast<int16_t>((screen.right - 301) / 2),
       static_cast<int16_t>(bar + baseHeight / 3 - 101 / 2)},
      {"centred", 0x0000, static_cast<int16_t>((screen.right - 301) / 2),
       static_cast<int16_t>(bar + (baseHeight - 101) / 2)},
      {"centred (code 1)", 0x0800, static_cast<int16_t>((screen.right - 301) / 2),
       static_cast<int16_t>(bar + (baseHeight - 101) / 2)},
      {"corner", 0x1800, 0, bar},
  };
  for (const Case& c : cases) {
    // The size is odd in both directions, so the halves have to round down just as in the expected
    // values, and the size must survive the move.
    Rect r{500, 700, 601, 1001};  // 301 x 101, anywhere
    KivoPlaceWindowRect(1, &r, c.code);
    EXPECT_EQ(r.left, c.left) << c.what;
    EXPECT_EQ(r.top, c.top) << c.what;
    EXPECT_EQ(r.right - r.left, 301) << c.what;
    EXPECT_EQ(r.bottom - r.top, 101) << c.what;
  }
  // Larger than the screen: kept inside on the right and bottom.
  Rect huge{0, 0, static_cast<int16_t>(screen.bottom + 10), 100};
  // The corner code would put the top just under the menu bar and leave the bottom off the screen,
  // so the box has to be moved up again.
  KivoPlaceWindowRect(1, &huge, 0x1800);
  EXPECT_EQ(huge.bottom, screen.bottom);
}

TEST_F(DialogPlacement, CodeEightThousandCentresOnTheFrontWindow) {
  WindowPtr w = Make(0, true, Rect{100, 200, 400, 800});
  Rect content;
  // The expected place is worked out from the content rectangle the window reports, so the width
  // of its frame does not matter to the test.
  KivoGetWindowContentRect(w, &content);
  Rect r{0, 0, 100, 200};
  KivoPlaceWindowRect(1, &r, 0x8000);
  // For a content 600 wide and a box 200 wide, the left edge goes (600 - 200) / 2 = 200 in from
  // the content's left.
  EXPECT_EQ(r.left, content.left + (content.right - content.left - 200) / 2);
  EXPECT_EQ(r.top, content.top + (content.bottom - content.top - 100) / 2);
}

TEST_F(DialogPlacement, ARequestPlacesOnceInTheParent) {
  WindowPtr parent = Make(0, true, Rect{100, 200, 400, 800});
  Rect content;
  KivoGetWindowContentRect(parent, &content);
  KivoSetDialogPlacement(parent, 1, 0);  // right, top
  Rect r{0, 0, 100, 200};
  // Code 0 by itself centres on the screen; the waiting request takes precedence over it and puts
  // the box at the parent's top right.
  KivoPlaceWindowRect(2, &r, 0);  // a plain dialog frame
  EXPECT_LE(r.right, content.right);
  // The margins leave room for the dialog's frame and title, so the box need only be near the
  // corner and inside the content.
  EXPECT_GE(r.right, content.right - 20);
  EXPECT_GE(r.top, content.top);
  EXPECT_LE(r.top, content.top + 40);
  // The request is used up: the next placement is on the screen again.
  Rect again{0, 0, 100, 200};
  KivoPlaceWindowRect(1, &again, 0x1800);
  EXPECT_EQ(again.left, 0);
  // Centred both ways.
  KivoSetDialogPlacement(parent, 2, 2);
  Rect centred{0, 0, 100, 200};
  KivoPlaceWindowRect(2, &centred, 0);
  // Two pixels of slack cover halves that round down and a frame that is not the same on both
  // sides.
  EXPECT_NEAR((centred.left + centred.right) / 2, (content.left + content.right) / 2, 2);
  EXPECT_NEAR((centred.top + centred.bottom) / 2, (content.top + content.bottom) / 2, 2);
}

}  // namespace
