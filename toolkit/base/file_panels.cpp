// The standard open and save panels' glue: the panels themselves are hooks.
#include <cstdio>
#include <cstring>
#include <string>

#include "toolkit/base/file_types.h"
#include "toolkit/base/files.h"
#include "toolkit/base/system_services.h"

namespace {

// Runs the open and save panels through two replaceable procedures and turns the chosen path into
// a StandardFileReply. Open calls clear the reply and gTooLong, then the panel hands its choice to
// OnChosen, which applies the name filter; save calls receive the path in a local buffer. Accepted
// paths end in TakePath, which changes the process's current folder and leaves just the name in
// the reply, so that name is meant relative to the new current folder.
int16_t NoOpenPanel(const char*, void (*)(const char*, void*), void*) { return 0; }
int16_t NoSavePanel(const char*, const char*, const char*, char*, size_t, int16_t*) { return 0; }

KivoOpenPanelProc gOpenPanel = NoOpenPanel;
KivoSavePanelProc gSavePanel = NoSavePanel;
KivoFileNameFilter gNameFilter = nullptr;
// The last open panel's choice that did not fit its reply.
std::string gTooLong;

// Makes the path's folder current and keeps its name; false when the path
// does not fit the reply.
bool TakePath(const char* path, StandardFileReply* reply) {
  const size_t length = std::strlen(path);
  // Tested before the split, since KivoSplitPath copies into both buffers without knowing their
  // sizes.
  if (length > static_cast<size_t>(kKivoMaxPath)) return false;
  char folder[kKivoPathBufferSize];
  char name[kKivoPathBufferSize];
  KivoSplitPath(path, folder, name);
  if (folder[0]) {
    KivoChdir(folder);
  } else if (path[0] == '/') {
    // "/a.txt" splits into an empty folder and "a.txt", so the root needs its own case; a bare
    // name keeps the current folder.
    KivoChdir("/");
  }
  std::snprintf(reply->name, sizeof reply->name, "%s", name);
  return true;
}

void OnChosen(const char* path, void* context) {
  if (!path) return;
  char name[kKivoPathBufferSize];
  // An overlong path skips the name filter and goes on to TakePath, whose refusal records it in
  // gTooLong.
  if (std::strlen(path) <= static_cast<size_t>(kKivoMaxPath)) {
    KivoSplitPath(path, nullptr, name);
    if (!KivoOpenPanelShowsName(name)) return;  // a typed name the filter hides
  }
  if (!TakePath(path, static_cast<StandardFileReply*>(context))) gTooLong = path;
}

}  // namespace

void KivoSetFilePanelProcs(KivoOpenPanelProc openPanel, KivoSavePanelProc savePanel) {
  // Null puts the do-nothing panel back, so the calls below need no null test; its 0 reads as a
  // cancel.
  gOpenPanel = openPanel ? openPanel : NoOpenPanel;
  gSavePanel = savePanel ? savePanel : NoSavePanel;
}

KivoFileNameFilter KivoSetOpenPanelNameFilter(KivoFileNameFilter filter) {
  const KivoFileNameFilter previous = gNameFilter;
  gNameFilter = filter;
  return previous;
}

bool KivoOpenPanelShowsName(const char* name) { return !gNameFilter || (name && gNameFilter(name)); }

// The pointer is into gTooLong, so copy the text before the next open panel clears it.
const char* KivoOpenPanelPathTooLong() { return gTooLong.c_str(); }

void StandardGetFile(const char* prompt, StandardFileReply* reply) {
  if (!reply) return;
  std::memset(reply, 0, sizeof *reply);
  gTooLong.clear();
  const char* bar = prompt ? std::strchr(prompt, '|') : nullptr;
  // "Open|*.xml" passes "*.xml"; no bar, or nothing after it, passes null.
  const char* types = bar && bar[1] ? bar + 1 : nullptr;
  // The name is tested too, because OnChosen can drop a choice while the panel still reports
  // success.
  if (gOpenPanel(types, OnChosen, reply) && reply->name[0]) reply->good = 1;
}

int16_t KivoStandardPutFile(const char* prompt, const char* defaultName, StandardFileReply* reply) {
  if (!reply) return 0;
  std::memset(reply, 0, sizeof *reply);
  char path[4096] = {};
  int16_t selected = 0;
  const int16_t status = gSavePanel(prompt, defaultName, nullptr, path, sizeof path, &selected);
  // The panel's status is returned even when the path is refused, so reply->good is what tells of
  // a usable file.
  if (status && path[0] && TakePath(path, reply)) reply->good = 1;
  return status;
}

void KivoGetFileForOpen(StandardFileReply* reply, const char* filter) {
  if (!reply) return;
  std::memset(reply, 0, sizeof *reply);
  gTooLong.clear();
  if (gOpenPanel(filter, OnChosen, reply) && reply->name[0]) reply->good = 1;
}

// Returns 0 both for a cancel and for no format; reply->good tells them apart.
int16_t KivoGetFileForSave(const char* prompt, const char* defaultName, const char* filter, StandardFileReply* reply) {
  if (!reply) return 0;
  std::memset(reply, 0, sizeof *reply);
  char path[4096] = {};
  int16_t selected = 0;
  if (!gSavePanel(prompt, defaultName, filter, path, sizeof path, &selected) || !path[0]) return 0;
  std::string chosen = path;
  int16_t format = 0;
  if (filter) format = KivoChooseSaveFormat(path, KivoFilterFormats(filter), selected, &chosen);
  if (!TakePath(chosen.c_str(), reply)) return 0;  // too long: as if cancelled
  reply->good = 1;
  return format;
}

int32_t KivoRevealFolder(const char* path) {
  if (!path || !*path) return 1;
  // The folder holding the path; a path ending in '/' is that folder.
  std::string folder = path;
  // "/a/b/" becomes "/a/b/aaaaa", whose holding folder is "/a/b".
  if (folder.back() == '/') folder += "aaaaa";
  return SystemDependantShowInFolder(folder.c_str());
}

int32_t KivoOpenURL(const char* text) { return SystemDependantOpenURL(text); }
