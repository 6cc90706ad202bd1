// Where Rexton's window first stands on the screen.
#include "companions/scanner/rexton_placement.h"

#include <algorithm>

// Computes the window's first box from plain numbers: 600 by 360 in a 1920 by 1080 area at 0,0
// gives x 660, y 720.
RextonBox RextonWindowPlace(const RextonBox& workArea, int32_t width, int32_t height) {
  RextonBox place;
  place.width = width;
  place.height = height;
  place.x = workArea.x + std::max(0, (workArea.width - width) / 2);
  place.y = std::max(workArea.y + workArea.height - height, workArea.y + kRextonTopClearance);
  return place;
}
