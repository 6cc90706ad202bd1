// Where Rexton's window first stands on the screen.
#pragma once

#include <cstdint>

struct RextonBox {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// Space kept free above the window: the application's menu bar at the top
// of the work area, and a window manager's title bar over the window.
constexpr int32_t kRextonTopClearance = 48;

// The top-left corner of a window of that size: centred across the work
// area, its bottom on the work area's bottom (the application's wait dialog
// stands near the top), and never less than kRextonTopClearance below the
// work area's top nor left of its left edge.
RextonBox RextonWindowPlace(const RextonBox& workArea, int32_t width, int32_t height);
