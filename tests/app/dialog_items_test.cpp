// The item operations: texts and numbers with the language's decimal sign, control values, visibility ranges, edit fields enabled and disabled, the wrong kinds of item, and text converted for display.
#include "app/dialog_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/app_utilities.h"
#include "app/dialog_context.h"
#include "tests/app/support/dialog_fixture.h"
#include "tests/support/test_locale.h"

namespace {

// Exercises the item operations on dialog 600, which SetUp opens afresh for each DialogItems test
// and TearDown closes. Most tests write through a setter, then read back through the matching
// getter or straight from the dialog, control or text record. Operations applied to the wrong kind
// of item either refuse silently or leave a message in errors, and the tests pin down which. The
// display text test at the end needs no dialog and works on plain buffers.
constexpr const char* kSource = R"(
DLOG 600 { box 0 0 220 300 proc 5 visible 0 items 600 title "Items" }
DITL 600 {
  button 190 200 210 280 "OK"
  button 190 100 210 180 "Cancel"
  static 10 10 26 290 "Label"
  edit 30 10 46 100 ""
  checkbox 50 10 66 150 "Check"
  radio 70 10 86 150 "One"
  radio 90 10 106 150 "Two"
  radio 110 10 126 150 "Three"
  user 130 10 150 150
  static 150 10 166 150 "a"
  static 166 10 182 150 "b"
  static 182 10 198 150 "c"
}
)";

enum : int16_t { kOK = 1, kLabel = 3, kEdit = 4, kCheck = 5, kRadio1 = 6, kRadio3 = 8, kUser = 9, kLine1 = 10, kLine3 = 12 };

class DialogItems : public AppDialogLayer {
 protected:
  void SetUp() override {
    AppDialogLayer::SetUp();
    Start(kSource);
    d_ = OuvreDialogue(600, kPlacementTiersEcran, false, false, true, &c_);
    ASSERT_NE(d_, nullptr);
  }
  void TearDown() override {
    // TearDown runs even when the assertion in SetUp failed, hence the test for null. The dialog
    // is closed before the base fixture shuts down.
    if (d_) FermeDialogue(&c_);
    AppDialogLayer::TearDown();
  }
  std::string Text(int16_t item) {
    char text[256];
    GetValItem(d_, item, text);
    return text;
  }
  int16_t Type(int16_t item) {
    int16_t type = 0;
    GetDialogItem(d_, item, &type, nullptr, nullptr);
    return type;
  }
  // A member and not a local of SetUp: the open dialog's window keeps a pointer into this context,
  // so it must live until FermeDialogue.
  ContexteDialogue c_{};
  DialogPtr d_ = nullptr;
};

// What a person types reads with either decimal sign, whatever the process
// locale (under French, "0.8" once read as 0).
TEST_F(DialogItems, RealNumbersReadEitherDecimalSign) {
  struct Case {
    const char* text;
    float value;
  } cases[] = {{"3,5", 3.5f},   {"3.5", 3.5f},   {"-0,25", -0.25f}, {"12", 12.0f}, {"0.8", 0.8f},
               {"0,75", 0.75f}, {"1,4227049", 1.4227049f}, {"", kReelSansValeur}, {".", kReelSansValeur}};
  for (const char* locale : {"C", kCommaLocale}) {
    ScopedLocale scoped(locale);
    // Fatal, since without the comma locale the cases would run under another one and prove
    // nothing.
    ASSERT_TRUE(scoped.ok());
    for (const Case& k : cases) {
      SetTexteItem(d_, kEdit, k.text);
      // Exact comparison also works for the marker, because minus infinity equals itself; a NaN
      // marker would fail here.
      EXPECT_EQ(GetReelItem(d_, kEdit), k.value) << k.text << " under " << locale;
    }
  }
  EXPECT_TRUE(std::isinf(kReelSansValeur) && kReelSansValeur < 0) << "the marker is minus infinity as a float";
  EXPECT_EQ(GetReelItem(d_, kUser), 0.0f) << "a user item has no text";
  // The user item gives a plain 0 plus one message, unlike an empty edit field, which gives the
  // marker. A single entry also shows that none of the readings above reported anything.
  EXPECT_EQ(errors, std::vector<std::string>{"GetValItem"});
}

