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
#include "tests/tools/support/run_program.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"

namespace fs = std::filesystem;

namespace {

std::string Text(Handle h) { return h ? std::string(*h, static_cast<size_t>(GetHandleSize(h))) : "<null>"; }

class ResourceCompiler : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::current_path(folder_.path());
    CreateResFile("out.rsr");
    file_ = OpenResFile("out.rsr");
    ASSERT_GT(file_, 0);
  }
  void TearDown() override { CloseResFile(file_); }
  int Compile(const std::string& text) { return CompileResourceSource(text, "test.r", &error_); }

  CurrentFolderSaver saver_;
  TempHome home_;
  TempFolder folder_;
  int16_t file_ = -1;
  std::string error_;
};

TEST_F(ResourceCompiler, CompilesEachForm) {
  const int count = Compile(
      "# strings\n"
      "STR 128 \"Greeting\" { \"Hello\\n\" }\n"
      "STR# 1000 { \"one\" \"two\" \"\" }   # a list\n"
      "data 'abcd' -2 \"Raw\" { hex \"DE AD be ef\" text \"x\\x01\" byte 255 word -2 long 0x01020304 pstring \"p\" }\n"
      "data 'empt' 3 { }\n");
  ASSERT_EQ(count, 4) << error_;
  EXPECT_EQ(Text(GetNamedResource(FourCC("STR "), "Greeting")), "\x06Hello\n");
  EXPECT_EQ(Text(GetResource(FourCC("STR#"), 1000)), std::string("\x00\x03\x03one\x03two\x00", 11));
  EXPECT_EQ(Text(GetResource(FourCC("abcd"), -2)),
            std::string("\xDE\xAD\xBE\xEFx\x01\xFF\xFF\xFE\x01\x02\x03\x04\x01p", 15));
  EXPECT_EQ(GetHandleSize(GetResource(FourCC("empt"), 3)), 0);
}

TEST_F(ResourceCompiler, CompilesControlTemplates) {
  ASSERT_EQ(Compile("CNTL 130 { bounds 10 20 30 120 title \"OK\" procID 1 max 1 value 1 reference -2 }\n"
                    "CNTL 131 { visible 0 }\n"),
            2)
      << error_;
  EXPECT_EQ(Text(GetResource(FourCC("CNTL"), 130)),
            std::string("\x00\x0A\x00\x14\x00\x1E\x00\x78\x00\x01\x01\x00\x00\x01\x00\x00\x00\x01"
                        "\xFF\xFF\xFF\xFE\x02OK",
                        25));
  EXPECT_EQ(Text(GetResource(FourCC("CNTL"), 131)), std::string(23, '\0'));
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
  const std::string menu("\0\0\0\0\0\0\0\0\0\0\0\0\0\x05\x04" "File"
                         "\x04" "Open\0O\0\0"
                         "\x02(-\0\0\0\0"
                         "\x04Quit\x02Q\x12\x01"
                         "\0",
                         15 + 4 + 9 + 7 + 9 + 1);
  EXPECT_EQ(Text(GetResource(FourCC("MENU"), 128)), menu);
  EXPECT_EQ(Text(GetResource(FourCC("MBAR"), 128)), std::string("\0\x02\0\x80\xFF\xFE", 6));
}

TEST_F(ResourceCompiler, ErrorsNameTheLine) {
  struct Case {
    const char* what;
    std::string source;
    const char* error;
  } cases[] = {
      {"unknown keyword", "\nQXYZ 1 { }", "test.r:2: unknown type keyword 'QXYZ'"},
      {"menu without title", "MENU 1 { item \"a\" }", "test.r:1: a menu has a title"},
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
  for (const Case& c : cases) {
    EXPECT_EQ(Compile(c.source), -1) << c.what;
    EXPECT_EQ(error_, c.error) << c.what;
  }
}

TEST(ResourcePrograms, CompilerAndListing) {
  TempFolder folder;
  std::ofstream(folder.path() / "a.r") << "STR 128 \"Name\" { \"Hello\" }\ndata 'DATA' 5 { hex \"0102\" }\n";
  std::ofstream(folder.path() / "bad.r") << "STR 1 {\n";
  const std::string out = (folder.path() / "a.rsr").string();
  int status = 0;
  RunProgram({ZINT_REZ, "-o", out, (folder.path() / "a.r").string()}, &status);
  ASSERT_EQ(status, 0);
  const std::string listing = RunProgram({ZINT_REZLIST, out}, &status);
  EXPECT_EQ(status, 0);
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
