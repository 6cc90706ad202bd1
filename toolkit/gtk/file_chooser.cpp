// The standard open and save panels: GtkFileChooserDialog with the toolkit's type lists, its start folders and the save panel's "Format:" pop-up.
#include "toolkit/gtk/file_chooser.h"

#include <gtk/gtk.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/base/file_types.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/memory.h"

namespace {

// Owns a dialog for the length of a panel.
class Panel {
 public:
  Panel(const char* title, GtkFileChooserAction action, const char* accept) {
    dialog_ = gtk_file_chooser_dialog_new(title, nullptr, action, "_Cancel", GTK_RESPONSE_CANCEL, accept,
                                          GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog_), GTK_RESPONSE_ACCEPT);
  }
  // The panel leaves the screen first, and what GTK still has to do for it
  // (its folder's listing, its file list's updates) is done while its
  // widgets are whole: a loop run once they were destroyed handed such work
  // a destroyed file list. Destroyed, nothing of it is run here.
  ~Panel() {
    gtk_widget_hide(dialog_);
    while (gtk_events_pending()) gtk_main_iteration();
    gtk_widget_destroy(dialog_);
  }
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;
  GtkFileChooser* chooser() const { return GTK_FILE_CHOOSER(dialog_); }
  // Runs it modally in front; true for the accept button.
  bool Run() {
    gtk_window_set_keep_above(GTK_WINDOW(dialog_), TRUE);
    gtk_window_present(GTK_WINDOW(dialog_));
    return gtk_dialog_run(GTK_DIALOG(dialog_)) == GTK_RESPONSE_ACCEPT;
  }

 private:
  GtkWidget* dialog_;
};

void StartIn(GtkFileChooser* chooser, int32_t directoryId) {
  char folder[kKivoPathBufferSize] = "";
  if (directoryId == 0 || !KivoGetDirPath(directoryId, folder) || !folder[0]) {
    if (!KivoGetCwd(folder, sizeof folder)) return;
  }
  gtk_file_chooser_set_current_folder(chooser, folder);
}

// The open panel's type filter. GTK applies it as long as the filter lives
// (a folder's listing, the location field's completion), which may be after
// the panel has answered: it reads a copy of the extensions of its own,
// freed with it.
gboolean MatchesTypes(const GtkFileFilterInfo* info, gpointer data) {
  const auto* extensions = static_cast<const std::vector<std::string>*>(data);
  const char* name = info->display_name ? info->display_name : info->filename;
  return KivoNameMatchesExtensions(name, *extensions) && KivoOpenPanelShowsName(name);
}

void FreeExtensions(gpointer data) { delete static_cast<std::vector<std::string>*>(data); }

// The pop-up's item i is format i + 1 (format 0 is the empty title).
void OnFormatChanged(GtkComboBox* combo, gpointer data) {
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(data);
  gchar* title = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(combo));
  gchar* name = gtk_file_chooser_get_current_name(chooser);
  if (title && name) gtk_file_chooser_set_current_name(chooser, KivoNameForFormat(name, title).c_str());
  g_free(name);
  g_free(title);
}

GtkWidget* FormatRow(const std::vector<std::string>& formats, const char* defaultName, GtkFileChooser* chooser,
                     GtkComboBoxText** comboOut) {
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  GtkWidget* label = gtk_label_new("Format:");
  gtk_widget_set_size_request(label, 100, -1);
  gtk_label_set_xalign(GTK_LABEL(label), 1.0f);
  GtkWidget* combo = gtk_combo_box_text_new();
  gtk_widget_set_size_request(combo, 180, -1);
  for (size_t i = 1; i < formats.size(); ++i) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), formats[i].c_str());
  // The format whose extension the proposed name has, else the first one.
  std::string ignored;
  int16_t proposed = KivoChooseSaveFormat(defaultName, formats, 0, &ignored);
  const std::string typed = defaultName ? std::string(defaultName).substr(KivoNameBase(defaultName).size()) : "";
  for (size_t i = 1; i < formats.size(); ++i)
    if (!typed.empty() && strcasecmp(typed.c_str() + 1, KivoFormatExtension(formats[i].c_str()).c_str()) == 0)
      proposed = static_cast<int16_t>(i);
  if (formats.size() > 1) gtk_combo_box_set_active(GTK_COMBO_BOX(combo), proposed > 0 ? proposed - 1 : 0);
  g_signal_connect(combo, "changed", G_CALLBACK(OnFormatChanged), chooser);
  gtk_box_pack_start(GTK_BOX(row), label, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), combo, TRUE, TRUE, 0);
  gtk_widget_show_all(row);
  *comboOut = GTK_COMBO_BOX_TEXT(combo);
  return row;
}

}  // namespace

