// The toolkit's process entry and one-time start-up: KivoMain, KivoInitToolkit and the fatal error alert.
#pragma once

#include <cstdint>

// The application's main routine, called once the native application has
// started; it normally ends the process itself.
using KivoApplicationMain = int (*)(int16_t argc, char** argv);

// The process entry: records the arguments, opens the display, prints
// "*** Kivo release 64 bits starting", records the application's path,
// starts the timer thread, prints the start-up time and runs the
// application main. A display that cannot be opened prints why and answers
// 1 (a failed start is never a success); otherwise the application main's
// answer.
int KivoMain(int argc, char** argv, KivoApplicationMain applicationMain);
// The arguments KivoMain recorded.
int KivoGetSavedArgc();
char** KivoGetSavedArgv();
// The start-up time line for a number of ticks ("*** Kivo Starting time :
// %f secs\n" of ticks / 60 in single precision) into a buffer of `size`.
void KivoFormatStartTime(uint32_t ticks, char* out, int32_t size);

// The one-time start-up of the toolkit; `mode` 1 is the full application
// (fonts defaults, themes). Later calls only store the mode. In order: the
// pending-message exit handler, the text slots, the system-files folder
// ("DAriz.rsr"), the mode globals, the graphics globals and the standard
// palette, the font list, then (with an interface) "DAriz.rsr" opened, the
// theme hooks and the language, the themes (mode 1), the keyboard layout
// 'KCHR', the arrow cursor, the key-character table of "kchr.rsr", the
// screens and the display scale; finally the window layer, TextEdit's
// events and, with a display, the native windows and the fatal alert.
void KivoInitToolkit(int32_t ignored, int16_t mode);
bool KivoToolkitInitialised();
int16_t KivoGetStartMode();
// Forgets the start-up (tests).
void KivoResetToolkitStartup();
// The keyboard layout kept by the start-up (a detached 'KCHR'), or null.
void* KivoGetKeyboardLayout();

// The fatal error alert: the window layer's alert while a display is open,
// else standard error and the log. "Quit" ends the process with status -1.
void CocoaFatalErrorAlert(const char* message);
// Brings the application's windows forward.
void CocoaActivateApplication();
