// The request message and its file record, the request poster, the handler table and its dispatcher, and the accessors of the open-documents handler.
#include "toolkit/ui/apple_events.h"

#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/files.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/system_services.h"

namespace {

// Carries open, print and quit requests through the event queue to the handlers installed in this
// table. KivoOpenDocumentEvent builds a message handle, plus a file record handle when there is a
// path, stores the record's handle value inside the message and posts it. AEProcessEvent later
// reads the code, calls the matching handler with a descriptor over the message, then frees both
// handles. During that call the handler can copy the record out through the accessors. A handler
// has to be installed before its request is processed, or the request is freed unhandled.
AEEventHandlerUPP gHandlers[4] = {};

// Null for a message that is too short or carries no record. The value is copied bytewise because
// offset 4 is not aligned for 8 bytes.
Handle FileRecordOf(Handle message) {
  if (!message || GetHandleSize(message) < kKivoRequestMessageSize) return nullptr;
  uint64_t bits = 0;
  std::memcpy(&bits, *message + kKivoRequestFileOffset, sizeof bits);
  return reinterpret_cast<Handle>(static_cast<uintptr_t>(bits));
}

// The handle is widened to 64 bits first, so the message keeps its 12-byte layout whatever the
// pointer size.
void StoreRequest(Handle message, uint32_t code, Handle record) {
  std::memcpy(*message + kKivoRequestCodeOffset, &code, sizeof code);
  const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(record));
  std::memcpy(*message + kKivoRequestFileOffset, &bits, sizeof bits);
}

// The message posted as kind 23; on failure nothing stays allocated.
int32_t Post(Handle message, Handle record) {
  // Once queued, the message and its record belong to the event; AEProcessEvent or
  // KivoDisposeRequestMessage frees them.
  if (PostEvent(kHighLevelEvent, reinterpret_cast<uintptr_t>(message)) == noErr) return 1;
  if (record) DisposeHandle(record);
  DisposeHandle(message);
  return 0;
}

// The path's last '/' (false without one) and the length of its folder:
// the root keeps its '/', and so does a '/' after a drive's ':'.
bool LastSlash(const char* path, size_t* slash, size_t* cut) {
  // "/home/a/b.txt" gives slash 7 and cut 7, folder "/home/a"; "/b.txt" gives 0 and 1, folder "/";
  // "C:/b.txt" gives 2 and 3, folder "C:/".
  const char* last = std::strrchr(path, '/');
  if (!last) return false;
  *slash = static_cast<size_t>(last - path);
  *cut = (*slash == 0 || path[*slash - 1] == ':') ? *slash + 1 : *slash;
  return true;
}

// Fills the record's folder fields and name. The folder is the path's part
// before its last '/' ("/" for a file of the root; a '/' after ':' stays
// with the folder); without one, the start folder.
bool FillFileRecord(Handle record, const char* path) {
  size_t slash = 0, cut = 0;
  const bool found = LastSlash(path, &slash, &cut);
  const char* name = found ? path + slash + 1 : path;
  // A name of 781 characters and its NUL exactly fill the record from offset 6 to 788.
  if (std::strlen(name) > static_cast<size_t>(kKivoFileRecordNameMax)) {
    SystemDependantLog("KivoOpenDocumentEvent: name longer than %d characters refused: %s", kKivoFileRecordNameMax,
                       path);
    return false;
  }
  // The current folder is shared state that is changed below, so its number is kept and restored
  // on failure as well as success.
  int16_t remembered = 0;
  GetVol(nullptr, &remembered);
  OSErr moved;
  if (found) {
    // Tested before the copy into the fixed buffer; the current folder is still unchanged here, so
    // nothing needs restoring.
    if (cut > static_cast<size_t>(kKivoMaxPath)) {
      SystemDependantLog("KivoOpenDocumentEvent: folder longer than %d characters refused: %s", kKivoMaxPath, path);
      return false;
    }
    char folder[kKivoPathBufferSize];
    std::memcpy(folder, path, cut);
    folder[cut] = 0;
    // Making the folder current is what yields its number: GetVol below reads it back for the
    // record.
    moved = SetVol(folder, 0);
  } else {
    moved = SetVol(nullptr, 1);
  }
  if (moved != noErr) {
    SystemDependantLog("KivoOpenDocumentEvent: can't reach the folder of %s (%d)", path, moved);
    SetVol(nullptr, remembered);
    return false;
  }
  std::memcpy(*record + kKivoFileRecordNameOffset, name, std::strlen(name) + 1);
  int16_t folderNumber = 0;
  GetVol(nullptr, &folderNumber);
  // Going through int32_t keeps the sign: -2 is stored as 0xFFFFFFFE.
  const auto widened = static_cast<uint32_t>(static_cast<int32_t>(folderNumber));
  std::memcpy(*record + kKivoFileRecordFolderOffset, &folderNumber, sizeof folderNumber);
  std::memcpy(*record + kKivoFileRecordFolderLongOffset, &widened, sizeof widened);
  SetVol(nullptr, remembered);
  return true;
}