namespace {

int16_t RunOpenPanel(const char* filter, bool multiple, void (*chosen)(const char* path, void* context),
                     void* context) {
  if (!gdk_display_get_default() || !chosen) return 0;
  Panel panel("Open", GTK_FILE_CHOOSER_ACTION_OPEN, "_Open");
  StartIn(panel.chooser(), KivoGetOpenPanelFolder());
  gtk_file_chooser_set_select_multiple(panel.chooser(), multiple);
  const std::vector<std::string> extensions = KivoFilterExtensions(filter);
  if (!extensions.empty()) {
    GtkFileFilter* types = gtk_file_filter_new();
    // Named by its labels: "BMP, TIFF, PNG, PDF, JPEG, All".
    std::string name;
    for (const std::string& label : KivoFilterFormats(filter)) {
      if (label.empty() || name.find(label) != std::string::npos) continue;
      name += (name.empty() ? "" : ", ") + label;
    }
    gtk_file_filter_set_name(types, name.c_str());
    gtk_file_filter_add_custom(types, static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_DISPLAY_NAME), MatchesTypes,
                               new std::vector<std::string>(extensions), FreeExtensions);
    gtk_file_chooser_add_filter(panel.chooser(), types);  // the chooser owns it
    gtk_file_chooser_set_filter(panel.chooser(), types);
  }
  if (!panel.Run()) return 0;
  GSList* files = gtk_file_chooser_get_filenames(panel.chooser());
  int16_t any = 0;
  for (GSList* f = files; f; f = f->next) {
    chosen(static_cast<const char*>(f->data), context);
    any = 1;
  }
  g_slist_free_full(files, g_free);
  return any;
}

char* CopyPath(const char* path) {
  const size_t n = std::strlen(path) + 1;
  auto* copy = static_cast<char*>(KivoMalloc(static_cast<uint32_t>(n)));
  if (copy) std::memcpy(copy, path, n);
  return copy;
}

void CollectPath(const char* path, void* context) {
  static_cast<std::vector<std::string>*>(context)->emplace_back(path);
}

}  // namespace

int16_t KivoGtkOpenPanel(const char* filter, void (*chosen)(const char* path, void* context), void* context) {
  return RunOpenPanel(filter, false, chosen, context);
}

char** CocoaOpenFileDialog(const char* filter, bool allowMultiple) {
  std::vector<std::string> paths;
  if (!RunOpenPanel(filter, allowMultiple, CollectPath, &paths) || paths.empty()) return nullptr;
  auto** list = static_cast<char**>(KivoMalloc(static_cast<uint32_t>((paths.size() + 1) * sizeof(char*))));
  if (!list) return nullptr;
  size_t n = 0;
  for (const std::string& path : paths)
    if (char* copy = CopyPath(path.c_str())) list[n++] = copy;
  list[n] = nullptr;
  return list;
}

void KivoDisposePathList(char** list) {
  if (!list) return;
  for (char** p = list; *p; ++p) KivoFree(*p);
  KivoFree(list);
}

int16_t KivoGtkSavePanel(const char* prompt, const char* defaultName, const char* filter, char* path, size_t size,
                         int16_t* selectedFormat) {
  if (selectedFormat) *selectedFormat = 0;
  if (!gdk_display_get_default() || !path || size == 0) return 0;
  Panel panel(prompt && *prompt ? prompt : "Save", GTK_FILE_CHOOSER_ACTION_SAVE, "_Save");
  StartIn(panel.chooser(), KivoGetSavePanelFolder());
  gtk_file_chooser_set_do_overwrite_confirmation(panel.chooser(), TRUE);
  if (defaultName && *defaultName) gtk_file_chooser_set_current_name(panel.chooser(), defaultName);
  GtkComboBoxText* combo = nullptr;
  if (filter) {
    const std::vector<std::string> formats = KivoFilterFormats(filter);
    gtk_file_chooser_set_extra_widget(panel.chooser(), FormatRow(formats, defaultName, panel.chooser(), &combo));
  }
  if (!panel.Run()) return 0;
  gchar* chosen = gtk_file_chooser_get_filename(panel.chooser());
  if (!chosen) return 0;
  const int written = std::snprintf(path, size, "%s", chosen);
  g_free(chosen);
  if (written < 0 || static_cast<size_t>(written) >= size) {
    path[0] = 0;
    return 0;
  }
  if (combo && selectedFormat) *selectedFormat = static_cast<int16_t>(gtk_combo_box_get_active(GTK_COMBO_BOX(combo)) + 1);
  return 1;
}

void KivoGtkInstallFilePanels() { KivoSetFilePanelProcs(KivoGtkOpenPanel, KivoGtkSavePanel); }

char* CocoaSaveFileDialog(const char* prompt, const char* defaultName, const char* filter, int16_t* selectedFormat) {
  std::vector<char> path(kKivoPathBufferSize);
  if (!KivoGtkSavePanel(prompt, defaultName, filter, path.data(), path.size(), selectedFormat)) return nullptr;
  return CopyPath(path.data());
}
