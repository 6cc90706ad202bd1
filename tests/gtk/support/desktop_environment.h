// A private desktop for the platform tests: its own XDG folders, a test
// application that records what it is asked to open, no session bus.
#pragma once

#include <string>

// The scratch folder of this test process (created on first use).
const std::string& TestDesktopRoot();
// Waits (within the test's bound) for the test application to record `lines`
// lines and returns them; each call starts a fresh record.
std::string WaitForOpened(int lines);
