// The error message alert and the log file "LogKivo.txt".
#include "toolkit/base/error_message.h"

#include <syslog.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "toolkit/base/clock.h"
#include "toolkit/base/file_writes.h"
#include "toolkit/base/user_folders.h"

namespace {

uint8_t gAlertShowing = 0;
uint32_t gLogLineCounter = 0;
KivoFatalAlertProc gFatalAlert = KivoConsoleFatalAlert;
const char* gLogEcho = nullptr;

constexpr size_t kMessageSize = 8192;
constexpr size_t kLogSize = 1024;

void AppendLogLine(const char* text) {
  char folder[4096];
  if (KivoGetUserPreferencesPath(folder, sizeof folder) != noErr) return;
  char path[4200];
  std::snprintf(path, sizeof path, "%s/LogKivo.txt", folder);
  // Appended to only when it is a regular file (or made one): a pipe put at
  // its name would hold every log line waiting for a reader, a device takes
  // no log, and a link is left as the user made it. The open does not wait.
  const int fd = KivoOpenFileToWrite(path, kKivoWriteAppend, 0600, nullptr);
  if (fd < 0) return;
  FILE* file = fdopen(fd, "a");
  if (!file) {
    close(fd);
    return;
  }
  uint32_t seconds = 0;
  GetDateTime(&seconds);
  DateTimeRec date{};
  SecondsToDate(seconds, &date);
  ++gLogLineCounter;
  std::fprintf(file, "%u %d/%d/%d %02d:%02d:%02d %s\n", gLogLineCounter, date.day, date.month, date.year,
               date.hour, date.minute, date.second, text);
  std::fclose(file);
}

}  // namespace

KivoFatalAlertProc KivoSetFatalAlertProc(KivoFatalAlertProc proc) {
  KivoFatalAlertProc previous = gFatalAlert;
  gFatalAlert = proc ? proc : KivoConsoleFatalAlert;
  return previous;
}

void KivoSetLogEcho(const char* prefix) { gLogEcho = prefix; }

bool KivoLogEchoes() { return gLogEcho != nullptr; }

void KivoConsoleFatalAlert(const char* text) {
  if (!gLogEcho) std::fprintf(stderr, "The program has encountered an error:\n%s\n", text);
  SystemDependantLog("%s", text);
}

void KivoErrorMessage(const char* format, ...) {
  char text[kMessageSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // A message raised while the alert is up (by the alert's own event
  // handling, say) is dropped.
  if (gAlertShowing) return;
  gAlertShowing = 1;
  gFatalAlert(text);
  gAlertShowing = 0;
}

void SystemDependantLog(const char* format, ...) {
  char text[kLogSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  syslog(LOG_NOTICE, "%s", text);
  AppendLogLine(text);
  if (gLogEcho) std::fprintf(stderr, "%s: %s\n", gLogEcho, text);
}
