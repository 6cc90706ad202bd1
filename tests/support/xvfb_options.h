// The options that keep a test's own Xvfb to itself among the servers that start and stop beside it.
#pragma once

#include <string>
#include <vector>

// A server picks its number by its abstract socket, freed the moment a
// server on that number begins to end, and unlinks its socket file in
// /tmp/.X11-unix only a little later: a server starting in between takes the
// number, and the ending one then unlinks the newcomer's file. When its last
// client left, a server reset itself and, its file gone, opened a new
// listening socket in a way that left its table of descriptors wrong: the
// next client was dropped ("no display") or never answered. So a test's
// server listens on the abstract socket alone (every client here connects
// there first, through xcb), leaves no file that a neighbour could unlink or
// that could outlive it, and never resets.
// Nor does it repeat a held key: xdotool presses and lets go of a key in two
// requests, and on a loaded machine it may wait between them past the
// repeat delay. A test presses each key it means.
inline std::vector<std::string> XvfbOptions() {
  return {"-nolisten", "tcp", "-nolisten", "unix", "-noreset", "-ardelay", "60000", "-arinterval", "60000"};
}
