// Drawers: their parent and side, their place beside the parent (frames touching, tops together) as the parent moves, shows and comes to the front, and their place in the window list.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/support/window_fixture.h"
#include "toolkit/ui/window_accessors.h"

namespace {

class Drawers : public WindowLayer {
 protected:
  // A document whose content is (100, 100)-(300, 400).
  static WindowPtr Parent() { return Make(0, true); }
  static WindowPtr Drawer(WindowPtr parent, bool right, int16_t width = 120, int16_t height = 150) {
    const Rect bounds{0, 0, height, width};
    WindowPtr d = KivoNewWindowRecord(nullptr, &bounds, "Drawer", false, 20, kInFrontOfAll, false, 0, 8);
    EXPECT_EQ(KivoSetDrawerParent(d, parent, right), noErr);
    return d;
  }
  static Rect Structure(WindowPtr w) {
    Rect r;
    CarboniseGetWindowStructureBounds(w, &r);
    return r;
  }
  static Rect Content(WindowPtr w) {
    Rect r;
    KivoGetWindowContentRect(w, &r);
    return r;
  }
  // The drawer stands beside the parent on its side, tops together, at its
  // own size.
  static void ExpectBeside(WindowPtr parent, WindowPtr d, bool right, int16_t width, int16_t height,
                           const char* name) {
    const Rect p = Structure(parent), s = Structure(d), c = Content(d);
    if (right)
      EXPECT_EQ(s.left, p.right) << name << ": the frames touch on the right";
    else
      EXPECT_EQ(s.right, p.left) << name << ": the frames touch on the left";
    EXPECT_EQ(c.top, Content(parent).top) << name;
    EXPECT_EQ(c.right - c.left, width) << name;
    EXPECT_EQ(c.bottom - c.top, height) << name;
  }
  static std::vector<WindowPtr> List() {
    std::vector<WindowPtr> list;
    for (WindowPtr w = KivoGetWindowList(); w; w = w->nextWindow) list.push_back(w);
    return list;
  }
};

TEST_F(Drawers, ParentAndSideAreTheDrawersOwnProperties) {
  WindowPtr parent = Parent();
  WindowPtr d = Drawer(parent, true);
  EXPECT_EQ(d->windowClass, kDrawerWindowClass);
  EXPECT_EQ(KivoGetDrawerParent(d), parent);
  EXPECT_EQ(KivoGetDrawerParent(parent), nullptr) << "a window without the property";
  EXPECT_EQ(KivoGetDrawerParent(nullptr), nullptr);
  EXPECT_EQ(KivoSetDrawerParent(nullptr, parent, true), paramErr);
  // Without the side, the drawer opens on the right.
  KivoRemoveProperty(d->windowProperties, kDrawerCreator, kDrawerSideTag);
  KivoAttachDrawers(parent);
  ExpectBeside(parent, d, true, 120, 150, "no side");
  // A disposed parent is no parent: attaching does nothing.
  DisposeWindow(parent);
  EXPECT_EQ(KivoGetDrawerParent(d), nullptr);
  const Rect before = Content(d);
  KivoAttachDrawers(d);
  const Rect after = Content(d);
  EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(Drawers, PlacedBesideTheParentOnTheirSideAndFollowingIt) {
  struct Case {
    const char* name;
    bool right;
  };
  for (const Case& c : {Case{"right side", true}, Case{"left side", false}}) {
    WindowPtr parent = Parent();
    WindowPtr d = Drawer(parent, c.right);
    KivoAttachDrawers(parent);
    ExpectBeside(parent, d, c.right, 120, 150, c.name);
    EXPECT_EQ(parent->nextWindow, d) << c.name << ": linked directly behind the parent";
    // Moving or sizing the parent brings the drawer along.
    MoveWindow(parent, 300, 160, false);
    ExpectBeside(parent, d, c.right, 120, 150, c.name);
    SizeWindowImpl(parent, 250, 120, false);
    ExpectBeside(parent, d, c.right, 120, 150, c.name);
    // Shown, it opens where it belongs.
    ShowWindow(d);
    ExpectBeside(parent, d, c.right, 120, 150, c.name);
    DisposeWindow(d);
    DisposeWindow(parent);
  }
}

TEST_F(Drawers, TheyStayDirectlyBehindTheirParentInTheList) {
  WindowPtr parent = Parent();
  WindowPtr right = Drawer(parent, true);
  WindowPtr left = Drawer(parent, false, 80, 60);
  WindowPtr other = Make(0, true, Rect{400, 500, 500, 700});
  ShowWindow(right);
  ShowWindow(left);
  SelectWindow(other);
  SelectWindow(parent);
  const std::vector<WindowPtr> list = List();
  ASSERT_GE(list.size(), 4u);
  EXPECT_EQ(list[0], parent);
  EXPECT_TRUE((list[1] == right && list[2] == left) || (list[1] == left && list[2] == right))
      << "both drawers follow the parent";
  EXPECT_EQ(list[3], other);
  // Selecting a drawer keeps it behind its parent.
  SelectWindow(right);
  EXPECT_EQ(List()[0], parent);
  ExpectBeside(parent, right, true, 120, 150, "right");
  ExpectBeside(parent, left, false, 80, 60, "left");
  // A window that is not a drawer is put in front of both, as its layer says.
  SelectWindow(other);
  EXPECT_EQ(List()[0], other);
  EXPECT_EQ(parent->nextWindow == right || parent->nextWindow == left, true);
}

TEST_F(Drawers, ADrawersDrawerFollowsIt) {
  WindowPtr parent = Parent();
  WindowPtr first = Drawer(parent, true);
  WindowPtr second = Drawer(first, true, 60, 40);
  KivoAttachDrawers(parent);
  ExpectBeside(parent, first, true, 120, 150, "first");
  ExpectBeside(first, second, true, 60, 40, "second");
  MoveWindow(parent, 20, 300, false);
  ExpectBeside(first, second, true, 60, 40, "second after the move");
  // A loop of drawers neither hangs nor crashes.
  KivoSetDrawerParent(parent, second, true);
  KivoAttachDrawers(parent);
  KivoCloseDrawersOf(parent);
}

TEST_F(Drawers, ClosingTheDrawersOfAWindowClosesTheirsToo) {
  WindowPtr parent = Parent();
  WindowPtr first = Drawer(parent, true);
  WindowPtr second = Drawer(first, false, 60, 40);
  WindowPtr stranger = Drawer(Make(0, true, Rect{400, 500, 500, 700}), true);
  for (WindowPtr d : {first, second, stranger}) ShowWindow(d);
  KivoCloseDrawersOf(parent);
  EXPECT_FALSE(first->visible);
  EXPECT_FALSE(second->visible);
  EXPECT_TRUE(stranger->visible) << "another window's drawer stays open";
  EXPECT_EQ(first->hideEffect, 2) << "a right drawer rolls back to its left edge";
  EXPECT_EQ(second->hideEffect, 5) << "a left drawer rolls back to its right edge";
  KivoCloseDrawersOf(nullptr);
  KivoCloseDrawer(nullptr);
}

}  // namespace