// The message of a descriptor that holds a whole request.
Handle MessageOf(const AEDesc* desc) {
  if (!desc || !desc->dataHandle || GetHandleSize(desc->dataHandle) < kKivoRequestMessageSize) return nullptr;
  return desc->dataHandle;
}

}  // namespace

// Applies the same two limits as FillFileRecord without touching the current folder, so the two
// must change together. It doesn't tell whether the folder can be reached.
bool KivoFileRecordHolds(const char* path) {
  if (!path) return false;
  size_t slash = 0, cut = 0;
  const bool found = LastSlash(path, &slash, &cut);
  const char* name = found ? path + slash + 1 : path;
  return std::strlen(name) <= static_cast<size_t>(kKivoFileRecordNameMax) &&
         (!found || cut <= static_cast<size_t>(kKivoMaxPath));
}

// The code is stored unchecked; an unknown one is noticed only in AEProcessEvent.
int32_t KivoOpenDocumentEvent(const char* path, uint32_t code) {
  Handle message = NewHandleClear(kKivoRequestMessageSize, FourCC("Awe1"));
  if (!message) return 0;
  if (!path) {
    StoreRequest(message, code, nullptr);
    return Post(message, nullptr);
  }
  Handle record = NewHandleClear(kKivoFileRecordSize, FourCC("Aev3"));
  if (!record) {
    DisposeHandle(message);
    return 0;
  }
  // Post has not taken the handles yet, so both are freed here.
  if (!FillFileRecord(record, path)) {
    DisposeHandle(record);
    DisposeHandle(message);
    return 0;
  }
  StoreRequest(message, code, record);
  return Post(message, record);
}

// Installing replaces the slot's previous handler, and a null handler empties it.
OSErr AEInstallEventHandler(AEEventClass, AEEventID slot, AEEventHandlerUPP handler, intptr_t, bool) {
  if (slot > 3) return paramErr;
  gHandlers[slot] = handler;
  return noErr;
}

void KivoResetAppleEventHandlers() {
  for (AEEventHandlerUPP& h : gHandlers) h = nullptr;
}

namespace {

uint32_t CodeOf(Handle message) {
  uint32_t code = 0;
  if (message && GetHandleSize(message) >= 4) std::memcpy(&code, *message + kKivoRequestCodeOffset, sizeof code);
  return code;
}

}  // namespace

// The kind is tested first because the message field of other events need not be a handle.
uint32_t KivoRequestCode(const EventRecord* event) {
  if (!event || event->what != kHighLevelEvent) return 0;
  return CodeOf(reinterpret_cast<Handle>(static_cast<uintptr_t>(event->message)));
}

