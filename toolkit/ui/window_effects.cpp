// Window animation frame arithmetic and the mouse wheel's scroll-bar choice.
#include "toolkit/ui/window_effects.h"

#include <algorithm>
#include <cmath>

// Pure arithmetic with no shared state, for window animation and for the wheel's choice of a
// scroll bar. The frame counts divide a speed by a cost that grows with the window's area, so
// larger windows get fewer frames. KivoPickWheelBar ranks the bars by KivoWheelBarScore, and
// KivoWheelClickPoint turns a bar and a wheel direction into a point.
double KivoAnimationSpeedFactor(int32_t t, uint16_t effect, uint16_t duration) {
  t = std::clamp(t, 0, 100);
  double s = t <= 50 ? (50 - t) * 0.06 + 1 : (t - 50) * -0.015 + 1;
  const double d = duration < 1 ? 1 : duration;
  if (effect <= 7) s *= std::min(20.0 / d, 3.0);
  return s;
}

int32_t KivoRollFrameCount(double speed, int16_t backingScale, int32_t width, int32_t height, double globalScale) {
  const double x = (backingScale * std::floor(5.0 * height * width) * 2.5e-8 + 1e-4) * globalScale;
  // Keeps a globalScale of zero or less from reaching the division.
  if (x <= 0) return 1;
  return std::max(static_cast<int32_t>(speed / x), 1);
}

int32_t KivoFadeFrameCount(double speed, int16_t backingScale, int32_t width, int32_t height, double globalScale) {
  const double y =
      (std::pow(backingScale * std::floor(0.1 * width * height), 1.3) * 3.3333e-7 + 0.01) * globalScale;
  if (y <= 0) return 1;
  return std::max(static_cast<int32_t>(speed / y), 1);
}

int32_t KivoVerticalRollHeight(int32_t i, int32_t fullHeight, bool show) {
  const double start = show ? 1 : fullHeight;
  const double end = show ? fullHeight : 1;
  const double step = (end - start) * 0.03125;
  // i + 1 makes frame 31 land on the end: showing 321 pixels steps by 10, from 11 up to 321.
  return static_cast<int32_t>(start + step * (i + 1));
}

double KivoOpacityFromTransparency(int32_t t) { return (1000 - std::clamp(t, 0, 1000)) / 1000.0; }

int32_t KivoWheelBarScore(Point mouse, const Rect* bar) {
  // A bar 200 pixels right of the mouse scores 200000 and beats one 10 pixels to the left, at
  // 1010000.
  int32_t score = bar->right < mouse.h ? (mouse.h - bar->right) * 1000 + 1000000 : (bar->left - mouse.h) * 1000;
  if (mouse.v < bar->top || mouse.v > bar->bottom) score += 100000;
  score += std::min(std::abs(mouse.v - bar->top), std::abs(mouse.v - bar->bottom));
  return score;
}

int32_t KivoPickWheelBar(Point mouse, const Rect* bars, int32_t count) {
  int32_t best = -1;
  int32_t bestScore = 9999999;
  for (int32_t i = 0; i < count; ++i) {
    const Rect& r = bars[i];
    if (r.bottom - r.top <= r.right - r.left) continue;
    const int32_t score = KivoWheelBarScore(mouse, &r);
    // On a tie the earlier bar stays.
    if (score < bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best;
}

Point KivoWheelClickPoint(const Rect* bar, int32_t delta) {
  const auto h = static_cast<int16_t>((bar->left + bar->right) / 2);
  const auto v = static_cast<int16_t>(delta < 1 ? bar->top + 4 : bar->bottom - 4);
  return Point{v, h};
}
