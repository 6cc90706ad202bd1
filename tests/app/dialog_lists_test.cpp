// Lists inside dialogs: rows made up to a cell, texts and numbers read back, selection, clicks, the full list's message and the alternating row colours.
#include "app/dialog_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/dialog_context.h"
#include "tests/app/support/dialog_fixture.h"
#include "toolkit/base/memory.h"

namespace {

// Rectangles here read top, left, bottom, right, so the user item spans 10 to 170 down and 10 to
// 200 across. The coordinates expected below are worked out from these numbers.
constexpr const char* kSource = R"(
DLOG 700 { box 0 0 220 300 proc 5 visible 0 items 700 title "List" }
DITL 700 {
  button 190 200 210 280 "OK"
  user 10 10 170 200
}
)";
// Dialog items count from 1 in the order of the DITL, so the user item must stay second in the
// source.
constexpr int16_t kListItem = 2;

class DialogLists : public AppDialogLayer {
 protected:
  void SetUp() override {
    AppDialogLayer::SetUp();
    Start(kSource);
    d_ = OuvreDialogue(700, kPlacementTiersEcran, false, false, true, &c_);
    ASSERT_NE(d_, nullptr);
    ShowWindow(&d_->window);
    list_ = CreeListeItem(d_, kListItem, nullptr, nullptr, nullptr, nullptr, false);
    ASSERT_NE(list_, nullptr);
  }
  // The list goes before its dialog, because its scroll bar lives in the dialog's window. The
  // check on d_ covers a SetUp that stopped before a dialog was opened.
  void TearDown() override {
    DisposeListeItem(&list_);
    if (d_) FermeDialogue(&c_);
    AppDialogLayer::TearDown();
  }
  // The buffer takes 254 bytes and the terminator, the longest text a cell gives back. Inside the
  // class this method hides the toolkit's type, hence ::Cell.
  std::string Cell(int16_t row) {
    char text[255];
    GetCelluleTexte(list_, ::Cell{row, 0}, text);
    return text;
  }
  // Rows count from 0, so the bottom bound is also the number of rows.
  int16_t Rows() const { return (*list_)->dataBounds.bottom; }
  // The 0xRRGGBB colour of a local pixel of the dialog.
  uint32_t Pixel(int16_t h, int16_t v) const {
    const KivoPort& p = d_->window.port;
    uint32_t word;
    // The content starts contentInsets[0] rows down and contentInsets[1] pixels across in the
    // buffer, at four bytes a pixel. The mask then drops the top byte, leaving the colour alone.
    std::memcpy(&word, p.bufferBase + (v + p.contentInsets[0]) * p.rowStride + (h + p.contentInsets[1]) * 4, 4);
    return word & 0xFFFFFF;
  }
  ContexteDialogue c_{};
  DialogPtr d_ = nullptr;
  ListHandle list_ = nullptr;
};

TEST_F(DialogLists, TheListSitsInsideItsItemLeavingTheScrollBarColumn) {
  const Rect& view = (*list_)->rView;
  EXPECT_EQ(view.top, 11);
  EXPECT_EQ(view.left, 11);
  EXPECT_EQ(view.bottom, 169);
  // The view lies one pixel inside the item, which puts its right edge at 199. The scroll bar's 16
  // pixels bring that down to 183.
  EXPECT_EQ(view.right, 199 - 16);
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ((*list_)->dataBounds.right, 1);
  EXPECT_NE((*list_)->vScroll, nullptr);
  EXPECT_EQ((*list_)->hScroll, nullptr);
}

TEST_F(DialogLists, ACellBeyondTheRowsMakesTheRowsUpToIt) {
  SetCelluleTexte(list_, ::Cell{5, 0}, "sixth");
  EXPECT_EQ(Rows(), 6);
  for (int16_t row = 0; row < 5; ++row) EXPECT_EQ(Cell(row), "") << row;
  EXPECT_EQ(Cell(5), "sixth");
  AjouteCelluleTexte(list_, "seventh");
  AjouteShortCellule(list_, -42);
  EXPECT_EQ(Rows(), 8);
  EXPECT_EQ(Cell(6), "seventh");
  EXPECT_EQ(GetShortCellule(list_, ::Cell{7, 0}), -42);
  EXPECT_EQ(GetShortCellule(list_, ::Cell{6, 0}), 0) << "a text that is not a number";
  // A long text comes back cut at 254 bytes.
  SetCelluleTexte(list_, ::Cell{0, 0}, std::string(300, 'y').c_str());
  EXPECT_EQ(Cell(0), std::string(254, 'y'));
}

