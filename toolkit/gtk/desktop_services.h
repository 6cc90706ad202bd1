// Small desktop services: user notifications and the preferred language.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Shows a notification: through the registered GApplication when there is
// one, else by running the notifier program with an argument vector (never
// a shell, so the texts reach it as they are). Returns the program's exit
// status, 0 when sent through the application, -1 when nothing could run.
int16_t KivoNotify(const char* message, const char* title, const char* subtitle, const char* sound);
// The notifier's arguments: the program, then "--app-name=ZInT", a sound
// hint when a sound is named, the summary (the title, else "ZInT") and the
// body (the subtitle and the message on two lines, the empty ones left out).
std::vector<std::string> KivoNotifyArguments(const char* message, const char* title, const char* subtitle,
                                             const char* sound);
// The notifier program ("notify-send" by default, found on the PATH).
void KivoSetNotifyProgram(const char* program);

// 1 and a two-letter code from the user's first preferred language
// ("fr-FR" and "fr_FR.UTF-8" give "fr"); 0 when there is none (or only
// "C" or "POSIX"). The buffer holds 8 bytes.
int16_t KivoGetPreferredLanguageCode(char* buffer);
int16_t KivoLanguageCodeFrom(const char* name, char* buffer);

// Draws the icon of an alert kind (0 stop, 1 note, 2 caution, 6 the
// application, 7 its document) over the whole of a 32-bit off-screen, whose
// pixels are made transparent first: 1, or 0 for another kind, without a
// display, an icon or a 32-bit buffer.
struct KivoPort;
int16_t CocoaDrawAlertIcon(int16_t kind, int16_t ignored, KivoPort* offscreen);
