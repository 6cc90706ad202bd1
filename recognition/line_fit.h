// A straight line fitted by least squares to points of the page: the course of a beam's edge or of a staff line.
#pragma once

#include <cstdint>

// y = origine + pente * x.
struct DroiteAjustee {
  double pente = 0.0;
  double origine = 0.0;
  double At(double x) const { return origine + pente * x; }
};

// The line through the n points (x(i), y(i)) nearest them by least squares;
// flat through their mean when their x are all alike, nothing when n is 0.
template <typename X, typename Y>
DroiteAjustee AjusteDroite(int32_t n, X x, Y y) {
  DroiteAjustee d;
  if (n <= 0) return d;
  double mx = 0.0, my = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    mx += x(i);
    my += y(i);
  }
  mx /= n;
  my /= n;
  double sxx = 0.0, sxy = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    sxx += (x(i) - mx) * (x(i) - mx);
    sxy += (x(i) - mx) * (y(i) - my);
  }
  d.pente = sxx > 0.0 ? sxy / sxx : 0.0;
  d.origine = my - d.pente * mx;
  return d;
}