// The event's kind is not tested, so callers must pass only high-level events. Past the null check
// the message is freed on every path, and event->message must not be used again.
OSErr AEProcessEvent(const EventRecord* event) {
  Handle message = event ? reinterpret_cast<Handle>(static_cast<uintptr_t>(event->message)) : nullptr;
  if (!message) return errAENotAEDesc;
  // Locked so that pointers the handler takes into the message stay valid during the call.
  HLock(message);
  const uint32_t code = CodeOf(message);
  AEEventHandlerUPP handler = nullptr;
  bool known = true;
  switch (code) {
    case kKivoQuitRequest: handler = gHandlers[kAEQuitApplicationSlot]; break;
    case kKivoPrintDocumentRequest: handler = gHandlers[kAEPrintDocumentsSlot]; break;
    case kKivoOpenDocumentRequest: handler = gHandlers[kAEOpenDocumentsSlot]; break;
    default: known = false; break;
  }
  if (!known) KivoErrorMessage("AEProcessEvent: mauvais descripteur");
  if (known && handler) {
    // The descriptor only borrows the message, so the handler must not dispose it. The handler's
    // own result is not passed on.
    const AppleEvent request{FourCC("Awe1"), message};
    AppleEvent reply{0, nullptr};
    handler(&request, &reply, 0);
    AEDisposeDesc(&reply);
  }
  HUnlock(message);
  KivoDisposeRequestMessage(message);
  if (!known) return errAENotAEDesc;
  return handler ? noErr : errAEEventNotHandled;
}

// The record goes first, since its handle can only be read from the message.
void KivoDisposeRequestMessage(Handle message) {
  if (!message) return;
  if (Handle record = FileRecordOf(message)) DisposeHandle(record);
  DisposeHandle(message);
}

// The result is cleared before the later failures, so disposing it is harmless then. On success
// the caller owns the copy, which outlives the message, and releases it with AEDisposeDesc.
OSErr AEGetParamDesc(const AppleEvent* event, AEKeyword, DescType, AEDesc* result) {
  if (!result) return paramErr;
  *result = AEDesc{0, nullptr};
  Handle record = FileRecordOf(MessageOf(event));
  if (!record) return errAEDescNotFound;
  const int32_t size = GetHandleSize(record);
  Handle copy = NewHandle(size, FourCC("Awe1"));
  if (!copy) return memFullErr;
  std::memcpy(*copy, *record, static_cast<size_t>(size));
  *result = AEDesc{typeAEList, copy};
  return noErr;
}

// A list here is a single file record, so the count is 0 or 1.
OSErr AECountItems(const AEDescList* list, int32_t* count) {
  if (count) *count = (list && list->dataHandle) ? 1 : 0;
  return noErr;
}

// The index is ignored, as there is only one record.
OSErr AEGetNthPtr(const AEDescList* list, int32_t, DescType desiredType, AEKeyword* keyword, DescType* typeCode,
                  void* buffer, int32_t maxSize, int32_t* actualSize) {
  if (!list || !list->dataHandle || desiredType != typeFSS || !buffer) return fnfErr;
  if (GetHandleSize(list->dataHandle) < kKivoFileRecordSize) return fnfErr;
  // A smaller buffer gets a cut record: with maxSize 100, 100 bytes are copied while actualSize
  // still reports 788.
  const int32_t n = maxSize < kKivoFileRecordSize ? maxSize : kKivoFileRecordSize;
  if (n > 0) std::memcpy(buffer, *list->dataHandle, static_cast<size_t>(n));
  if (keyword) *keyword = keyDirectObject;
  if (typeCode) *typeCode = typeFSS;
  if (actualSize) *actualSize = kKivoFileRecordSize;
  return noErr;
}

OSErr AEDisposeDesc(AEDesc* desc) {
  if (!desc) return noErr;
  if (desc->dataHandle) DisposeHandle(desc->dataHandle);
  // Cleared so that disposing the same descriptor again does nothing.
  desc->dataHandle = nullptr;
  return noErr;
}

int16_t KivoFileRecordFolder(const void* record) {
  int16_t folder = 0;
  if (record) std::memcpy(&folder, static_cast<const char*>(record) + kKivoFileRecordFolderOffset, sizeof folder);
  return folder;
}

void KivoFileRecordName(const void* record, char* name, size_t size) {
  if (!name || size == 0) return;
  name[0] = 0;
  if (!record) return;
  const char* field = static_cast<const char*>(record) + kKivoFileRecordNameOffset;
  // Stops at the NUL, at 781 characters or one short of the buffer, whichever comes first:
  // "report" with size 5 becomes "repo".
  size_t n = 0;
  while (n + 1 < size && n < static_cast<size_t>(kKivoFileRecordNameMax) && field[n]) ++n;
  std::memcpy(name, field, n);
  name[n] = 0;
}
