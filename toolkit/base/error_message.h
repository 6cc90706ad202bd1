// The toolkit's error message (a Continue/Quit alert) and its log file.
#pragma once

// Formats the text (at most 8191 characters) and shows it in the fatal error
// alert, unless an alert is already showing, in which case it is dropped.
void KivoErrorMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats the text (at most 1023 characters), hands it to the system log and
// appends one time-stamped line to "LogKivo.txt" in the preferences folder.
void SystemDependantLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Command-line programs: every log line is also written to standard error,
// after "prefix: " (null stops it). Callers that print a text themselves
// before logging it skip their own copy while this is on.
void KivoSetLogEcho(const char* prefix);
bool KivoLogEchoes();

// The platform's alert: shows "The program has encountered an error:" with the
// text, "Continue" returns, "Quit" ends the process with status -1. The window
// layer installs its own; without one (or without a display) the text goes to
// standard error and the log. Returns the previous procedure.
using KivoFatalAlertProc = void (*)(const char* text);
KivoFatalAlertProc KivoSetFatalAlertProc(KivoFatalAlertProc proc);
void KivoConsoleFatalAlert(const char* text);
