// Opening documents, URLs and folders with the desktop's default
// applications through GIO: the path travels as a URI, never through a shell.
#include <gio/gio.h>

#include "toolkit/base/error_message.h"
#include "toolkit/base/system_services.h"
#include "toolkit/gtk/platform_services.h"

namespace {

// Launches the default application of a URI; false (logged) when none took it.
bool LaunchDefault(const char* uri) {
  GError* error = nullptr;
  const gboolean launched = g_app_info_launch_default_for_uri(uri, nullptr, &error);
  if (!launched) {
    SystemDependantLog("Can't open %s : %s", uri, error ? error->message : "no application");
    g_clear_error(&error);
  }
  return launched;
}

enum class Launch { kTaken, kNoApplication, kFailed };

// Launches the desktop's program for a file URI: a file no program is
// registered for is told apart from a start that failed.
Launch LaunchFile(const char* uri) {
  GFile* file = g_file_new_for_uri(uri);
  if (!g_file_query_exists(file, nullptr)) {
    SystemDependantLog("Can't open %s : no such file", uri);
    g_object_unref(file);
    return Launch::kFailed;
  }
  GError* error = nullptr;
  GAppInfo* application = g_file_query_default_handler(file, nullptr, &error);
  g_object_unref(file);
  if (!application) {
    SystemDependantLog("No application opens %s : %s", uri, error ? error->message : "");
    g_clear_error(&error);
    return Launch::kNoApplication;
  }
  GList uris{const_cast<char*>(uri), nullptr, nullptr};
  const gboolean launched = g_app_info_launch_uris(application, &uris, nullptr, &error);
  if (!launched) {
    SystemDependantLog("Can't open %s : %s", uri, error ? error->message : "");
    g_clear_error(&error);
  }
  g_object_unref(application);
  return launched ? Launch::kTaken : Launch::kFailed;
}

// The file URI of a path, relative ones taken in the current folder.
gchar* FileURI(const char* path, bool parent) {
  gchar* absolute = g_canonicalize_filename(path, nullptr);
  if (parent) {
    gchar* folder = g_path_get_dirname(absolute);
    g_free(absolute);
    absolute = folder;
  }
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(absolute, nullptr, &error);
  if (!uri) {
    SystemDependantLog("Can't make a URI of %s : %s", absolute, error ? error->message : "");
    g_clear_error(&error);
  }
  g_free(absolute);
  return uri;
}

}  // namespace

int32_t KivoGioOpenDocument(const char* path) {
  if (!path || !*path) return -1;
  gchar* uri = FileURI(path, false);
  const Launch launch = uri ? LaunchFile(uri) : Launch::kFailed;
  g_free(uri);
  return launch == Launch::kTaken ? 0 : launch == Launch::kNoApplication ? kKivoNoApplication : -1;
}

int32_t KivoGioOpenURL(const char* url) {
  if (!url || !g_utf8_validate(url, -1, nullptr) || !g_uri_is_valid(url, G_URI_FLAGS_NONE, nullptr)) {
    SystemDependantLog("Can't open the URL %s", url ? url : "(null)");
    return 0;
  }
  return LaunchDefault(url) ? 1 : 0;
}

int32_t KivoGioShowInFolder(const char* path) {
  if (!path || !*path) return 0;
  gchar* uri = FileURI(path, true);
  const Launch launch = uri ? LaunchFile(uri) : Launch::kFailed;
  g_free(uri);
  return launch == Launch::kTaken ? 1 : launch == Launch::kNoApplication ? kKivoNoApplication : 0;
}
