// The standard open and save panels on GtkFileChooserDialog.
#pragma once

#include <cstddef>
#include <cstdint>

// The open panel: files of the filter's extensions (case-insensitively;
// "*.*" any), started in the toolkit's open folder; `chosen` gets each path.
// 1 when a file was chosen, 0 on cancel or without a display.
int16_t KivoGtkOpenPanel(const char* filter, void (*chosen)(const char* path, void* context), void* context);
// The save panel, with a "Format:" pop-up of the filter's labels whose
// choice puts its extension on the typed name. 1 with the path written.
int16_t KivoGtkSavePanel(const char* prompt, const char* defaultName, const char* filter, char* path, size_t size,
                         int16_t* selectedFormat);
// The panels by their classic names. The open panel answers the chosen
// paths, in the panel's order, as a null-terminated list (each path and the
// list from KivoMalloc; KivoDisposePathList frees them), or null on cancel.
// The save panel answers the path (from KivoMalloc) or null on cancel; the
// chosen format's index goes to `selectedFormat` when given.
char** CocoaOpenFileDialog(const char* filter, bool allowMultiple);
void KivoDisposePathList(char** list);
char* CocoaSaveFileDialog(const char* prompt, const char* defaultName, const char* filter, int16_t* selectedFormat);
// Makes them the toolkit's file panels.
void KivoGtkInstallFilePanels();
