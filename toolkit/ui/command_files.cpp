// The command files shared with the file-open dispatcher: the application's path file written at start-up, and the request file read, posted and deleted on activation.
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <utility>

#include "toolkit/base/error_message.h"
#include "toolkit/base/file_writes.h"
#include "toolkit/base/files.h"
#include "toolkit/base/regular_files.h"
#include "toolkit/base/user_folders.h"
#include "toolkit/ui/apple_events.h"

namespace {

char gSuffix[256] = "";

// At most this much of a request file is read; the rest is dropped with a
// log line (the dispatcher's lines are about 4 KiB at most).
constexpr size_t kMaxRequestFile = 4 * 1024 * 1024;

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Reads the whole of an open descriptor (at most kMaxRequestFile bytes).
std::string ReadAll(int fd) {
  std::string text;
  char block[8192];
  for (;;) {
    const ssize_t n = read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(block, static_cast<size_t>(n));
    if (text.size() > kMaxRequestFile) {
      SystemDependantLog("KivoReadCommandFile: request file longer than %zu bytes, the rest is dropped",
                         kMaxRequestFile);
      text.resize(kMaxRequestFile);
      break;
    }
  }
  return text;
}

// Requests read and not yet in the event queue, in file order. The queue
// holds 20 events and lets the oldest go when full, and modal loops take
// every kind of event and drop the requests: a request enters the queue
// only when it is empty and the main loop is about to take it.
std::deque<std::pair<uint32_t, std::string>> gWaiting;

void PostRequest(const char* verb, const char* path, void*) {
  if (std::strcmp(verb, "open") == 0) {
    gWaiting.emplace_back(kKivoOpenDocumentRequest, path);
  } else if (std::strcmp(verb, "print") == 0) {
    gWaiting.emplace_back(kKivoPrintDocumentRequest, path);
  }
}

// A request file opened to be read: a regular file only (a pipe put at its
// name would hold the program waiting, a device be read without end), at
// its very name (taking the file removes its name: a link there, which the
// dispatcher never makes, is the user's and leads to a file of theirs); one
// refused is logged and left as it is. -1 when there is none to read.
int OpenRequestFile(const char* path) {
  int fd = -1;
  const OSErr refused = KivoOpenRegularFile(path, &fd, nullptr);
  if (refused != noErr && refused != fnfErr)
    SystemDependantLog("Request file '%s' %s: left unread", path, KivoRegularFileReason(refused));
  if (refused == noErr && KivoJudgeNameToWrite(path) == kKivoLinkNotFileErr) {
    SystemDependantLog("Request file '%s' is a link, not a file: left unread", path);
    close(fd);
    return -1;
  }
  return refused == noErr ? fd : -1;
}

// Takes the file at `path`: locked against the dispatcher's appends, renamed
// to `taken`, read, deleted. An append that waited for the lock finds the
// name free and starts a new file.
void TakeRequestFile(const char* path, const char* taken) {
  const int fd = OpenRequestFile(path);
  if (fd < 0) return;
  while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  const bool renamed = std::rename(path, taken) == 0;
  const std::string text = ReadAll(fd);
  close(fd);
  std::remove(renamed ? taken : path);
  KivoParseCommandText(text.data(), text.size(), PostRequest, nullptr);
}

// A request file taken by an earlier run that ended before deleting it.
void TakeLeftover(const char* taken) {
  const int fd = OpenRequestFile(taken);
  if (fd < 0) return;
  const std::string text = ReadAll(fd);
  close(fd);
  std::remove(taken);
  KivoParseCommandText(text.data(), text.size(), PostRequest, nullptr);
}

}  // namespace

bool KivoPostWaitingRequest() {
  // A request refused when posted (its folder is gone: logged) lets the next one go.
  while (!gWaiting.empty() && KivoQueuedEventCount() == 0) {
    const std::pair<uint32_t, std::string> request = std::move(gWaiting.front());
    gWaiting.pop_front();
    if (KivoGetEventHooks().postRequest(request.first, request.second.c_str())) return true;
  }
  return false;
}

int32_t KivoWaitingRequestCount() { return static_cast<int32_t>(gWaiting.size()); }
void KivoForgetWaitingRequests() { gWaiting.clear(); }

const char* KivoGetCommandFileSuffix() { return gSuffix; }
void KivoForgetCommandFileSuffix() { gSuffix[0] = 0; }

void KivoWriteAppPathFile(const char* suffix) {
  std::snprintf(gSuffix, sizeof gSuffix, "%s", suffix ? suffix : "");
  char name[300];
  std::snprintf(name, sizeof name, "VelmarManagerApp%s.cmd", gSuffix);
  char path[4096];
  if (KivoGetPreferenceFilePath(name, path, sizeof path) != noErr) return;
  // Written whole beside the name and renamed over it: a pipe, a device, a
  // folder or a link at the name is left as it stands (and logged), never
  // waited on nor written through.
  char base[kKivoPathBufferSize];
  KivoGetAppBundleBase(base);
  KivoWriteWholeFile(path, base, std::strlen(base));
}

int32_t KivoParseCommandText(const char* text, size_t size, KivoCommandLineProc post, void* data) {
  if (!text) return 0;
  int32_t posted = 0;
  size_t i = 0;
  std::string verb;
  std::string path;
  while (i < size) {
    // The verb: a word after any white space, then the blanks after it.
    while (i < size && IsSpace(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= size) break;
    verb.clear();
    while (i < size && !IsSpace(static_cast<unsigned char>(text[i]))) verb += text[i++];
    while (i < size && (text[i] == ' ' || text[i] == '\t')) ++i;
    // The path: up to a control character, which is consumed.
    path.clear();
    while (i < size && static_cast<unsigned char>(text[i]) >= 32) path += text[i++];
    if (i < size) ++i;
    if (verb.size() > kKivoCommandFieldMax || path.size() > kKivoCommandFieldMax) {
      SystemDependantLog("KivoReadCommandFile: request longer than %zu characters refused", kKivoCommandFieldMax);
      continue;
    }
    if (path.empty() || verb.find('\0') != std::string::npos || path.find('\0') != std::string::npos) continue;
    if (post) post(verb.c_str(), path.c_str(), data);
    ++posted;
  }
  return posted;
}

void KivoTakeCommandFile() {
  char folder[4096];
  if (!gSuffix[0] || KivoGetUserPreferencesPath(folder, sizeof folder) != noErr) return;
  char name[300];
  std::snprintf(name, sizeof name, "VelmarManager%s.cmd", gSuffix);
  char path[4096];
  if (KivoGetPreferenceFilePath(name, path, sizeof path) != noErr) return;
  const std::string taken = std::string(path) + ".taken";
  TakeLeftover(taken.c_str());
  TakeRequestFile(path, taken.c_str());
}

void KivoReadCommandFile() {
  KivoTakeCommandFile();
  KivoGetEventHooks().activateApplication();
}
