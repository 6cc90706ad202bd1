// The X server's top-level window that holds a window: the root's child that is the window itself, or the frame a window manager put it in.
#pragma once

#include <X11/Xlib.h>

// 0 when the window is gone, or when it lies deeper than any frame does.
inline Window KivoX11TopLevelOf(Display* x, Window w) {
  for (int depth = 0; w && depth < 16; ++depth) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, w, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root || parent == 0) return w;
    w = parent;
  }
  return 0;
}