TEST_F(DialogLists, SelectionOfOneRowOrNone) {
  for (int16_t i = 0; i < 4; ++i) AjouteShortCellule(list_, i);
  EXPECT_EQ(GetSelectionListe(list_), -1);
  SelectionneListe(list_, 2);
  EXPECT_EQ(GetSelectionListe(list_), 2);
  SelectionneListe(list_, 3);
  EXPECT_EQ(GetSelectionListe(list_), 3);
  ::Cell cell{0, 0};
  EXPECT_TRUE(LGetSelect(true, &cell, list_));
  // The search starts at the given cell and moves it to the one found, row 3. Starting again at
  // row 4 shows that nothing after it is selected.
  cell.v = static_cast<int16_t>(cell.v + 1);
  EXPECT_FALSE(LGetSelect(true, &cell, list_)) << "only one row is selected";
  SelectionneListe(list_, -1);
  EXPECT_EQ(GetSelectionListe(list_), -1);
}

TEST_F(DialogLists, ClicksSelectAndADoubleClickAnswersTrue) {
  for (int16_t i = 0; i < 4; ++i) AjouteShortCellule(list_, i);
  Rect r;
  LRect(&r, ::Cell{1, 0}, list_);
  const Point local{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>(r.left + 10)};
  const Point g = Global(d_, local.h, local.v);
  // The release is scripted before the call, since the click tracks the mouse until the button is
  // up.
  session_.play({KivoStep::Up(g.h, g.v)});
  EXPECT_FALSE(ClicListeItem(list_, kListItem, local));
  EXPECT_EQ(GetSelectionListe(list_), 1);
  // Two ticks keep the second click close enough to the first to count as a double click.
  session_.play({KivoStep::Ticks(2), KivoStep::Up(g.h, g.v)});
  EXPECT_TRUE(ClicListeItem(list_, kListItem, local));
  Rect box;
  GetRectItem(d_, kListItem, &box);
  EXPECT_EQ(box.right, 200) << "the item's box is given back after the click";
}

TEST_F(DialogLists, AFullListDropsCellsWithAMessageEveryTwentySeconds) {
  const std::string text(250, 'z');
  // The null test comes first because GetHandleSize needs a real handle.
  while ((*list_)->cells == nullptr || GetHandleSize((*list_)->cells) < kDonneesListeMax)
    AjouteCelluleTexte(list_, text.c_str());
  const int16_t rows = Rows();
  AjouteCelluleTexte(list_, "dropped");
  AjouteCelluleTexte(list_, "dropped too");
  EXPECT_EQ(Rows(), rows);
  EXPECT_EQ(errors, std::vector<std::string>{"Too many cell in array."});
  // At 60 ticks a second, twenty seconds are 1200 ticks, so 1201 is just past the silent period.
  session_.advance(1201);
  AjouteCelluleTexte(list_, "again");
  EXPECT_EQ(errors.size(), 2u);
}

TEST_F(DialogLists, RowsAlternateWhiteAndLightBlueBelowTheDataToo) {
  AjouteCelluleTexte(list_, "one");
  DessineListeItem(d_, list_);
  Rect row0, row1, row3;
  LRect(&row0, ::Cell{0, 0}, list_);
  LRect(&row1, ::Cell{1, 0}, list_);
  LRect(&row3, ::Cell{3, 0}, list_);
  // Three pixels in from the right edge, the sample misses the short text and reads only the row's
  // ground.
  const auto right = static_cast<int16_t>(row0.right - 3);
  const auto Middle = [](const Rect& r) { return static_cast<int16_t>((r.top + r.bottom) / 2); };
  EXPECT_EQ(Pixel(right, Middle(row0)), 0xFFFFFFu);
  EXPECT_EQ(Pixel(right, Middle(row1)), 0xEDF3FEu) << "the first empty row";
  EXPECT_EQ(Pixel(right, Middle(row3)), 0xEDF3FEu);
  // Colours given by the caller.
  ListHandle other = CreeListeItem(d_, kListItem, nullptr, nullptr, nullptr, nullptr, false);
  const RGBColor red{65535, 0, 0}, green{0, 65535, 0};
  DisposeListeItem(&other);
  EXPECT_EQ(other, nullptr);
  DisposeListeItem(&list_);
  // The new list replaces the fixture's own, so TearDown disposes of it. It fills the same item,
  // so the row rectangles measured above still hold.
  list_ = CreeListeItem(d_, kListItem, nullptr, nullptr, &red, &green, false);
  ASSERT_NE(list_, nullptr);
  DessineListeItem(d_, list_);
  EXPECT_EQ(Pixel(right, Middle(row0)), 0xFF0000u);
  EXPECT_EQ(Pixel(right, Middle(row1)), 0x00FF00u);
}

}  // namespace