// The interface language alone decides the decimal sign shown, whatever the
// process locale (under French, English once showed "0,75").
TEST_F(DialogItems, RealNumbersAreWrittenWithTheLanguagesDecimalSign) {
  struct Case {
    int16_t language;
    float value;
    const char* text;
  } cases[] = {{kLangueFrancais, 0.5f, "0,5"},     {kLangueAnglais, 0.5f, "0.5"},  {kLangueAllemand, 2.25f, "2,25"},
               {kLangueFrancais, 3.0f, "3"},       {kLangueFrancais, 0.75f, "0,75"}, {kLangueAnglais, 0.75f, "0.75"},
               {kLangueAnglais, 1.4227049f, "1.4227"}, {kLangueAnglais, 1e-7f, "1e-07"}};
  for (const char* locale : {"C", kCommaLocale}) {
    ScopedLocale scoped(locale);
    ASSERT_TRUE(scoped.ok());
    for (const Case& k : cases) {
      // Must be set before SetReelItem, which picks the decimal sign while it writes the text.
      LangueInterface = k.language;
      SetReelItem(d_, kEdit, k.value);
      EXPECT_EQ(Text(kEdit), k.text) << k.language << " under " << locale;
      // ReadInC expects a point, so "0,75" becomes "0.75" first. The expected number comes from
      // the text shown and not from k.value, because writing drops digits: 1.4227049 is shown as
      // "1.4227" and cannot be read back in full.
      std::string shown = k.text;
      std::replace(shown.begin(), shown.end(), ',', '.');
      EXPECT_EQ(GetReelItem(d_, kEdit), ReadInC(shown.c_str()))
          << "read back in language " << k.language << " under " << locale;
    }
  }
}

TEST_F(DialogItems, ShortNumbersAndTexts) {
  SetShortItem(d_, kEdit, -123);
  EXPECT_EQ(Text(kEdit), "-123");
  EXPECT_EQ(GetShortItem(d_, kEdit), -123);
  // Whole numbers have no marker for a missing value: an empty field and a typed 0 both read as 0,
  // unlike with GetReelItem.
  for (const char* notANumber : {"", "abc"}) {
    SetTexteItem(d_, kEdit, notANumber);
    EXPECT_EQ(GetShortItem(d_, kEdit), 0) << notANumber;
  }
  // A text item keeps at most 254 characters; a control item takes it as its title.
  EXPECT_EQ(SetTexteItem(d_, kLabel, std::string(300, 'x').c_str()), 1);
  EXPECT_EQ(Text(kLabel), std::string(254, 'x'));
  SetTexteItem(d_, kCheck, "Shown");
  EXPECT_EQ(Text(kCheck), "Shown");
  // The lines scroll up and the new text goes last.
  DecaleTextesItems(d_, kLine1, static_cast<int16_t>(kLine3 + 1), "d");
  // The range is given as 10 to 13, its end being one past the last line. So a, b, c becomes b, c,
  // d and the oldest text is lost.
  EXPECT_EQ(Text(kLine1), "b");
  EXPECT_EQ(Text(kLine1 + 1), "c");
  EXPECT_EQ(Text(kLine3), "d");
  EXPECT_TRUE(errors.empty());
}

