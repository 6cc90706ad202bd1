// Resource compiler: tokenizer, definition headers and the body compilers per type keyword.
#include "tools/resource_source.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/base/text_encodings.h"
#include "tools/shown_bytes.h"

namespace {

enum class TokenKind { end, word, number, string, typeCode, open, close };

struct Token {
  TokenKind kind = TokenKind::end;
  std::string text;  // words, and the bytes of strings and type codes
  long number = 0;
  int line = 1;
};

class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  // The next token; false with a message for a malformed one.
  bool Next(Token* token, std::string* why) {
    SkipBlanks();
    token->line = line_;
    token->text.clear();
    if (at_ >= text_.size()) {
      token->kind = TokenKind::end;
      return true;
    }
    const char c = text_[at_];
    if (c == '{' || c == '}') {
      token->kind = c == '{' ? TokenKind::open : TokenKind::close;
      ++at_;
      return true;
    }
    if (c == '"' || c == '\'') {
      ++at_;
      if (!Quoted(c, &token->text, why)) return false;
      if (c == '"') {
        token->kind = TokenKind::string;
        return true;
      }
      if (token->text.size() != 4) {
        *why = "a type code has exactly four characters";
        return false;
      }
      token->kind = TokenKind::typeCode;
      return true;
    }
    if (c == '-' || c == '+' || (c >= '0' && c <= '9')) {
      const std::string digits(Word());
      char* end = nullptr;
      token->number = std::strtol(digits.c_str(), &end, 0);
      if (digits.empty() || *end) {
        *why = "bad number '" + digits + "'";
        return false;
      }
      token->kind = TokenKind::number;
      return true;
    }
    token->text = std::string(Word());
    if (token->text.empty()) {
      *why = "unexpected character '" + ShownBytes(std::string_view(&c, 1)) + "'";
      return false;
    }
    token->kind = TokenKind::word;
    return true;
  }

  int line() const { return line_; }

 private:
  void SkipBlanks() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') {
        ++line_;
        ++at_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++at_;
      } else if (c == '#') {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else {
        break;
      }
    }
  }

  std::string_view Word() {
    const size_t start = at_;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      const bool wordChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                            c == '#' || c == '-' || c == '+';
      if (!wordChar) break;
      ++at_;
    }
    return text_.substr(start, at_ - start);
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool Quoted(char quote, std::string* out, std::string* why) {
    while (at_ < text_.size()) {
      char c = text_[at_++];
      if (c == quote) return true;
      if (c == '\n') break;
      if (c == '\\') {
        if (at_ >= text_.size()) break;
        c = text_[at_++];
        switch (c) {
          case 'n': c = '\n'; break;
          case 'r': c = '\r'; break;
          case 't': c = '\t'; break;
          case '\\': case '"': case '\'': break;
          case 'x': {
            const int high = at_ + 1 < text_.size() ? HexDigit(text_[at_]) : -1;
            const int low = high >= 0 ? HexDigit(text_[at_ + 1]) : -1;
            if (low < 0) {
              *why = "\\x takes two hex digits";
              return false;
            }
            c = static_cast<char>(high * 16 + low);
            at_ += 2;
            break;
          }
          default:
            *why = "unknown escape \\" + ShownBytes(std::string_view(&c, 1));
            return false;
        }
      }
      out->push_back(c);
    }
    *why = "unterminated quoted text";
    return false;
  }

  std::string_view text_;
  size_t at_ = 0;
  int line_ = 1;
};

// Reads a body's tokens up to the closing brace and appends its bytes.
struct Body {
  Lexer& lexer;
  std::vector<uint8_t>& bytes;
  std::string& why;
  ResType type = 0;  // the type of the resource being compiled

  bool Next(Token* token) { return lexer.Next(token, &why); }
  void Put(const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }
  bool PutPascal(const std::string& text) {
    if (text.size() > 255) {
      why = "a Pascal string holds at most 255 bytes";
      return false;
    }
    bytes.push_back(static_cast<uint8_t>(text.size()));
    Put(text);
    return true;
  }
  void PutBig(long value, int size) {
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
  }
};

// Counts one more entry of a list whose count is a 16-bit word; false (with
// the reason) past 32767 entries.
bool CountEntry(Body& body, long* count, const char* what) {
  if (++*count <= 32767) return true;
  body.why = std::string("too many ") + what;
  return false;
}

// Writes a count word at byte `at` of the resource.
void PutCountAt(Body& body, size_t at, long count) {
  body.bytes[at] = static_cast<uint8_t>(count >> 8);
  body.bytes[at + 1] = static_cast<uint8_t>(count);
}

// A list of entries closed by '}', with a count word at byte `countAt` of a
// `header`-byte header holding the number of entries plus `bias`; `entry`
// compiles one entry from its first token.
template <typename Entry>
bool CompileCountedList(Body& body, size_t header, size_t countAt, long bias, const char* entries, Entry entry) {
  body.bytes.assign(header, 0);
  long count = 0;
  for (;;) {
    Token token;
    if (!body.Next(&token)) return false;
    if (token.kind == TokenKind::close) break;
    if (!entry(token) || !CountEntry(body, &count, entries)) return false;
  }
  PutCountAt(body, countAt, count + bias);
  return true;
}

bool Unexpected(Body& body, const Token& token, const char* wanted) {
  body.why = std::string("expected ") + wanted;
  if (token.kind == TokenKind::end) body.why += " before the end of the source";
  return false;
}

