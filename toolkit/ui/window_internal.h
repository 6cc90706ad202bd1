// What the window manager's files share.
#pragma once

#include "toolkit/ui/windows.h"

int32_t KivoStandardWindowDefProc(int16_t variant, KivoWindowRecord* window, int16_t message, int32_t param);
bool KivoIsLinked(WindowPtr w);
// Moves a linked window directly behind another linked one, whatever their
// layers (drawers live behind their parents).
void KivoLinkDirectlyBehind(WindowPtr w, WindowPtr other);
// A window going away: the drawers that name it as parent forget it.
void KivoForgetDrawersOf(WindowPtr w);
bool KivoIsFloating(WindowPtr w);
void KivoNoteHilite(WindowPtr w, bool on);
WindowPtr KivoTakeActiveWindow();
WindowPtr KivoTakeDeactivatedWindow();
WindowPtr KivoPeekActivation(bool activate);
// Installs the update and redisplay slots of the graphics and event tables.
void KivoInstallWindowUpdateHooks();
// The outline that the definition procedure's grow message shows (the
// message's parameter cannot carry a pointer).
void KivoSetGrowOutline(const Rect* outline);
const Rect* KivoGetGrowOutline();

// Native window calls of the other window files (nothing without a table).
enum : int16_t {
  kKivoNativeFrame, kKivoNativeClass, kKivoNativeTitle, kKivoNativeShow, kKivoNativeHide, kKivoNativeFront,
  kKivoNativeMiniaturise,
};
void KivoNativeWindowCreated(WindowPtr w);
void KivoNativeWindowDisposed(WindowPtr w);
void KivoNativeWindowChanged(WindowPtr w, int16_t what);
// Effect, shadow and transparency values of the window's class.
void KivoApplyClassEffects(WindowPtr w);
// The event layer's file-drop slot.
void KivoDeliverFileDrop(void* owner, Point where, const char* path);
// The theme frame of a procID: window kind, background brush, attribute
// bits and the utility flag; known is 0 for a procID without a frame.
struct KivoWindowFrameKind {
  int16_t brush;
  uint16_t kind;
  uint32_t attributes;
  uint8_t utility;
  uint8_t known;
};
KivoWindowFrameKind KivoFrameKindForProcID(int16_t procID, bool dialog);
