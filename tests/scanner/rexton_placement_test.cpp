// Where Rexton's window first stands: centred across the work area, its
// bottom on the work area's bottom, clear of the menu bar at the top.
#include <gtest/gtest.h>

#include "companions/scanner/rexton_placement.h"

namespace {

TEST(RextonPlacement, ClearOfTheTopOfTheScreen) {
  struct Case {
    const char* name;
    RextonBox area;
    int32_t width, height;
    int32_t x, y;
  };
  const Case cases[] = {
      // The application's menu bar and its wait dialog stand in the top 200
      // pixels of an 800 x 600 screen.
      {"800 x 600", {0, 0, 800, 600}, 600, 380, 100, 220},
      {"a large screen", {0, 0, 1920, 1080}, 600, 380, 660, 700},
      {"a work area below a panel", {0, 30, 1024, 738}, 600, 380, 212, 388},
      {"a second screen's work area", {1920, 0, 1280, 1024}, 600, 380, 2260, 644},
      // Too short a screen: the top stays clear, the bottom goes past it.
      {"a short screen", {0, 0, 800, 400}, 600, 380, 100, kRextonTopClearance},
      // Too narrow a screen: it starts at the left edge.
      {"a narrow screen", {10, 0, 500, 600}, 600, 380, 10, 220},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RextonBox place = RextonWindowPlace(c.area, c.width, c.height);
    EXPECT_EQ(place.x, c.x);
    EXPECT_EQ(place.y, c.y);
    EXPECT_EQ(place.width, c.width);
    EXPECT_EQ(place.height, c.height);
    EXPECT_GE(place.y, c.area.y + kRextonTopClearance) << "clear of the menu bar";
  }
}

}  // namespace