TEST_F(DialogItems, ControlValues) {
  EXPECT_TRUE(SetValeurControle(d_, kCheck, 1));
  EXPECT_EQ(GetValeurControle(d_, kCheck), 1);
  BasculeControle(d_, kCheck);
  EXPECT_EQ(GetValeurControle(d_, kCheck), 0);
  // The arguments are the first radio, the last one and the one to select: 6, 8 and 7 give the
  // values 0, 1, 0. Unlike the end of a text range, the last radio is named itself.
  SelectionneRadio(d_, kRadio1, kRadio3, static_cast<int16_t>(kRadio1 + 1));
  EXPECT_EQ(GetValeurControle(d_, kRadio1), 0);
  EXPECT_EQ(GetValeurControle(d_, kRadio1 + 1), 1);
  EXPECT_EQ(GetValeurControle(d_, kRadio3), 0);
  // Other kinds of item quietly refuse.
  EXPECT_FALSE(SetValeurControle(d_, kLabel, 1));
  EXPECT_EQ(GetValeurControle(d_, kLabel), 0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(DialogItems, VisibilityOfListsAndRanges) {
  // One character per item, item 1 first, so a whole state compares as a single string. A change
  // in the number of items would also show, as the expected strings have 12 characters.
  const auto visible = [&] {
    std::string s;
    for (int16_t i = 1; i <= CountDITL(d_); ++i) s += ItemVisible(d_, i) ? '1' : '0';
    return s;
  };
  const std::string all(12, '1');
  SetItemsVisibles(d_, false, -1);
  EXPECT_EQ(visible(), all) << "an empty list changes nothing";
  SetPlageItemsVisibles(d_, false, 5, 5);
  EXPECT_EQ(visible(), all) << "an empty range changes nothing";
  // Hides 3 and 5 only; the 6 after the -1 is not reached. Each list needs a negative number to
  // end it.
  SetItemsVisibles(d_, false, 3, 5, -1, 6);
  EXPECT_EQ(visible(), "110101111111") << "the list ends at the first negative number";
  // Hides 10 and 11 and leaves 12, so the string gains two zeros while 3 and 5 stay hidden from
  // the call before.
  SetPlageItemsVisibles(d_, false, 10, 12);
  EXPECT_EQ(visible(), "110101111001") << "the last of the range is not part of it";
  SetItemsVisibles(d_, true, 3, 5, 10, 11, -1);
  EXPECT_EQ(visible(), all);
}

TEST_F(DialogItems, EditFieldsTurnIntoStaticTextAndBack) {
  ASSERT_EQ(Type(kEdit), kEditTextDialogItem);
  ActiveItem(d_, kEdit, false);
  EXPECT_EQ(Type(kEdit), kStaticTextDialogItem);
  // A disabled edit field still counts as active, because it has become ordinary static text. Its
  // type, and not ItemActif, tells the two states apart.
  EXPECT_TRUE(ItemActif(d_, kEdit));
  ActiveItem(d_, kEdit, true);
  EXPECT_EQ(Type(kEdit), kEditTextDialogItem);
  // Controls keep their kind and are dimmed.
  ActiveItem(d_, kCheck, false);
  // A control keeps its type number with the disable bit added, so comparing with the bare kind
  // fails while it is disabled.
  EXPECT_EQ(Type(kCheck), kCheckBoxDialogItem | kItemDisableBit);
  EXPECT_FALSE(ItemActif(d_, kCheck));
  EXPECT_EQ(GetControlHilite(ControleDeItem(d_, kCheck)), 255);
  ActiveItem(d_, kCheck, true);
  EXPECT_EQ(Type(kCheck), kCheckBoxDialogItem);
  EXPECT_EQ(GetControlHilite(ControleDeItem(d_, kCheck)), 0);
}

TEST_F(DialogItems, TheWholeTextOfAnEditItemIsSelected) {
  SetTexteItem(d_, kEdit, "hello");
  SelectionneTexteItem(d_, kEdit);
  // The record holds the item number itself here, not the number less one as in the classic Dialog
  // Manager.
  EXPECT_EQ(d_->editField, kEdit);
  ASSERT_NE(d_->textH, nullptr);
  EXPECT_EQ((*d_->textH)->selStart, 0);
  EXPECT_EQ((*d_->textH)->selEnd, 5);
  SelectionneTexteItem(nullptr, kEdit);  // no dialog: nothing
}

TEST_F(DialogItems, TheSizeBoxIsDrawnAtTheItemsCorner) {
  KivoPort* port = &d_->window.port;
  KivoPort* avant = qd.thePort;
  SetPort(port);
  Rect boite{};
  GetRectItem(d_, kUser, &boite);
  // Called before contentBase is read, as the lambdas below compute addresses from it.
  KivoResizePortBuffer(port);
  ASSERT_NE(port->contentBase, nullptr);
  // Copies 15 rows of 15 pixels at 4 bytes each, 900 bytes in all, from the item's top-left.
  const auto coin = [&] {
    std::string octets;
    for (int y = boite.top; y < boite.top + 15; ++y)
      octets.append(reinterpret_cast<const char*>(port->contentBase + y * port->rowStride + boite.left * 4), 15 * 4);
    return octets;
  };
  // Samples 30 pixels of row 148, from column 120. The item spans rows 130 to 150 and columns 10
  // to 150, so the strip lies clear of the 15 by 15 corner.
  const auto ailleurs = [&] {
    return std::string(reinterpret_cast<const char*>(port->contentBase + (boite.bottom - 2) * port->rowStride +
                                                     (boite.right - 30) * 4),
                       30 * 4);
  };
  // Both samples must be taken before the drawing; they are what the later comparisons rest on.
  const std::string vide = coin(), loin = ailleurs();
  DessineGrowBox(d_, kUser);
  EXPECT_NE(coin(), vide) << "the box is drawn at the item's top-left";
  EXPECT_EQ(ailleurs(), loin) << "and nowhere else in the item";
  SetPort(avant);
}

int gDraws = 0;
void CountDraw(WindowPtr, int16_t) { ++gDraws; }

TEST_F(DialogItems, UserItemsDrawThroughTheirProcedure) {
  // The counter is global because the item procedure is a plain function pointer, so it is reset
  // before counting.
  gDraws = 0;
  DefAfficheItem(d_, kUser, CountDraw);
  RedessineItem(d_, kUser);
  EXPECT_EQ(gDraws, 1);
  EXPECT_EQ(Type(kUser), kUserDialogItem) << "the item keeps its type";
  DefAfficheItem(d_, kLabel, CountDraw);
  // A static text is refused with a message that ends in the item's number, 3 for kLabel.
  EXPECT_EQ(errors, std::vector<std::string>{"DefAfficheItem err Item 3"});
}

TEST_F(DialogItems, BoxesMoveTheirControls) {
  const Rect r{60, 160, 76, 280};
  SetRectItem(d_, kCheck, &r);
  Rect got;
  GetRectItem(d_, kCheck, &got);
  EXPECT_TRUE(EqualRect(&got, &r));
  // The box is held twice, in the item list and in the control; if only one moved, drawing and
  // clicks would disagree.
  GetControlBounds(ControleDeItem(d_, kCheck), &got);
  EXPECT_TRUE(EqualRect(&got, &r));
  ControlHandle bar = CarboniseSetNewControl(d_, kUser, 3, 0, 10);
  ASSERT_NE(bar, nullptr);
  // The new control takes over the user item, so GetValeurControle then works on item 9 and
  // returns the starting value 3.
  EXPECT_EQ(ControleDeItem(d_, kUser), bar);
  EXPECT_EQ(GetValeurControle(d_, kUser), 3);
  EXPECT_EQ(GetControlReference(bar), FourCC("Scro"));
}

TEST(DisplayText, MacRomanBytesBecomeUTF8WithinTheBuffer) {
  struct Case {
    const char* what;
    // The letter e is written \x65 after another escape because a hexadecimal escape takes in
    // every hex digit that follows, and e is one.
    std::string in;
    int32_t size;
    std::string out;
  } cases[] = {
      {"ASCII is kept", "File a%b", 64, "File a%b"},
      {"UTF-8 is kept", "Port\xC3\xA9\x65", 64, "Port\xC3\xA9\x65"},
      {"Mac Roman e acute", "Port\x8E\x65", 64, "Port\xC3\xA9\x65"},
      {"the result is cut on a character", "\x8E\x8E\x8E", 6, "\xC3\xA9\xC3\xA9"},
  };
  for (const Case& k : cases) {
    std::vector<char> buffer(static_cast<size_t>(k.size), 0);
    // Conversion happens in place, so the buffer has the full size under test and the copy
    // includes the final zero. In the cut case three accented letters would need 6 bytes plus the
    // zero, 7 in a buffer of 6; two take 4 plus the zero.
    std::memcpy(buffer.data(), k.in.c_str(), k.in.size() + 1);
    EXPECT_EQ(std::string(ConvertitChaineAffichage(buffer.data(), k.size)), k.out) << k.what;
  }
  // A full buffer of bytes that each take three in UTF-8 stays inside it.
  std::vector<char> full(1024, static_cast<char>(0xA5));
  // Leaves 1023 bullets, which would need 3069 bytes in UTF-8. At most 341 of them, exactly 1023
  // bytes, fit before the final zero.
  full[1023] = 0;
  const std::string converted = ConvertitChaineAffichage(full.data(), 1024);
  EXPECT_LE(converted.size(), 1023u);
  EXPECT_EQ(converted.substr(0, 3), "\xE2\x80\xA2");
}

}  // namespace
