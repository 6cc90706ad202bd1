// High-level requests (open, print, quit) as the toolkit's Apple events: the request message, its file record, the handler table, the accessors of the open-documents handler, and the command files shared with the file-open dispatcher.
//
// A request reaches the application as an event of kind 23 whose message is
// a handle (tag 'Awe1', 12 bytes): the request code (u32), then the handle
// of the file record (8 bytes, 0 for the quit request). The file record
// (tag 'Aev3', 788 bytes) holds the working-folder number of the file's
// folder (i16), the same number widened (u32) and the file name (at most 781
// characters, NUL-terminated). Both are in-memory records, written and read
// field by field at the offsets below.
#pragma once

#include <cstddef>

#include "toolkit/base/types.h"
#include "toolkit/ui/events.h"

constexpr int32_t kKivoRequestMessageSize = 12;
constexpr int32_t kKivoRequestCodeOffset = 0;
constexpr int32_t kKivoRequestFileOffset = 4;

constexpr int32_t kKivoFileRecordSize = 788;
constexpr int32_t kKivoFileRecordFolderOffset = 0;
constexpr int32_t kKivoFileRecordFolderLongOffset = 2;
constexpr int32_t kKivoFileRecordNameOffset = 6;
constexpr int32_t kKivoFileRecordNameMax = kKivoFileRecordSize - kKivoFileRecordNameOffset - 1;  // 781

// Longest verb and path of a request line: the longest path the system
// takes (PATH_MAX less its NUL), so that the program can say why a path
// longer than it keeps is not opened.
constexpr size_t kKivoCommandFieldMax = 4095;

// Result codes.
constexpr OSErr errAEDescNotFound = -1701;
constexpr OSErr errAENotAEDesc = -1707;
constexpr OSErr errAEEventNotHandled = -1708;
constexpr OSErr userCanceledErr = -128;

using DescType = uint32_t;
using AEKeyword = uint32_t;
using AEEventClass = uint32_t;
using AEEventID = uint32_t;

constexpr DescType typeAEList = FourCC("list");
constexpr DescType typeFSS = FourCC("fss ");
constexpr AEKeyword keyDirectObject = FourCC("----");

struct AEDesc {
  DescType descriptorType;
  Handle dataHandle;
};
using AppleEvent = AEDesc;
using AEDescList = AEDesc;

// A handler: the event (its descriptor holds the locked request message), a
// scratch reply and the reference value 0; returns an error code.
using AEEventHandlerProcPtr = OSErr (*)(const AppleEvent* event, AppleEvent* reply, intptr_t refcon);
using AEEventHandlerUPP = AEEventHandlerProcPtr;
inline AEEventHandlerUPP NewAEEventHandlerUPP(AEEventHandlerProcPtr proc) { return proc; }

// The slots of the handler table; slot 0 can be filled but is never reached.
constexpr AEEventID kAEOpenApplicationSlot = 0;
constexpr AEEventID kAEOpenDocumentsSlot = 1;
constexpr AEEventID kAEPrintDocumentsSlot = 2;
constexpr AEEventID kAEQuitApplicationSlot = 3;

// Stores the handler in the slot (class, reference value and system flag are
// not kept): 0, or -50 when the slot is above 3.
OSErr AEInstallEventHandler(AEEventClass eventClass, AEEventID slot, AEEventHandlerUPP handler, intptr_t refcon,
                            bool isSystem);
// Empties the handler table (tests, end of the program).
void KivoResetAppleEventHandlers();
// Runs the handler of a kind-23 event and frees its message and file record:
// 0 when a handler ran, -1708 when its slot is empty, -1707 when the event
// has no message or an unknown code (the error is shown).
OSErr AEProcessEvent(const EventRecord* event);
// The request code of a kind-23 event (kKivoQuitRequest...), 0 for another
// event or one without a message.
uint32_t KivoRequestCode(const EventRecord* event);
// Frees a request message and the file record it holds (null is ignored):
// what a kind-23 event owns when it is dropped unprocessed.
void KivoDisposeRequestMessage(Handle message);

