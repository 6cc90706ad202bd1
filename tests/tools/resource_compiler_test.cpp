// The resource compiler's language and the compiler and listing programs.
#include "tools/resource_source.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/current_folder.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/support/compiler_fixture.h"
#include "tests/tools/support/run_program.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/ui/cursors.h"

namespace fs = std::filesystem;

namespace {

// Compiles short resource sources into a real resource file and reads the results back, comparing
// raw bytes or what the toolkit's own readers make of them. The fixture opens a new file for each
// test, so ids may repeat between tests, while the resources made within one test share a file.
// Compile gives the number of resources, or -1 with the message in error_. The last test leaves
// the fixture aside and runs the compiler and the listing program as separate processes.
class ResourceCompiler : public CompilerFixture {};

// Multi-byte numbers come out high byte first, and the items of a data block follow each other
// without padding: 4 hex bytes, 2 of text, 1 byte, a word, a long and a 2-byte Pascal string make
// 15.
TEST_F(ResourceCompiler, CompilesEachForm) {
  const int count = Compile(
      "# strings\n"
      "STR 128 \"Greeting\" { \"Hello\\n\" }\n"
      "STR# 1000 { \"one\" \"two\" \"\" }   # a list\n"
      "data 'abcd' -2 \"Raw\" { hex \"DE AD be ef\" text \"x\\x01\" byte 255 word -2 long 0x01020304 pstring \"p\" }\n"
      "data 'empt' 3 { }\n");
  ASSERT_EQ(count, 4) << error_;
  EXPECT_EQ(Bytes(GetNamedResource(FourCC("STR "), "Greeting")), "\x06Hello\n");
  // A word counts the strings before the first one, and an empty string still takes its length
  // byte: 2 + 4 + 4 + 1 = 11. The length is passed because std::string would otherwise stop at the
  // first zero byte.
  EXPECT_EQ(Bytes(GetResource(FourCC("STR#"), 1000)), std::string("\x00\x03\x03one\x03two\x00", 11));
  EXPECT_EQ(Bytes(GetResource(FourCC("abcd"), -2)),
            std::string("\xDE\xAD\xBE\xEFx\x01\xFF\xFF\xFE\x01\x02\x03\x04\x01p", 15));
  EXPECT_EQ(GetHandleSize(GetResource(FourCC("empt"), 3)), 0);
}

TEST_F(ResourceCompiler, CompilesControlTemplates) {
  ASSERT_EQ(Compile("CNTL 130 { bounds 10 20 30 120 title \"OK\" procID 1 max 1 value 1 reference -2 }\n"
                    "CNTL 131 { visible 0 }\n"),
            2)
      << error_;
  // Fields are written in the record's fixed order, not the source's: bounds, value, visible,
  // maximum, minimum, procID, reference, title. Visible is 1 and the minimum 0 when not given, and
  // 8 + 10 + 4 + 3 bytes make 25.
  EXPECT_EQ(Bytes(GetResource(FourCC("CNTL"), 130)),
            std::string("\x00\x0A\x00\x14\x00\x1E\x00\x78\x00\x01\x01\x00\x00\x01\x00\x00\x00\x01"
                        "\xFF\xFF\xFF\xFE\x02OK",
                        25));
  EXPECT_EQ(Bytes(GetResource(FourCC("CNTL"), 131)), std::string(23, '\0'));
  EXPECT_EQ(Compile("CNTL 132 { visible 2 }"), -1);
  EXPECT_EQ(Compile("CNTL 133 { colour 1 }"), -1);
  EXPECT_EQ(Compile("CNTL 134 { bounds 1 2 3 }"), -1);
}

TEST_F(ResourceCompiler, CompilesMenusAndMenuBars) {
  ASSERT_EQ(Compile("MENU 128 { title \"File\" item \"Open\" key \"O\" item \"(-\"\n"
                    "  item \"Quit\" key 81 mark 18 icon 2 style 1 enable 0x5 }\n"
                    "MBAR 128 { 128 -2 }\n"),
            2)
      << error_;
  // The header is 14 bytes with the enable bits in its last four; the id in it stays 0, though the
  // resource is 128. Each item is a Pascal string, then icon, key, mark and style in one byte
  // each, so Quit takes 1 + 4 + 4 = 9. A zero length byte ends the list. "File" is a separate
  // literal because its F would be read into the hex escape.
  const std::string menu("\0\0\0\0\0\0\0\0\0\0\0\0\0\x05\x04" "File"
                         "\x04" "Open\0O\0\0"
                         "\x02(-\0\0\0\0"
                         "\x04Quit\x02Q\x12\x01"
                         "\0",
                         15 + 4 + 9 + 7 + 9 + 1);
  EXPECT_EQ(Bytes(GetResource(FourCC("MENU"), 128)), menu);
  EXPECT_EQ(Bytes(GetResource(FourCC("MBAR"), 128)), std::string("\0\x02\0\x80\xFF\xFE", 6));
}

// The source is UTF-8; menus keep their texts in Mac Roman, as the menu
// manager reads them ("É" 0x83, "…" 0xC9).
TEST_F(ResourceCompiler, MenuTextsAreKeptInMacRoman) {
  ASSERT_EQ(Compile("MENU 129 { title \"\xC3\x89" "dition\" item \"Ouvrir\xE2\x80\xA6\" }\n"), 1) << error_;
  // Length bytes count the converted text: the 8 UTF-8 bytes of the title become 7, and the 9 of
  // the item also 7. Without an enable field all 32 bits are set.
  const std::string menu("\0\0\0\0\0\0\0\0\0\0\xFF\xFF\xFF\xFF\x07\x83" "dition"
                         "\x07Ouvrir\xC9\0\0\0\0"
                         "\0",
                         14 + 8 + 12 + 1);
  EXPECT_EQ(Bytes(GetResource(FourCC("MENU"), 129)), menu);
}

// 16 rows of a cursor: a dark square with a white inside, clear elsewhere.
std::string CursorRows(const char* dark) {
  std::string rows;
  for (int y = 0; y < 16; ++y) {
    // Rows 0 and 3 are solid, rows 1 and 2 hollow. '%' is replaced below by the first character of
    // dark, so one shape serves both the plain and the colour cursor.
    const bool edge = y == 0 || y == 3;
    const char* row = y > 3 ? "                " : edge ? "%%%%            " : "%..%            ";
    std::string r(row);
    for (char& c : r)
      if (c == '%') c = *dark;
    rows += "row \"" + r + "\"\n";
  }
  return rows;
}

TEST_F(ResourceCompiler, CursorsReadBackThroughTheCursorReaders) {
  ASSERT_EQ(Compile("CURS 128 { hotSpot 1 2\n" + CursorRows("#") + "}\n"
                    "crsr 130 { colour \". FFFFFF\" colour \"r FF0000\" colour \"y FFFF00\" hotSpot 3 0\n" +
                    CursorRows("r") + "}\n"),
            2)
      << error_;
  Handle curs = GetResource(FourCC("CURS"), 128);
  Cursor cursor{};
  ASSERT_TRUE(KivoCursorFromBytes(reinterpret_cast<const uint8_t*>(*curs), GetHandleSize(curs), &cursor));
  // The leftmost pixel is the highest bit: four dark pixels give 1111 and so 0xF000, while "%..%"
  // gives 1001 and so 0x9000.
  EXPECT_EQ(cursor.data[0], 0xF000);
  EXPECT_EQ(cursor.data[1], 0x9000) << "'.' is white inside the mask";
  EXPECT_EQ(cursor.mask[1], 0xF000);
  EXPECT_EQ(cursor.mask[4], 0) << "a blank is outside the mask";
  EXPECT_EQ(cursor.hotSpot.v, 1);
  EXPECT_EQ(cursor.hotSpot.h, 2);

  Handle crsr = GetResource(FourCC("crsr"), 130);
  CCrsrHandle colour = KivoColourCursorFromBytes(reinterpret_cast<const uint8_t*>(*crsr), GetHandleSize(crsr), 130);
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ((*colour)->crsrHotSpot.v, 3);
  EXPECT_EQ((*colour)->crsr1Data[0], 0xF000) << "red is dark in the one-bit image";
  EXPECT_EQ((*colour)->crsrMask[1], 0xF000);
  // Pixels are one byte each, 16 to a row, and hold the place of a colour in the source: '.' is 0,
  // r is 1, y is 2. Index 16 + 1 is the second pixel of the second row.
  const auto* pixels = reinterpret_cast<const uint8_t*>((*colour)->crsrData);
  EXPECT_EQ(pixels[0], 1) << "the first pixel is colour 1 (red)";
  EXPECT_EQ(pixels[16 + 1], 0) << "the inside is colour 0 (white)";
  DisposeCCursor(colour);

  EXPECT_EQ(Compile("CURS 129 { row \"#\" }"), -1);
  EXPECT_EQ(error_, "test.r:1: a cursor has 16 rows of 16 characters");
  EXPECT_EQ(Compile("CURS 129 { row \"##\" row \"#\" }"), -1);
  EXPECT_EQ(error_, "test.r:1: rows differ in length");
  EXPECT_EQ(Compile("CURS 129 {\n" + CursorRows("#") + "hotSpot 16 0 }"), -1);
  EXPECT_EQ(error_, "test.r:18: the hot spot out of range");
  EXPECT_EQ(Compile("crsr 131 {\n" + CursorRows("q") + "}"), -1);
  EXPECT_EQ(error_, "test.r:18: a colour cursor needs colours");
}

TEST_F(ResourceCompiler, VersionsPalettesTextsAndStyles) {
  ASSERT_EQ(Compile("vers 1 { major 2 minor 0x15 release 3 short \"2.1.5\" long \"2.1.5, Velmar\" }\n"
                    "pltt 128 { entry 65535 0 0 2 0 entry 0 0 65535 2 4096 }\n"
                    "TEXT 1011 { \"First line\\r\" \"second\" }\n"
                    "styl 1011 { run 0 16 12 20 1 12 0 0 0 run 11 14 11 3 0 10 65535 0 0 }\n"),
            4)
      << error_;
  // The four numbers take one byte each, with the stage between minor and release. A zero word and
  // two Pascal strings follow, 6 + 6 + 14 = 26 bytes.
  EXPECT_EQ(Bytes(GetResource(FourCC("vers"), 1)),
            std::string("\x02\x15\x80\x03\x00\x00\x05" "2.1.5\x0D" "2.1.5, Velmar", 6 + 6 + 14))
      << "stage 0x80 (a release) unless given";
  Handle pltt = GetResource(FourCC("pltt"), 128);
  PaletteHandle palette = KivoUnpackPalette(pltt, true);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ((*palette)->pmEntries, 2);
  EXPECT_EQ((*palette)->pmInfo[0].ciRGB.red, 65535);
  EXPECT_EQ((*palette)->pmInfo[1].ciRGB.blue, 65535);
  EXPECT_EQ((*palette)->pmInfo[1].ciUsage, 2);
  EXPECT_EQ((*palette)->pmInfo[1].ciTolerance, 4096);
  DisposeHandle(reinterpret_cast<Handle>(palette));
  EXPECT_EQ(Bytes(GetResource(FourCC("TEXT"), 1011)), "First line\rsecond");
  const std::string styl = Bytes(GetResource(FourCC("styl"), 1011));
  ASSERT_EQ(styl.size(), 2u + 2 * 20);
  EXPECT_EQ(styl.substr(0, 2), std::string("\0\x02", 2));
  // The second run as stored: start 11 as a long, then height 14, ascent 11, font 3, style 0 with
  // a filler byte, size 10 and three colour words. Position 11 is where "second" begins, after ten
  // characters and a return.
  EXPECT_EQ(styl.substr(2 + 20, 20), std::string("\0\0\0\x0B\0\x0E\0\x0B\0\x03\0\0\0\x0A\xFF\xFF\0\0\0\0", 20));
  EXPECT_EQ(Compile("pltt 129 { entry 1 2 3 }"), -1);
  EXPECT_EQ(Compile("vers 2 { major 256 }"), -1);
}

TEST_F(ResourceCompiler, AliasesCopyAResourceDefinedBefore) {
  ASSERT_EQ(Compile("STR# 1001 { \"English\" \"Quit\" }\n"
                    "alias 'STR#' 1002 { 1001 }\n"
                    "alias 'STR#' 1003 \"Deutsch\" { 1001 }\n"),
            3)
      << error_;
  EXPECT_EQ(Bytes(GetResource(FourCC("STR#"), 1002)), Bytes(GetResource(FourCC("STR#"), 1001)));
  EXPECT_NE(GetResource(FourCC("STR#"), 1002), GetResource(FourCC("STR#"), 1001)) << "a copy, not a shared handle";
  EXPECT_NE(GetNamedResource(FourCC("STR#"), "Deutsch"), nullptr);
  EXPECT_EQ(Compile("alias 'STR#' 1004 { 1009 }"), -1);
  EXPECT_EQ(error_, "test.r:1: the resource 1009 of the alias is not defined before it");
  EXPECT_EQ(Compile("alias 'STR#' 1005 { 1001 1002 }"), -1);
  EXPECT_EQ(error_, "test.r:1: expected '}' after the id");
}

TEST_F(ResourceCompiler, ErrorsNameTheLine) {
  struct Case {
    const char* what;
    std::string source;
    const char* error;
  } cases[] = {
      {"unknown keyword", "\nQXYZ 1 { }", "test.r:2: unknown type keyword 'QXYZ'"},
      {"menu without title", "MENU 1 { item \"a\" }", "test.r:1: a menu has a title"},
      {"menu text beyond Mac Roman", "MENU 1 { title \"\xE6\x97\xA5\" }",
       "test.r:1: a menu text holds only characters that Mac Roman has"},
      {"key before any item", "MENU 1 { title \"T\" key \"O\" }", "test.r:1: 'key' comes after an item"},
      {"two-character key", "MENU 1 { title \"T\" item \"a\" key \"OK\" }",
       "test.r:1: expected a number from 0 to 255 or one character"},
      {"menu id in a bar out of range", "MBAR 1 { 128 40000 }", "test.r:1: expected a menu id or '}'"},
      {"id out of range", "STR 40000 { \"x\" }", "test.r:1: expected a resource id from -32768 to 32767"},
      {"missing brace", "STR 1 \"n\" \"x\" }", "test.r:1: expected '{'"},
      {"two strings in STR", "STR 1 { \"a\" \"b\" }", "test.r:1: expected '}' after the string"},
      {"odd hex", "data 'abcd' 1 {\n hex \"ABC\" }", "test.r:2: odd number of hex digits"},
      {"short type code", "data 'abc' 1 { }", "test.r:1: a type code has exactly four characters"},
      {"unterminated string", "STR 1 { \"abc\n }", "test.r:1: unterminated quoted text"},
      {"byte out of range", "data 'abcd' 1 { byte 256 }", "test.r:1: byte value out of range"},
      {"same id twice", "STR 1 { \"a\" }\nSTR 1 { \"b\" }",
       "test.r:2: can't add the resource (is its type and id defined twice?)"},
      {"string too long", "STR 1 { \"" + std::string(256, 'a') + "\" }",
       "test.r:1: a Pascal string holds at most 255 bytes"},
      {"unknown item kind", "DITL 1 {\n knob 0 0 1 1 }", "test.r:2: expected an item kind or '}'"},
      {"item without its box", "DITL 1 { button 0 0 1 \"OK\" }", "test.r:1: expected the box"},
      {"unknown template field", "DLOG 1 { size 3 }", "test.r:1: expected a field name or '}'"},
      {"box word out of range", "ALRT 1 { box 0 0 70000 0 }", "test.r:1: box out of range"},
      {"font entry without its name", "dftb 1 { font 0 1 2 3 4 5 6 7 8 9 10 }", "test.r:1: expected a string"},
  };
  // Messages are compared whole, so a change of wording or of line counting shows here. Lines
  // count from 1.
  for (const Case& c : cases) {
    EXPECT_EQ(Compile(c.source), -1) << c.what;
    EXPECT_EQ(error_, c.error) << c.what;
  }
}

TEST(ResourcePrograms, CompilerAndListing) {
  TempFolder folder;
  // Each stream is a temporary that closes at the end of its statement, so the text is on disk
  // before a program reads it.
  std::ofstream(folder.path() / "a.r") << "STR 128 \"Name\" { \"Hello\" }\ndata 'DATA' 5 { hex \"0102\" }\n";
  std::ofstream(folder.path() / "bad.r") << "STR 1 {\n";
  const std::string out = (folder.path() / "a.rsr").string();
  int status = 0;
  RunProgram({ZINT_REZ, "-o", out, (folder.path() / "a.r").string()}, &status);
  ASSERT_EQ(status, 0);
  const std::string listing = RunProgram({ZINT_REZLIST, out}, &status);
  EXPECT_EQ(status, 0);
  // Type, id, size in bytes and name: the 6 is the length byte and five letters of Hello, the 2
  // the two hex bytes.
  EXPECT_EQ(listing, "'STR '    128        6 \"Name\"\n'DATA'      5        2\n");
  const std::string bad = (folder.path() / "bad.rsr").string();
  const std::string error = RunProgram({ZINT_REZ, "-o", bad, (folder.path() / "bad.r").string()}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(error.find("bad.r:2: expected a string before the end of the source"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(bad)) << "a failed compile leaves no output";
  RunProgram({ZINT_REZLIST, (folder.path() / "none.rsr").string()}, &status);
  EXPECT_EQ(status, 1);
}

}  // namespace