// 'STR ': one string.
bool CompileString(Body& body) {
  Token token;
  if (!body.Next(&token)) return false;
  if (token.kind != TokenKind::string) return Unexpected(body, token, "a string");
  if (!body.PutPascal(token.text)) return false;
  if (!body.Next(&token)) return false;
  return token.kind == TokenKind::close || Unexpected(body, token, "'}' after the string");
}

// 'STR#': a count (16 bits) and the strings.
bool CompileStringList(Body& body) {
  return CompileCountedList(body, 2, 0, 0, "strings", [&](const Token& token) {
    if (token.kind != TokenKind::string) return Unexpected(body, token, "a string or '}'");
    return body.PutPascal(token.text);
  });
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Raw data: a sequence of typed items.
bool CompileRaw(Body& body) {
  for (;;) {
    Token item;
    if (!body.Next(&item)) return false;
    if (item.kind == TokenKind::close) return true;
    if (item.kind != TokenKind::word) return Unexpected(body, item, "hex, text, pstring, byte, word, long or '}'");
    Token value;
    if (!body.Next(&value)) return false;
    if (item.text == "hex" || item.text == "text" || item.text == "pstring") {
      if (value.kind != TokenKind::string) return Unexpected(body, value, "a string");
      if (item.text == "text") {
        body.Put(value.text);
      } else if (item.text == "pstring") {
        if (!body.PutPascal(value.text)) return false;
      } else {
        int high = -1;
        for (const char c : value.text) {
          if (c == ' ' || c == '\t') continue;
          const int digit = HexValue(c);
          if (digit < 0) {
            body.why = "bad hex digit '" + ShownBytes(std::string_view(&c, 1)) + "'";
            return false;
          }
          if (high < 0) {
            high = digit;
          } else {
            body.bytes.push_back(static_cast<uint8_t>(high * 16 + digit));
            high = -1;
          }
        }
        if (high >= 0) {
          body.why = "odd number of hex digits";
          return false;
        }
      }
    } else if (item.text == "byte" || item.text == "word" || item.text == "long") {
      if (value.kind != TokenKind::number) return Unexpected(body, value, "a number");
      const int size = item.text == "byte" ? 1 : item.text == "word" ? 2 : 4;
      const long low = size == 4 ? -2147483648L : -(1L << (size * 8 - 1));
      const long high = size == 4 ? 4294967295L : (1L << (size * 8)) - 1;
      if (value.number < low || value.number > high) {
        body.why = item.text + " value out of range";
        return false;
      }
      body.PutBig(value.number, size);
    } else {
      body.why = "unknown item '" + item.text + "'";
      return false;
    }
  }
}

// 'ICON': 32 rows of 32 characters, '.' clear and any other character set.
bool CompileIcon(Body& body) {
  int rows = 0;
  for (;;) {
    Token token;
    if (!body.Next(&token)) return false;
    if (token.kind == TokenKind::close) break;
    if (token.kind != TokenKind::string || token.text.size() != 32) return Unexpected(body, token, "a row of 32 characters");
    if (++rows > 32) {
      body.why = "an icon has 32 rows";
      return false;
    }
    for (int b = 0; b < 4; ++b) {
      uint8_t byte = 0;
      for (int i = 0; i < 8; ++i)
        if (token.text[static_cast<size_t>(b * 8 + i)] != '.') byte = static_cast<uint8_t>(byte | (0x80 >> i));
      body.bytes.push_back(byte);
    }
  }
  if (rows != 32) {
    body.why = "an icon has 32 rows";
    return false;
  }
  return true;
}

bool TakeNumber(Body& body, long low, long high, long* value, const char* what);

// Pixel art shared by 'cicn', 'CURS' and 'crsr': colours ("c RRGGBB": a
// character and its colour), rows of those characters (a space is outside
// the mask) and, for cursors, "hotSpot V H".
struct PixelArt {
  std::vector<std::pair<char, uint32_t>> colours;
  std::vector<std::string> rows;
  long hotSpot[2] = {0, 0};

  // The colour index of a character; false when it has no colour.
  bool Index(char c, long* out) const {
    for (size_t i = 0; i < colours.size(); ++i)
      if (colours[i].first == c) {
        *out = static_cast<long>(i);
        return true;
      }
    return false;
  }
  static bool Dark(uint32_t rgb) { return ((rgb >> 16) & 255) + ((rgb >> 8) & 255) + (rgb & 255) < 384; }
};

bool TakePixelArt(Body& body, PixelArt* art, bool colours, bool hotSpot) {
  for (;;) {
    Token item;
    if (!body.Next(&item)) return false;
    if (item.kind == TokenKind::close) break;
    const bool known = item.kind == TokenKind::word &&
                       (item.text == "row" || (colours && item.text == "colour") || (hotSpot && item.text == "hotSpot"));
    if (!known) return Unexpected(body, item, colours ? "colour, row, hotSpot or '}'" : "row, hotSpot or '}'");
    if (item.text == "hotSpot") {
      if (!TakeNumber(body, 0, 15, &art->hotSpot[0], "the hot spot") ||
          !TakeNumber(body, 0, 15, &art->hotSpot[1], "the hot spot"))
        return false;
      continue;
    }
    Token value;
    if (!body.Next(&value)) return false;
    if (value.kind != TokenKind::string) return Unexpected(body, value, "a string");
    if (item.text == "colour") {
      if (value.text.size() != 8 || value.text[1] != ' ') return Unexpected(body, value, "\"c RRGGBB\"");
      uint32_t rgb = 0;
      for (size_t i = 2; i < 8; ++i) {
        const int digit = HexValue(value.text[i]);
        if (digit < 0) return Unexpected(body, value, "a hex colour");
        rgb = rgb << 4 | static_cast<uint32_t>(digit);
      }
      if (art->colours.size() >= 256) {
        body.why = "too many colours";
        return false;
      }
      art->colours.emplace_back(value.text[0], rgb);
    } else {
      if (!art->rows.empty() && value.text.size() != art->rows[0].size()) {
        body.why = "rows differ in length";
        return false;
      }
      art->rows.push_back(value.text);
    }
  }
  return true;
}

// 'cicn': colours and rows (see PixelArt). The pixel image is 8 bits deep;
// the one-bit image sets the dark pixels inside the mask.
bool CompileColourIcon(Body& body) {
  PixelArt art;
  if (!TakePixelArt(body, &art, true, false)) return false;
  const std::vector<std::pair<char, uint32_t>>& colours = art.colours;
  const std::vector<std::string>& rows = art.rows;
  if (rows.empty() || rows[0].empty() || colours.empty() || rows.size() > 255 || rows[0].size() > 255) {
    body.why = "a colour icon needs colours and rows";
    return false;
  }
  const long height = static_cast<long>(rows.size()), width = static_cast<long>(rows[0].size());
  const long bitRowBytes = (width + 15) / 16 * 2, pixelRowBytes = (width + 1) / 2 * 2;
  const auto putRect = [&](long bottom, long right) { body.PutBig(0, 2); body.PutBig(0, 2); body.PutBig(bottom, 2); body.PutBig(right, 2); };
  // Pixel map header.
  body.PutBig(0, 4);
  body.PutBig(0x8000 | pixelRowBytes, 2);
  putRect(height, width);
  body.PutBig(0, 2); body.PutBig(0, 2); body.PutBig(0, 4);
  body.PutBig(0x00480000, 4); body.PutBig(0x00480000, 4);
  body.PutBig(0, 2); body.PutBig(8, 2); body.PutBig(1, 2); body.PutBig(8, 2);
  body.PutBig(0, 4); body.PutBig(0, 4); body.PutBig(0, 4);
  // Mask and one-bit image headers, icon data word.
  body.PutBig(0, 4); body.PutBig(bitRowBytes, 2); putRect(height, width);
  body.PutBig(0, 4); body.PutBig(bitRowBytes, 2); putRect(height, width);
  body.PutBig(0, 4);
  std::vector<uint8_t> mask(static_cast<size_t>(bitRowBytes * height)), bits(mask.size()),
      pixels(static_cast<size_t>(pixelRowBytes * height));
  for (long y = 0; y < height; ++y) {
    for (long x = 0; x < width; ++x) {
      const char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
      if (c == ' ') continue;
      long i = 0;
      if (!art.Index(c, &i)) {
        body.why = "no colour for '" + ShownBytes(std::string_view(&c, 1)) + "'";
        return false;
      }
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      mask[static_cast<size_t>(y * bitRowBytes + x / 8)] |= bit;
      const uint32_t rgb = colours[static_cast<size_t>(i)].second;
      if (PixelArt::Dark(rgb)) bits[static_cast<size_t>(y * bitRowBytes + x / 8)] |= bit;
      pixels[static_cast<size_t>(y * pixelRowBytes + x)] = static_cast<uint8_t>(i);
    }
  }
  body.bytes.insert(body.bytes.end(), mask.begin(), mask.end());
  body.bytes.insert(body.bytes.end(), bits.begin(), bits.end());
  body.PutBig(0, 4); body.PutBig(0, 2); body.PutBig(static_cast<long>(colours.size()) - 1, 2);
  for (size_t i = 0; i < colours.size(); ++i) {
    const uint32_t rgb = colours[i].second;
    body.PutBig(static_cast<long>(i), 2);
    body.PutBig(((rgb >> 16) & 255) * 257, 2);
    body.PutBig(((rgb >> 8) & 255) * 257, 2);
    body.PutBig((rgb & 255) * 257, 2);
  }
  body.bytes.insert(body.bytes.end(), pixels.begin(), pixels.end());
  return true;
}

// 'WIND': bounds (four numbers: top left bottom right), procID, visible,
// goAway, refCon and title, each a word and its value, in any order; what is
// left out is 0 or empty.
bool CompileWindow(Body& body) {
  long bounds[4] = {0, 0, 0, 0}, procID = 0, visible = 0, goAway = 0, refCon = 0;
  std::string title;
  for (;;) {
    Token item;
    if (!body.Next(&item)) return false;
    if (item.kind == TokenKind::close) break;
    if (item.kind != TokenKind::word) return Unexpected(body, item, "bounds, procID, visible, goAway, refCon, title or '}'");
    Token value;
    if (item.text == "title") {
      if (!body.Next(&value)) return false;
      if (value.kind != TokenKind::string) return Unexpected(body, value, "a string");
      title = value.text;
      continue;
    }
    long* target = item.text == "procID" ? &procID : item.text == "visible" ? &visible : item.text == "goAway" ? &goAway
                   : item.text == "refCon" ? &refCon : nullptr;
    const int count = item.text == "bounds" ? 4 : 1;
    if (!target && count == 1) return Unexpected(body, item, "bounds, procID, visible, goAway, refCon, title or '}'");
    for (int i = 0; i < count; ++i) {
      if (!body.Next(&value)) return false;
      if (value.kind != TokenKind::number) return Unexpected(body, value, "a number");
      const long low = target == &refCon ? -2147483648L : -32768, high = target == &refCon ? 4294967295L : 32767;
      if (value.number < low || value.number > high) {
        body.why = "number out of range";
        return false;
      }
      (count == 4 ? bounds[i] : *target) = value.number;
    }
  }
  for (const long b : bounds) body.PutBig(b, 2);
  body.PutBig(procID, 2);
  body.PutBig(visible ? 1 : 0, 2);
  body.PutBig(goAway ? 1 : 0, 2);
  body.PutBig(refCon, 4);
  return body.PutPascal(title);
}

// 'CNTL': a control template of named fields in any order ("bounds" takes
// top, left, bottom, right); fields left out are 0, except visible (1).
bool CompileControl(Body& body) {
  long bounds[4] = {0, 0, 0, 0};
  long value = 0, visible = 1, max = 0, min = 0, procID = 0, reference = 0;
  std::string title;
  const auto number = [&body](long* out, long low, long high) {
    Token token;
    if (!body.Next(&token)) return false;
    if (token.kind != TokenKind::number) return Unexpected(body, token, "a number");
    if (token.number < low || token.number > high) {
      body.why = "control field out of range";
      return false;
    }
    *out = token.number;
    return true;
  };
  for (;;) {
    Token field;
    if (!body.Next(&field)) return false;
    if (field.kind == TokenKind::close) break;
    if (field.kind != TokenKind::word) return Unexpected(body, field, "a control field or '}'");
    bool ok = true;
    if (field.text == "bounds") {
      for (long& side : bounds) ok = ok && number(&side, -32768, 32767);
    } else if (field.text == "value") {
      ok = number(&value, -32768, 32767);
    } else if (field.text == "visible") {
      ok = number(&visible, 0, 1);
    } else if (field.text == "max") {
      ok = number(&max, -32768, 32767);
    } else if (field.text == "min") {
      ok = number(&min, -32768, 32767);
    } else if (field.text == "procID") {
      ok = number(&procID, -32768, 32767);
    } else if (field.text == "reference") {
      ok = number(&reference, -2147483648L, 2147483647L);
    } else if (field.text == "title") {
      Token text;
      if (!body.Next(&text)) return false;
      if (text.kind != TokenKind::string) return Unexpected(body, text, "a string");
      title = text.text;
    } else {
      body.why = "unknown control field '" + field.text + "'";
      return false;
    }
    if (!ok) return false;
  }
  for (const long side : bounds) body.PutBig(side, 2);
  body.PutBig(value, 2);
  body.PutBig(visible ? 0x0100 : 0, 2);  // the flag byte, then a filler byte
  body.PutBig(max, 2);
  body.PutBig(min, 2);
  body.PutBig(procID, 2);
  body.PutBig(reference, 4);
  return body.PutPascal(title);
}

// A menu text as the menus keep it: the source's UTF-8 in Mac Roman. False
// when a character has no Mac Roman form.
bool MenuText(Body& body, const std::string& utf8, std::string* out) {
  int32_t n = 0;
  Ptr roman = KivoUTF8ToMacRoman(utf8.data(), 0, static_cast<int32_t>(utf8.size()), &n);
  if (!roman) {
    body.why = "a menu text is UTF-8";
    return false;
  }
  out->assign(roman, static_cast<size_t>(n));
  KivoReleaseTextBuffer(roman);
  int32_t m = 0;
  Ptr back = KivoMacRomanToUTF8(out->data(), 0, n, &m);
  const bool same = back && std::string(back, static_cast<size_t>(m)) == utf8;
  if (back) KivoReleaseTextBuffer(back);
  if (!same) body.why = "a menu text holds only characters that Mac Roman has";
  return same;
}

// 'MENU': a title, then items, each "item" with its text and optional
// "key", "mark", "icon" and "style" values; "enable" sets the enable flags
// (bit 0 the menu, bit n item n; all set when absent).
//   MENU 128 { title "File" item "Open" key "O" item "(-" item "Quit" key "Q" }
bool CompileMenu(Body& body) {
  std::string title;
  bool haveTitle = false;
  long enable = 0xFFFFFFFFL;
  struct Item {
    std::string text;
    long icon = 0, key = 0, mark = 0, style = 0;
  };
  std::vector<Item> items;
  for (;;) {
    Token word;
    if (!body.Next(&word)) return false;
    if (word.kind == TokenKind::close) break;
    if (word.kind != TokenKind::word) return Unexpected(body, word, "title, item, key, mark, icon, style, enable or '}'");
    Token value;
    if (!body.Next(&value)) return false;
    if (word.text == "title" || word.text == "item") {
      if (value.kind != TokenKind::string) return Unexpected(body, value, "a string");
      const std::string source = value.text;
      if (!MenuText(body, source, &value.text)) return false;
      if (value.text.size() > 255) {
        body.why = "a menu text holds at most 255 bytes";
        return false;
      }
      if (word.text == "title") {
        title = value.text;
        haveTitle = true;
      } else {
        if (value.text.empty()) {
          body.why = "an item text is not empty";
          return false;
        }
        items.push_back(Item{value.text});
      }
    } else if (word.text == "enable") {
      if (value.kind != TokenKind::number || value.number < -2147483648L || value.number > 4294967295L)
        return Unexpected(body, value, "a 32-bit number");
      enable = value.number;
    } else if (word.text == "key" || word.text == "mark" || word.text == "icon" || word.text == "style") {
      if (items.empty()) {
        body.why = "'" + word.text + "' comes after an item";
        return false;
      }
      long v = 0;
      if (value.kind == TokenKind::string && value.text.size() == 1) {
        v = static_cast<uint8_t>(value.text[0]);
      } else if (value.kind == TokenKind::number && value.number >= 0 && value.number <= 255) {
        v = value.number;
      } else {
        return Unexpected(body, value, "a number from 0 to 255 or one character");
      }
      Item& item = items.back();
      (word.text == "key" ? item.key : word.text == "mark" ? item.mark : word.text == "icon" ? item.icon : item.style) = v;
    } else {
      body.why = "unknown menu word '" + word.text + "'";
      return false;
    }
  }
  if (!haveTitle) {
    body.why = "a menu has a title";
    return false;
  }
  body.PutBig(0, 2);  // id (the resource's own is used)
  body.PutBig(0, 2);  // width
  body.PutBig(0, 2);  // height
  body.PutBig(0, 2);  // definition procedure
  body.PutBig(0, 2);  // filler
  body.PutBig(enable, 4);
  if (!body.PutPascal(title)) return false;
  for (const Item& item : items) {
    if (!body.PutPascal(item.text)) return false;
    body.bytes.push_back(static_cast<uint8_t>(item.icon));
    body.bytes.push_back(static_cast<uint8_t>(item.key));
    body.bytes.push_back(static_cast<uint8_t>(item.mark));
    body.bytes.push_back(static_cast<uint8_t>(item.style));
  }
  body.bytes.push_back(0);
  return true;
}

// A list of resource ids after their count: "expected" names the next token
// wanted in a message, "entries" the list's entries.
bool CompileIdList(Body& body, const char* expected, const char* entries) {
  return CompileCountedList(body, 2, 0, 0, entries, [&](const Token& token) {
    if (token.kind != TokenKind::number || token.number < -32768 || token.number > 32767)
      return Unexpected(body, token, expected);
    body.PutBig(token.number, 2);
    return true;
  });
}

// 'MBAR': the menu ids of a bar, in order.
bool CompileMenuBar(Body& body) { return CompileIdList(body, "a menu id or '}'", "menus"); }

// The next token as a number within [low, high].
bool TakeNumber(Body& body, long low, long high, long* value, const char* what) {
  Token token;
  if (!body.Next(&token)) return false;
  if (token.kind != TokenKind::number) return Unexpected(body, token, what);
  if (token.number < low || token.number > high) {
    body.why = std::string(what) + " out of range";
    return false;
  }
  *value = token.number;
  return true;
}

// n signed 16-bit numbers, written as words.
bool PutWords(Body& body, int n, const char* what) {
  for (int i = 0; i < n; ++i) {
    long v = 0;
    if (!TakeNumber(body, -32768, 65535, &v, what)) return false;
    body.PutBig(v, 2);
  }
  return true;
}

bool TakeString(Body& body, std::string* text) {
  Token token;
  if (!body.Next(&token)) return false;
  if (token.kind != TokenKind::string) return Unexpected(body, token, "a string");
  *text = token.text;
  return true;
}

// Fields of a template given as "name value" pairs in any order; the
// template is written in its own order afterwards.
struct TemplateField {
  const char* name;
  bool isBox;
  bool isText;
  int size;  // bytes of a number
  long value[4];
  std::string text;
  bool given;
};

bool TakeFields(Body& body, std::vector<TemplateField>& fields) {
  for (;;) {
    Token token;
    if (!body.Next(&token)) return false;
    if (token.kind == TokenKind::close) return true;
    TemplateField* field = nullptr;
    for (TemplateField& f : fields)
      if (token.kind == TokenKind::word && token.text == f.name) field = &f;
    if (!field) return Unexpected(body, token, "a field name or '}'");
    field->given = true;
    if (field->isText) {
      if (!TakeString(body, &field->text)) return false;
    } else {
      const long low = field->size == 4 ? -2147483648L : field->size == 2 ? -32768 : -128;
      const long high = field->size == 4 ? 4294967295L : field->size == 2 ? 65535 : 255;
      for (int i = 0; i < (field->isBox ? 4 : 1); ++i)
        if (!TakeNumber(body, low, high, &field->value[i], field->name)) return false;
    }
  }
}

void PutField(Body& body, const TemplateField& f) {
  for (int i = 0; i < (f.isBox ? 4 : 1); ++i) body.PutBig(f.value[i], f.size);
}

// 'DLOG': box T L B R, proc, visible, goAway, refCon, items, title and an
// optional position code.
bool CompileDialogTemplate(Body& body) {
  std::vector<TemplateField> f = {
      {"box", true, false, 2, {}, {}, false},     {"proc", false, false, 2, {}, {}, false},
      {"visible", false, false, 1, {}, {}, false}, {"goAway", false, false, 1, {}, {}, false},
      {"refCon", false, false, 4, {}, {}, false},  {"items", false, false, 2, {}, {}, false},
      {"title", false, true, 0, {}, {}, false},    {"position", false, false, 2, {}, {}, false}};
  if (!TakeFields(body, f)) return false;
  PutField(body, f[0]);
  PutField(body, f[1]);
  PutField(body, f[2]);
  body.PutBig(0, 1);
  PutField(body, f[3]);
  body.PutBig(0, 1);
  PutField(body, f[4]);
  PutField(body, f[5]);
  if (!body.PutPascal(f[6].text)) return false;
  if (f[7].given) PutField(body, f[7]);
  return true;
}

// 'ALRT': box T L B R, items, stages and an optional position code.
bool CompileAlertTemplate(Body& body) {
  std::vector<TemplateField> f = {{"box", true, false, 2, {}, {}, false},
                                  {"items", false, false, 2, {}, {}, false},
                                  {"stages", false, false, 2, {}, {}, false},
                                  {"position", false, false, 2, {}, {}, false}};
  if (!TakeFields(body, f)) return false;
  for (const TemplateField& field : f)
    if (&field != &f[3] || field.given) PutField(body, field);
  return true;
}

// 'DITL': items "KIND [disabled] T L B R DATA": button, checkbox, radio,
// static and edit take a string, control, icon and picture a resource id,
// user nothing. Odd data lengths are padded to even.
bool CompileItemList(Body& body) {
  static constexpr struct {
    const char* name;
    uint8_t type;
    char data;  // 's' string, 'i' id, 0 none
  } kKinds[] = {{"user", 0, 0},     {"button", 4, 's'}, {"checkbox", 5, 's'}, {"radio", 6, 's'},
                {"control", 7, 'i'}, {"static", 8, 's'}, {"edit", 16, 's'},   {"icon", 32, 'i'},
                {"picture", 64, 'i'}};
  return CompileCountedList(body, 2, 0, -1, "items", [&](const Token& token) {
    int kind = -1;
    for (int i = 0; i < static_cast<int>(std::size(kKinds)); ++i)
      if (token.kind == TokenKind::word && token.text == kKinds[i].name) kind = i;
    if (kind < 0) return Unexpected(body, token, "an item kind or '}'");
    uint8_t type = kKinds[kind].type;
    body.PutBig(0, 4);
    Token next;
    if (!body.Next(&next)) return false;
    long first = 0;
    if (next.kind == TokenKind::word && next.text == "disabled") {
      type = static_cast<uint8_t>(type | 128);
      if (!TakeNumber(body, -32768, 32767, &first, "the box")) return false;
    } else if (next.kind == TokenKind::number && next.number >= -32768 && next.number <= 32767) {
      first = next.number;
    } else {
      return Unexpected(body, next, "disabled or the box");
    }
    body.PutBig(first, 2);
    if (!PutWords(body, 3, "the box")) return false;
    body.PutBig(type, 1);
    if (kKinds[kind].data == 's') {
      std::string text;
      if (!TakeString(body, &text) || !body.PutPascal(text)) return false;
      if (text.size() & 1) body.PutBig(0, 1);
    } else if (kKinds[kind].data == 'i') {
      long id = 0;
      if (!TakeNumber(body, -32768, 32767, &id, "a resource id")) return false;
      body.PutBig(2, 1);
      body.PutBig(id, 2);
    } else {
      body.PutBig(0, 1);
    }
    return true;
  });
}

// 'dctb' (a colour table): entries "entry PART RED GREEN BLUE".
bool CompileColourTable(Body& body) {
  return CompileCountedList(body, 8, 6, -1, "entries", [&](const Token& token) {
    if (token.kind != TokenKind::word || token.text != "entry") return Unexpected(body, token, "entry or '}'");
    return PutWords(body, 4, "an entry's part and colour");
  });
}

// 'dftb': per item "skip" or "font FLAGS FONT SIZE STYLE MODE FR FG FB BR BG
// BB "NAME"".
bool CompileDialogFontTable(Body& body) {
  return CompileCountedList(body, 4, 2, -1, "entries", [&](const Token& token) {
    if (token.kind != TokenKind::word || (token.text != "skip" && token.text != "font"))
      return Unexpected(body, token, "skip, font or '}'");
    if (token.text == "skip") {
      body.PutBig(0, 2);
    } else {
      body.PutBig(1, 2);
      std::string name;
      if (!PutWords(body, 11, "a font entry's numbers") || !TakeString(body, &name) || !body.PutPascal(name))
        return false;
      if (body.bytes.size() & 1) body.PutBig(0, 1);
    }
    return true;
  });
}

// The 16 x 16 one-bit image and mask of a cursor's rows: '#' and any
// coloured character dark, '.' or a light colour white, ' ' outside the mask.
bool PutCursorBits(Body& body, const PixelArt& art) {
  if (art.rows.size() != 16 || art.rows[0].size() != 16) {
    body.why = "a cursor has 16 rows of 16 characters";
    return false;
  }
  uint16_t image[16] = {}, mask[16] = {};
  for (size_t y = 0; y < 16; ++y) {
    for (size_t x = 0; x < 16; ++x) {
      const char c = art.rows[y][x];
      if (c == ' ') continue;
      const auto bit = static_cast<uint16_t>(0x8000 >> x);
      mask[y] = static_cast<uint16_t>(mask[y] | bit);
      long i = 0;
      const bool dark = art.Index(c, &i) ? PixelArt::Dark(art.colours[static_cast<size_t>(i)].second) : c != '.';
      if (dark) image[y] = static_cast<uint16_t>(image[y] | bit);
    }
  }
  for (const uint16_t row : image) body.PutBig(row, 2);
  for (const uint16_t row : mask) body.PutBig(row, 2);
  return true;
}

// 'CURS': "hotSpot V H" and 16 rows of 16 characters.
bool CompileCursor(Body& body) {
  PixelArt art;
  if (!TakePixelArt(body, &art, false, true) || !PutCursorBits(body, art)) return false;
  body.PutBig(art.hotSpot[0], 2);
  body.PutBig(art.hotSpot[1], 2);
  return true;
}

// 'crsr': a colour cursor from colours, 16 rows of 16 characters and its
// hot spot; the one-bit image (for screens without colour) keeps the dark
// pixels. Header, pixel map, 8-bit pixels and colour table, in that order.
bool CompileColourCursor(Body& body) {
  PixelArt art;
  if (!TakePixelArt(body, &art, true, true)) return false;
  if (art.colours.empty()) {
    body.why = "a colour cursor needs colours";
    return false;
  }
  constexpr long kMapAt = 96, kDataAt = kMapAt + 50, kTableAt = kDataAt + 16 * 16;
  body.PutBig(0x8001, 2);
  body.PutBig(kMapAt, 4);
  body.PutBig(kDataAt, 4);
  body.PutBig(0, 4);  // expanded data, made when the cursor is shown
  body.PutBig(0, 2);
  body.PutBig(0, 4);
  if (!PutCursorBits(body, art)) return false;
  body.PutBig(art.hotSpot[0], 2);
  body.PutBig(art.hotSpot[1], 2);
  body.PutBig(0, 4);
  body.PutBig(0, 4);
  // Pixel map: 8 bits, 16 bytes a row, the table's offset in its table field.
  body.PutBig(0, 4);
  body.PutBig(0x8000 | 16, 2);
  for (const long side : {0L, 0L, 16L, 16L}) body.PutBig(side, 2);
  body.PutBig(0, 2); body.PutBig(0, 2); body.PutBig(0, 4);
  body.PutBig(0x00480000, 4); body.PutBig(0x00480000, 4);
  body.PutBig(0, 2); body.PutBig(8, 2); body.PutBig(1, 2); body.PutBig(8, 2);
  body.PutBig(0, 4); body.PutBig(kTableAt, 4); body.PutBig(0, 4);
  for (const std::string& row : art.rows) {
    for (const char c : row) {
      long i = 0;
      if (c != ' ' && !art.Index(c, &i)) {
        body.why = "no colour for '" + ShownBytes(std::string_view(&c, 1)) + "'";
        return false;
      }
      body.bytes.push_back(static_cast<uint8_t>(i));
    }
  }
  body.PutBig(0, 4); body.PutBig(0, 2); body.PutBig(static_cast<long>(art.colours.size()) - 1, 2);
  for (size_t i = 0; i < art.colours.size(); ++i) {
    const uint32_t rgb = art.colours[i].second;
    body.PutBig(static_cast<long>(i), 2);
    for (const int shift : {16, 8, 0}) body.PutBig(((rgb >> shift) & 255) * 257, 2);
  }
  return true;
}

// 'vers': major, minor (the BCD bytes as written: 0x12 is 1.2), stage
// (0x20 development, 0x40 alpha, 0x60 beta, 0x80 release), release,
// region, then the short and the long version texts.
bool CompileVersion(Body& body) {
  std::vector<TemplateField> f = {
      {"major", false, false, 1, {}, {}, false},  {"minor", false, false, 1, {}, {}, false},
      {"stage", false, false, 1, {0x80}, {}, false}, {"release", false, false, 1, {}, {}, false},
      {"region", false, false, 2, {}, {}, false}, {"short", false, true, 0, {}, {}, false},
      {"long", false, true, 0, {}, {}, false}};
  if (!TakeFields(body, f)) return false;
  for (size_t i = 0; i < 5; ++i) PutField(body, f[i]);
  return body.PutPascal(f[5].text) && body.PutPascal(f[6].text);
}

// 'pltt': entries "entry RED GREEN BLUE USAGE TOLERANCE" after a 16-byte
// header holding their count.
bool CompilePalette(Body& body) {
  return CompileCountedList(body, 16, 0, 0, "entries", [&](const Token& token) {
    if (token.kind != TokenKind::word || token.text != "entry") return Unexpected(body, token, "entry or '}'");
    if (!PutWords(body, 5, "an entry's colour, usage and tolerance")) return false;
    body.PutBig(0, 4);
    body.PutBig(0, 2);
    return true;
  });
}

// 'TEXT': the bytes of its strings, one after the other.
bool CompileText(Body& body) {
  for (;;) {
    Token token;
    if (!body.Next(&token)) return false;
    if (token.kind == TokenKind::close) return true;
    if (token.kind != TokenKind::string) return Unexpected(body, token, "a string or '}'");
    body.Put(token.text);
  }
}

// 'styl': runs "run START HEIGHT ASCENT FONT FACE SIZE RED GREEN BLUE", a
// count and 20-byte elements.
bool CompileStyles(Body& body) {
  return CompileCountedList(body, 2, 0, 0, "runs", [&](const Token& token) {
    if (token.kind != TokenKind::word || token.text != "run") return Unexpected(body, token, "run or '}'");
    long start = 0, face = 0;
    if (!TakeNumber(body, 0, 2147483647L, &start, "a run's start")) return false;
    body.PutBig(start, 4);
    if (!PutWords(body, 3, "a run's height, ascent and font")) return false;
    if (!TakeNumber(body, 0, 255, &face, "a run's face")) return false;
    body.PutBig(face, 1);
    body.PutBig(0, 1);
    return PutWords(body, 4, "a run's size and colour");
  });
}

// 'Tong' (a tab table): the ids of its panes' 'Ongl' resources after a count.
bool CompileTabTable(Body& body) { return CompileIdList(body, "a pane id or '}'", "panes"); }

// An alias: the resource is a copy of one defined earlier under another id
// of the same type ("alias 'STR#' 1002 { 1001 }"), so that a language
// without its own text finds the English one under its own id.
bool CompileAlias(Body& body) {
  long id = 0;
  if (!TakeNumber(body, -32768, 32767, &id, "the id of the resource copied")) return false;
  Token token;
  if (!body.Next(&token)) return false;
  if (token.kind != TokenKind::close) return Unexpected(body, token, "'}' after the id");
  Handle original = GetResource(body.type, static_cast<int16_t>(id));
  if (!original) {
    body.why = "the resource " + std::to_string(id) + " of the alias is not defined before it";
    return false;
  }
  const int32_t size = GetHandleSize(original);
  body.bytes.assign(reinterpret_cast<const uint8_t*>(*original), reinterpret_cast<const uint8_t*>(*original) + size);
  return true;
}

// 'Ongl' (a tab pane): "TITLE" ITEMS, the title zero-terminated (63 bytes at
// most) and the id of the pane's item list.
bool CompileTabPane(Body& body) {
  std::string title;
  long items = 0;
  if (!TakeString(body, &title)) return false;
  if (title.size() > 63 || title.find('\0') != std::string::npos) {
    body.why = "a pane title holds at most 63 bytes and no zero";
    return false;
  }
  body.bytes.assign(title.begin(), title.end());
  body.PutBig(0, 1);
  if (!TakeNumber(body, -32768, 32767, &items, "the pane's item list id")) return false;
  body.PutBig(items, 2);
  Token token;
  if (!body.Next(&token)) return false;
  return token.kind == TokenKind::close || Unexpected(body, token, "'}' after the item list id");
}

// The type keywords. A keyword without a fixed type takes a type code next.
struct TypeKeyword {
  const char* keyword;
  ResType type;
  bool (*compile)(Body& body);
};

constexpr TypeKeyword kKeywords[] = {
    {"STR", FourCC("STR "), CompileString},
    {"STR#", FourCC("STR#"), CompileStringList},
    {"data", 0, CompileRaw},
    {"ICON", FourCC("ICON"), CompileIcon},
    {"cicn", FourCC("cicn"), CompileColourIcon},
    {"WIND", FourCC("WIND"), CompileWindow},
    {"CNTL", FourCC("CNTL"), CompileControl},
    {"MENU", FourCC("MENU"), CompileMenu},
    {"MBAR", FourCC("MBAR"), CompileMenuBar},
    {"DLOG", FourCC("DLOG"), CompileDialogTemplate},
    {"DITL", FourCC("DITL"), CompileItemList},
    {"ALRT", FourCC("ALRT"), CompileAlertTemplate},
    {"dctb", FourCC("dctb"), CompileColourTable},
    {"dftb", FourCC("dftb"), CompileDialogFontTable},
    {"CURS", FourCC("CURS"), CompileCursor},
    {"crsr", FourCC("crsr"), CompileColourCursor},
    {"vers", FourCC("vers"), CompileVersion},
    {"pltt", FourCC("pltt"), CompilePalette},
    {"TEXT", FourCC("TEXT"), CompileText},
    {"styl", FourCC("styl"), CompileStyles},
    {"alias", 0, CompileAlias},
    {"Tong", FourCC("Tong"), CompileTabTable},
    {"Ongl", FourCC("Ongl"), CompileTabPane},
};

ResType TypeOfText(const std::string& text) {
  return (static_cast<ResType>(static_cast<uint8_t>(text[0])) << 24) |
         (static_cast<ResType>(static_cast<uint8_t>(text[1])) << 16) |
         (static_cast<ResType>(static_cast<uint8_t>(text[2])) << 8) | static_cast<uint8_t>(text[3]);
}

bool CompileDefinition(Lexer& lexer, const Token& keyword, std::string& why, int* count) {
  const TypeKeyword* form = nullptr;
  for (const TypeKeyword& k : kKeywords) {
    if (keyword.text == k.keyword) form = &k;
  }
  if (!form) {
    why = "unknown type keyword '" + keyword.text + "'";
    return false;
  }
  Token token;
  ResType type = form->type;
  if (!lexer.Next(&token, &why)) return false;
  if (type == 0) {
    if (token.kind != TokenKind::typeCode) {
      why = "expected a type code such as 'abcd'";
      return false;
    }
    type = TypeOfText(token.text);
    if (!lexer.Next(&token, &why)) return false;
  }
  if (token.kind != TokenKind::number || token.number < -32768 || token.number > 32767) {
    why = "expected a resource id from -32768 to 32767";
    return false;
  }
  const auto id = static_cast<int16_t>(token.number);
  if (!lexer.Next(&token, &why)) return false;
  std::string name;
  bool named = false;
  if (token.kind == TokenKind::string) {
    if (token.text.size() > 255 || token.text.find('\0') != std::string::npos) {
      why = "a resource name holds at most 255 bytes and no NUL";
      return false;
    }
    name = token.text;
    named = true;
    if (!lexer.Next(&token, &why)) return false;
  }
  if (token.kind != TokenKind::open) {
    why = "expected '{'";
    return false;
  }
  std::vector<uint8_t> bytes;
  Body body{lexer, bytes, why, type};
  if (!form->compile(body)) return false;
  if (bytes.size() > 0x7FFFFFFF) {
    why = "resource too large";
    return false;
  }
  Handle data = NewHandle(static_cast<int32_t>(bytes.size()), FourCC("rezc"));
  if (!data) {
    why = "out of memory";
    return false;
  }
  if (!bytes.empty()) std::memcpy(*data, bytes.data(), bytes.size());
  AddResource(data, type, id, named ? name.c_str() : nullptr);
  if (ResError() != noErr) {
    DisposeHandle(data);
    why = "can't add the resource (is its type and id defined twice?)";
    return false;
  }
  ++*count;
  return true;
}

}  // namespace

int CompileResourceSource(std::string_view text, const char* sourceName, std::string* error) {
  Lexer lexer(text);
  std::string why;
  int count = 0;
  for (;;) {
    Token token;
    bool ok = lexer.Next(&token, &why);
    if (ok && token.kind == TokenKind::end) return count;
    if (ok && token.kind != TokenKind::word) {
      why = "expected a type keyword";
      ok = false;
    }
    if (ok) ok = CompileDefinition(lexer, token, why, &count);
    if (!ok) {
      if (error) *error = std::string(sourceName ? sourceName : "source") + ":" + std::to_string(lexer.line()) + ": " + why;
      return -1;
    }
  }
}
