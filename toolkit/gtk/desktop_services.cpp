// User notifications through GNotification or the desktop's notifier run with an argument vector, and the preferred language code.
#include "toolkit/gtk/desktop_services.h"

#include <gio/gio.h>

#include <cstring>

namespace {
// Sends a notification in-process when this process holds the registered primary GApplication;
// otherwise it builds an argument list and waits for an external notifier. Both routes join
// subtitle and message the same way, but only the external one uses this program name and the
// sound. The language half is separate: it reduces GLib's first locale name to two lowercase
// letters.
std::string gNotifier = "notify-send";

bool Given(const char* s) { return s && *s; }
}  // namespace

void KivoSetNotifyProgram(const char* program) { gNotifier = program && *program ? program : "notify-send"; }

std::vector<std::string> KivoNotifyArguments(const char* message, const char* title, const char* subtitle,
                                             const char* sound) {
  std::vector<std::string> args = {gNotifier, "--app-name=ZInT"};
  if (Given(sound)) args.push_back(std::string("--hint=string:sound-name:") + sound);
  args.emplace_back(Given(title) ? title : "ZInT");
  std::string body;
  if (Given(subtitle)) body = subtitle;
  // Subtitle "A" and message "B" give "A\nB"; with no subtitle the separator is dropped and the
  // body is "B".
  if (Given(message)) body += (body.empty() ? "" : "\n") + std::string(message);
  if (!body.empty()) args.push_back(body);
  return args;
}

int16_t KivoNotify(const char* message, const char* title, const char* subtitle, const char* sound) {
  GApplication* app = g_application_get_default();
  if (app && g_application_get_is_registered(app) && !g_application_get_is_remote(app)) {
    GNotification* n = g_notification_new(Given(title) ? title : "ZInT");
    std::string body;
    if (Given(subtitle)) body = subtitle;
    if (Given(message)) body += (body.empty() ? "" : "\n") + std::string(message);
    g_notification_set_body(n, body.c_str());
    g_application_send_notification(app, nullptr, n);
    g_object_unref(n);
    return 0;
  }
  const std::vector<std::string> args = KivoNotifyArguments(message, title, subtitle, sound);
  std::vector<char*> argv;
  // These pointers borrow the strings in args, which must stay alive and unchanged until the spawn
  // returns.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  gint status = 0;
  GError* error = nullptr;
  const gboolean ran = g_spawn_sync(nullptr, argv.data(), nullptr,
                                    static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                                             G_SPAWN_STDERR_TO_DEV_NULL),
                                    nullptr, nullptr, nullptr, nullptr, &status, &error);
  if (!ran) {
    g_clear_error(&error);
    return -1;
  }
  // The status is a wait status, not an exit code: exit 3 arrives as 768 on Linux and is unpacked
  // to 3. A notifier killed by a signal falls through to -1.
  if (WIFEXITED(status)) return static_cast<int16_t>(WEXITSTATUS(status));
  return -1;
}

int16_t KivoLanguageCodeFrom(const char* name, char* buffer) {
  buffer[0] = 0;
  if (!name || std::strlen(name) < 2 || std::strlen(name) >= 9 + 16) return 0;
  // Without this test "POSIX" would pass the letter check below and give "po".
  if (std::strcmp(name, "C") == 0 || std::strncmp(name, "C.", 2) == 0 || std::strcmp(name, "POSIX") == 0) return 0;
  if (!g_ascii_isalpha(name[0]) || !g_ascii_isalpha(name[1])) return 0;
  buffer[0] = g_ascii_tolower(name[0]);
  buffer[1] = g_ascii_tolower(name[1]);
  buffer[2] = 0;
  return 1;
}

int16_t KivoGetPreferredLanguageCode(char* buffer) {
  const gchar* const* names = g_get_language_names();
  // Only the first name counts; GLib owns the list, so it is not freed here.
  return KivoLanguageCodeFrom(names ? names[0] : nullptr, buffer);
}