// The accessors of the open-documents handler.
// A copy of the event's file record in a new handle ('Awe1'): 0, -108 when it
// can't be allocated, -1701 when the event carries no file.
OSErr AEGetParamDesc(const AppleEvent* event, AEKeyword keyword, DescType desiredType, AEDesc* result);
// 1 when a list is given, else 0; always 0.
OSErr AECountItems(const AEDescList* list, int32_t* count);
// Copies the 788-byte file record (at most maxSize bytes) into the buffer:
// 0, or -43 without a list, for another type than 'fss ' or a short record.
OSErr AEGetNthPtr(const AEDescList* list, int32_t index, DescType desiredType, AEKeyword* keyword,
                  DescType* typeCode, void* buffer, int32_t maxSize, int32_t* actualSize);
OSErr AEDisposeDesc(AEDesc* desc);

// The fields of a file record (the buffer AEGetNthPtr fills).
int16_t KivoFileRecordFolder(const void* record);
// Copies the name (NUL-terminated, at most size - 1 bytes).
void KivoFileRecordName(const void* record, char* name, size_t size);

// Posts a request for a POSIX path (null for the quit request): the path's
// folder becomes the file record's working folder (a path without '/' is
// taken in the toolkit's start folder). 1 when queued; 0 when memory runs
// out, the queue is full, or the folder or name does not fit (logged).
int32_t KivoOpenDocumentEvent(const char* path, uint32_t code);
// True when a file record holds the path: its folder of at most kKivoMaxPath
// characters and its name of at most kKivoFileRecordNameMax. The open
// request of any other is refused, its path too long to keep.
bool KivoFileRecordHolds(const char* path);

// ---------------------------------------------------------------------------
// Command files, in the user's preferences folder.
//
// "VelmarManagerApp<suffix>.cmd": the application's folder without its
// extension, no line end; written at each start for the dispatcher.
// "VelmarManager<suffix>.cmd": lines "<verb> <path>\n" appended by the
// dispatcher, read and deleted when the application becomes active.

// Keeps the suffix (at most 255 characters) and writes the path file whole
// (KivoWriteWholeFile); nothing is written when there is no preferences
// folder, or where anything but a regular file stands at its name (a pipe,
// a device, a folder, a link: left as it is, and logged).
void KivoWriteAppPathFile(const char* suffix);
// The suffix kept by KivoWriteAppPathFile ("" before).
const char* KivoGetCommandFileSuffix();
void KivoForgetCommandFileSuffix();

// The activation step of the pump: takes the request file (renamed first,
// so that lines the dispatcher appends meanwhile wait for the next
// activation), posts its requests in file order, deletes it, then brings
// the application forward. Nothing is read before a suffix was kept.
// However many lines the file holds, every request is delivered: they wait
// in a list of their own and enter the event queue one at a time, from the
// application's main loop (KivoPostWaitingRequest), never into the hands
// of a modal loop that would drop them.
void KivoReadCommandFile();
// The same without bringing the application forward (the end of the start).
void KivoTakeCommandFile();
// Posts the first waiting request when the event queue is empty (so that no
// later event can push it out before it is taken); one refused by the
// request hook gives its turn to the next. True when one was posted. The
// application's main loop calls it before it waits for the next event.
bool KivoPostWaitingRequest();
int32_t KivoWaitingRequestCount();
void KivoForgetWaitingRequests();

// Reads request lines from text: calls post(verb, path) for each complete
// request ("open" and "print" and any other verb alike; the caller picks).
// A verb or path longer than 1023 characters is refused with a log line.
// Returns the number of requests handed out.
using KivoCommandLineProc = void (*)(const char* verb, const char* path, void* data);
int32_t KivoParseCommandText(const char* text, size_t size, KivoCommandLineProc post, void* data);
