// A line of text made to fit a width by giving up characters for an ellipsis: those of the path it quotes first, so that what is said of the path stays whole.
#include "toolkit/text/text_shortening.h"

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";

bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A byte of a letter or a digit: ASCII ones, and every byte of a character past ASCII.
bool WordByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

}  // namespace

bool KivoFindQuotedText(const std::string& utf8, size_t from, size_t* open, size_t* close) {
  const size_t n = utf8.size();
  for (size_t i = utf8.find('\'', from); i != std::string::npos; i = utf8.find('\'', i + 1)) {
    const bool opens = (i == 0 || Space(utf8[i - 1]) || utf8[i - 1] == '(' || utf8[i - 1] == '[') && i + 1 < n &&
                       !Space(utf8[i + 1]) && utf8[i + 1] != '\'';
    if (!opens) continue;
    for (size_t j = utf8.find('\'', i + 1); j != std::string::npos; j = utf8.find('\'', j + 1)) {
      if (Space(utf8[j - 1]) || (j + 1 < n && WordByte(utf8[j + 1]))) continue;
      *open = i;
      *close = j;
      return true;
    }
    return false;
  }
  return false;
}

std::string KivoShortenText(const std::string& utf8, float width, const KivoTextMeasure& measure) {
  if (measure(utf8) <= width) return utf8;
  // Where each character starts, and the end.
  std::vector<size_t> edges;
  for (size_t i = 0; i < utf8.size(); ++i)
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) edges.push_back(i);
  edges.push_back(utf8.size());
  // The characters [first, last) that may go, what stays of them kept 1 / `before` ahead of the ellipsis; empty
  // when even all of them going leaves the text too wide.
  const auto shortened = [&](size_t first, size_t last, size_t before) -> std::string {
    const size_t n = last - first;
    const auto without = [&](size_t gone) {
      const size_t start = first + (n - gone) / before;
      return utf8.substr(0, edges[start]) + kEllipsis + utf8.substr(edges[start + gone]);
    };
    if (n == 0 || measure(without(n)) > width) return {};
    size_t low = 1, high = n;
    while (low < high) {
      const size_t middle = (low + high) / 2;
      if (measure(without(middle)) <= width) high = middle;
      else low = middle + 1;
    }
    return without(low);
  };
  std::string result;
  size_t open = 0, close = 0;
  if (KivoFindQuotedText(utf8, 0, &open, &close)) {
    const auto character = [&](size_t byte) {
      return static_cast<size_t>(std::lower_bound(edges.begin(), edges.end(), byte) - edges.begin());
    };
    result = shortened(character(open) + 1, character(close), 4);
  }
  if (result.empty()) result = shortened(0, edges.size() - 1, 2);
  return result.empty() ? kEllipsis : result;
}
