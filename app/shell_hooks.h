// The shell's answers to the window calls of the recognition engine, the documents and the progress texts.
#pragma once

// Installs the page window, the result overlay, the key and time signature
// dialog and the progress window in the interface hooks (the program's
// start-up, and the tests that drive those windows through the engine).
void InstalleCrochetsInterface();
