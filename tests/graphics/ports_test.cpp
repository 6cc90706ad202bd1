// Port records: defaults, the current port, origin and clip changes, scales and the verb pens.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/graphics/support/test_port.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/regions.h"

namespace {

// Checks how port records are opened, resized, recorded from, queried and freed. Opening a port
// makes it the current one, and later calls that name no port act on it, so tests that create
// ports on the heap save the previous port and set it again at the end. Tests that record open a
// picture, compare how far the recording has grown, then close the picture and dispose of its
// handle. Rect initialisers here run top, left, bottom, right.
class Ports : public ::testing::Test {
 protected:
  void SetUp() override { InitGraphicsForTest(); }
};

TEST_F(Ports, DefaultsOfANewPort) {
  KivoPort port{};
  OpenPort(&port);
  EXPECT_EQ(GetQDGlobalsThePort(), &port);
  EXPECT_EQ(port.pnSize.h, 1);
  EXPECT_EQ(port.pnSize.v, 1);
  EXPECT_EQ(port.pnMode, patCopy);
  EXPECT_EQ(std::memcmp(port.pnPat.pat, qd.black.pat, 8), 0);
  EXPECT_EQ(port.fgColor, blackColor);
  EXPECT_EQ(port.bkColor, whiteColor);
  EXPECT_EQ(port.rgbBkColor.red, 65535);
  EXPECT_EQ(port.foreAlpha, 255);
  EXPECT_EQ(port.alphaWord, 1u);
  EXPECT_EQ(port.portBits.baseAddr, reinterpret_cast<Ptr>(1));
  EXPECT_EQ((*port.clipRgn)->rgnBBox.left, -32767);
  EXPECT_EQ((*port.visRgn)->rgnBBox.right, 800) << "the screen rect";
  EXPECT_EQ(qd.gray.pat[0], 0x55);
  EXPECT_EQ(qd.dkGray.pat[1], 0xDD);
  // The record lives on the stack, so it has to be closed before the test returns; otherwise the
  // current port would point at a dead object.
  ClosePort(&port);
  EXPECT_EQ(GetQDGlobalsThePort(), nullptr) << "closing the current port leaves none";
}

TEST_F(Ports, Scales) {
  TestPort tp(4, 4, 32, 2);
  KivoPort* port = tp.port();
  EXPECT_EQ(KivoGetPortScale(port), 2);
  EXPECT_EQ(KivoGetPortScale(nullptr), 1);
  // The fields are top 1, left 2, bottom 3 and right 4, so at scale 2 the left side becomes 4 and
  // the bottom 6.
  const Rect r{1, 2, 3, 4};
  const Rect* scaled = KivoScaleRectForPort(port, &r);
  EXPECT_EQ(scaled->left, 4);
  EXPECT_EQ(scaled->bottom, 6);
  port->portBits.backingScale = 0;
  EXPECT_EQ(KivoGetPortScale(port), 1) << "a stored 0 reads as 1";
  // Back at 2, so that the 1 read while recording comes from the recording and not from the stored
  // value.
  port->portBits.backingScale = 2;
  const Rect frame{0, 0, 1, 1};
  Handle picture = KivoGetGraphicsHooks().openPicture(&frame);
  EXPECT_EQ(KivoGetPortScale(port), 1) << "recording a picture reads 1";
  EXPECT_EQ(KivoScaleRectForPort(port, &r)->left, 2);
  KivoGetGraphicsHooks().closePicture();
  DisposeHandle(picture);
  EXPECT_EQ(KivoGetGlobalScale(), 1u);
  KivoSetGlobalScale(0);
  EXPECT_EQ(KivoGetGlobalScale(), 1u);
}

TEST_F(Ports, OriginAndClipRecording) {
  TestPort tp(10, 10);
  KivoPort* port = tp.port();
  const Rect frame{0, 0, 1, 1};
  Handle picture = KivoGetGraphicsHooks().openPicture(&frame);
  int32_t used = port->picRecording.used;
  // The growth of 6 bytes fits a two-byte opcode and two 16-bit values.
  SetOrigin(0, 0);
  EXPECT_EQ(port->picRecording.used, used + 6) << "the current origin is recorded all the same";
  used = port->picRecording.used;
  // These are the sides of the wide-open clip a new port starts with, which is why setting them
  // changes nothing.
  const Rect clip{-32767, -32767, 32767, 32767};
  ClipRect(&clip);
  EXPECT_EQ(port->picRecording.used, used) << "the same clip records nothing";
  const Rect small{1, 1, 5, 5};
  ClipRect(&small);
  // The 12 bytes fit a two-byte opcode and the 10-byte record of a rectangular region.
  EXPECT_EQ(port->picRecording.used, used + 12);
  KivoGetGraphicsHooks().closePicture();
  DisposeHandle(picture);

  // The bottom of 32000 is a sentinel. Moving the origin from 0 to 5 shifts the other sides by 5,
  // so the right side goes from 10 to 15.
  port->portRect = Rect{0, 0, 32000, 10};
  SetOrigin(5, 5);
  EXPECT_EQ(port->portRect.bottom, 32000) << "sentinel sides stay";
  EXPECT_EQ(port->portRect.top, 5);
  EXPECT_EQ(port->portRect.left, 5);
  EXPECT_EQ(port->portRect.right, 15);
}

TEST_F(Ports, OriginMovesDrawing) {
  TestPort tp(6, 4);
  SetOrigin(10, 20);
  // With the origin at (10, 20), local column 11 is pixel column 1 and local row 21 is pixel row
  // 1, so two pixels of that row are inked.
  KivoRasterFillRect(11, 21, 13, 22);
  EXPECT_EQ(tp.Ascii(), AsciiOf({"......", ".##...", "......", "......"}));
}

TEST_F(Ports, PortSizeAndBuffer) {
  KivoPort port{};
  OpenPort(&port);
  port.quickDrawMode = 1;
  PortSize(5, 3);
  EXPECT_EQ(port.portRect.right, 5);
  EXPECT_EQ(port.portBits.bounds.bottom, 3);
  EXPECT_FALSE(port.hasBuffer) << "the buffer is made when first drawn";
  KivoRasterFillRect(0, 0, 2, 2);
  ASSERT_TRUE(port.hasBuffer);
  EXPECT_EQ(port.bufferWidth, 5);
  EXPECT_EQ(port.depth, 32);
  uint32_t px;
  std::memcpy(&px, port.contentBase, 4);
  EXPECT_EQ(px, 0xFF000000u);
  // Growing keeps the old pixels.
  KivoSetPortBufferSize(&port, 8, 8, 0, 0, false);
  // This is pixel (1, 1), one row down and 4 bytes along, which the fill had painted. The wider
  // buffer may have another stride, so the base and stride are read again from the port.
  std::memcpy(&px, port.contentBase + port.rowStride + 4, 4);
  EXPECT_EQ(px, 0xFF000000u);
  Ptr base = port.contentBase;
  KivoSetPortBufferSize(&port, 8, 8, 0, 0, false);
  EXPECT_EQ(port.contentBase, base) << "the same size keeps the buffer";
  ClosePort(&port);
}

TEST_F(Ports, VerbPensAndHighlight) {
  TestPort tp(4, 1);
  KivoPort* port = tp.port();
  ForeColor(redColor);
  KivoVerbState state;
  KivoSaveVerbState(&state);
  // The state has to be saved first: setting the verb pen replaces both the mode and the fore
  // colour, and the restore brings back red.
  KivoSetVerbPen(kVerbInvert);
  EXPECT_EQ(port->pnMode, patXor);
  EXPECT_EQ(port->fgColor, blackColor);
  KivoRestoreVerbState(&state);
  EXPECT_EQ(port->fgColor, redColor);
  HiliteMode &= 0x7F;
  KivoSaveVerbState(&state);
  KivoSetVerbPen(kVerbInvert);
  EXPECT_EQ(port->pnMode, patXor | kHighlightBit) << "a cleared bit 7 makes the invert a highlight";
  // Setting the verb pen puts bit 7 back, so clearing it turns just the next invert into a
  // highlight.
  EXPECT_EQ(HiliteMode & 0x80, 0x80);
  KivoRestoreVerbState(&state);
  // Erase draws the back colour, recorded nowhere and leaving the pen as it was.
  const RGBColor blue{0, 0, 65535};
  RGBBackColor(&blue);
  PenSize(3, 2);
  // The rectangle covers pixels 1 and 2. Pixel 0 stays white, and the 3 by 2 pen set above must
  // survive the erase.
  KivoRasterEraseRect(1, 0, 3, 1);
  EXPECT_EQ(tp.Pixel(1, 0), 0xFF0000FFu);
  EXPECT_EQ(tp.Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(port->pnSize.h, 3);
}

TEST_F(Ports, RecordsMadeAndFreedWholeAndTheirAccessors) {
  KivoPort* previous = GetQDGlobalsThePort();
  KivoPort* port = CreateNewPort();
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(GetQDGlobalsThePort(), port) << "a new port is opened, so current";
  // As top 2, left 3, bottom 12 and right 13, the four numbers differ, so a swapped side in the
  // result would be noticed.
  const Rect clip{2, 3, 12, 13};
  ClipRect(&clip);
  Rect bounds{1, 1, 1, 1};
  GetPortBounds(port, &bounds);
  EXPECT_EQ(bounds.right, port->portRect.right);
  EXPECT_EQ(GetPortBitMapForCopyBits(port), &port->portBits);
  Rect clipBounds;
  EXPECT_EQ(KivoGetPortClipBounds(port, &clipBounds), &clipBounds);
  EXPECT_EQ(clipBounds.top, 2);
  EXPECT_EQ(clipBounds.right, 13);
  void* context = reinterpret_cast<void*>(1);
  EXPECT_EQ(KivoGetOffscreenCGContext(nullptr, &context), -1);
  EXPECT_EQ(context, reinterpret_cast<void*>(1)) << "untouched for a null off-screen";

  // Null ports are passed over.
  GetPortBounds(nullptr, &bounds);
  EXPECT_EQ(bounds.right, port->portRect.right);
  EXPECT_EQ(GetPortBitMapForCopyBits(nullptr), nullptr);
  KivoGetPortClipBounds(nullptr, &clipBounds);
  EXPECT_TRUE(EmptyRect(&clipBounds));
  DisposePort(port);  // closed and freed: the leak check sees both
  DisposePort(nullptr);
  // Disposing of the current port leaves none current, so the port from before the test is set
  // again.
  SetPort(previous);
}

TEST_F(Ports, AccessorsOfTheTextPenColoursAndDepth) {
  KivoPort* previous = GetQDGlobalsThePort();
  KivoPort* port = CreateNewPortCore();
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(GetQDGlobalsThePortCore(), port);
  TextFont(4);
  TextFace(3);
  TextMode(srcOr);
  TextSize(10.5f);
  port->spExtra = 7;
  EXPECT_EQ(GetPortTextFontCore(port), 4);
  EXPECT_EQ(GetPortTextFace(port), 3);
  EXPECT_EQ(GetPortTextMode(port), srcOr);
  EXPECT_EQ(GetPortTextSizeF(port), 10.5f);
  EXPECT_EQ(KivoGetPortSpaceExtra(port), 7);
  EXPECT_EQ(KivoGetPortSpaceExtra(nullptr), 0);
  const RGBColor red{0xFFFF, 0, 0}, grey{0x8000, 0x8000, 0x8000};
  RGBForeColor(&red);
  RGBBackColor(&grey);
  RGBColor fore{}, back{};
  EXPECT_EQ(GetPortForeColor(port, &fore), &fore);
  EXPECT_EQ(fore.red, 0xFFFF);
  EXPECT_EQ(GetPortBackColor(port, &back)->green, 0x8000);
  port->windowWord = 0x12345678;
  uint32_t word = 0;
  // The state word comes back twice, as the result and through the pointer, and both have to
  // match.
  EXPECT_EQ(KivoGetPortStateWord(port, &word), 0x12345678u);
  EXPECT_EQ(word, 0x12345678u);
  EXPECT_FALSE(IsPortPictureBeingDefined(port));
  EXPECT_EQ(KivoGetPortBitMapCore(port), &port->portBits);
  BitMap screen{};
  EXPECT_EQ(GetQDGlobalsScreenBits(&screen), &screen);
  EXPECT_TRUE(EqualRect(&screen.bounds, &qd.screenBits.bounds));
  RgnHandle visible = NewRgn();
  // The call fills the caller's region and returns it. The caller still owns that region and
  // disposes of it below.
  EXPECT_TRUE(EqualRect(&(*GetPortVisibleRegion(port, visible))->rgnBBox, &(*port->visRgn)->rgnBBox));
  DisposeRgn(visible);
  // A bit map is one bit deep; a pixel map as deep as its pixels.
  struct Case {
    uint16_t rowBytes;
    uint16_t depth;
    bool colour;
    int16_t pixDepth;
  };
  // The high bit of rowBytes decides: 0x0010 counts as one bit deep even though the port's depth
  // says 32, while 0x8010 takes the depth from the port.
  for (const Case& c : {Case{0x0010, 32, false, 1}, Case{0x8010, 32, true, 32}, Case{0x8010, 8, true, 8}}) {
    port->portBits.rowBytes = c.rowBytes;
    port->depth = c.depth;
    EXPECT_EQ(IsPortColor(port), c.colour) << c.rowBytes;
    EXPECT_EQ(GetPixDepth(port), c.pixDepth) << c.rowBytes;
  }
  EXPECT_EQ(GetPixDepth(nullptr), 0);
  // The content inside the frame of the buffer.
  port->portRect = Rect{0, 0, 30, 40};
  const int16_t insets[4] = {22, 1, 2, 3};
  std::memcpy(port->contentInsets, insets, sizeof insets);
  Rect inner;
  KivoGetPortInnerBounds(port, &inner);
  // The first two insets move the rectangle without resizing it: 0 + 22 and 30 + 22 give top and
  // bottom, 0 + 1 and 40 + 1 give left and right. The insets 2 and 3 do not enter, and a frameMode
  // of 1 ignores the lot.
  const Rect expected{22, 1, 52, 41};
  EXPECT_TRUE(EqualRect(&inner, &expected));
  port->frameMode = 1;
  KivoGetPortInnerBounds(port, &inner);
  const Rect whole{0, 0, 30, 40};
  EXPECT_TRUE(EqualRect(&inner, &whole));
  port->frameMode = 0;
  EXPECT_EQ(KivoInitZone(0), 32);
  // Clears the made-up rowBytes and insets before the port is disposed of.
  port->portBits.rowBytes = 0;
  std::memset(port->contentInsets, 0, sizeof port->contentInsets);
  KivoDisposePort(port);
  SetPort(previous);
}

}  // namespace
