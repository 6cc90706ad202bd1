// The standard open and save panels' glue: the panels themselves are hooks.
#include <cstring>

#include "toolkit/base/files.h"

namespace {

int16_t NoOpenPanel(const char*, void (*)(const char*, void*), void*) { return 0; }
int16_t NoSavePanel(const char*, const char*, char*, size_t) { return 0; }

KivoOpenPanelProc gOpenPanel = NoOpenPanel;
KivoSavePanelProc gSavePanel = NoSavePanel;

// Makes the path's folder current and keeps its name; false when the path
// does not fit the reply.
bool TakePath(const char* path, StandardFileReply* reply) {
  const size_t length = std::strlen(path);
  if (length > static_cast<size_t>(kKivoMaxPath)) return false;
  char folder[kKivoPathBufferSize];
  char name[kKivoPathBufferSize];
  KivoSplitPath(path, folder, name);
  if (folder[0]) {
    KivoChdir(folder);
  } else if (path[0] == '/') {
    KivoChdir("/");
  }
  std::snprintf(reply->name, sizeof reply->name, "%s", name);
  return true;
}

void OnChosen(const char* path, void* context) {
  if (path) TakePath(path, static_cast<StandardFileReply*>(context));
}

}  // namespace

void KivoSetFilePanelProcs(KivoOpenPanelProc openPanel, KivoSavePanelProc savePanel) {
  gOpenPanel = openPanel ? openPanel : NoOpenPanel;
  gSavePanel = savePanel ? savePanel : NoSavePanel;
}

void StandardGetFile(const char* prompt, StandardFileReply* reply) {
  if (!reply) return;
  std::memset(reply, 0, sizeof *reply);
  const char* bar = prompt ? std::strchr(prompt, '|') : nullptr;
  const char* types = bar && bar[1] ? bar + 1 : nullptr;
  if (gOpenPanel(types, OnChosen, reply)) reply->good = 1;
}

int16_t KivoStandardPutFile(const char* prompt, const char* defaultName, StandardFileReply* reply) {
  if (!reply) return 0;
  std::memset(reply, 0, sizeof *reply);
  char path[4096] = {};
  const int16_t status = gSavePanel(prompt, defaultName, path, sizeof path);
  if (status && path[0] && TakePath(path, reply)) reply->good = 1;
  return status;
}
