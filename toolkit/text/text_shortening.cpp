// A text made to fit a width or an alert's box by giving up characters for an ellipsis: those of the paths it quotes first, so that what is said of each path stays whole.
#include "toolkit/text/text_shortening.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "toolkit/text/text.h"
#include "toolkit/text/text_edit.h"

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

namespace {

// Each quoted text of `utf8` as it fits `width`.
std::string ShortenEachQuoted(const std::string& utf8, float width, const KivoTextMeasure& measure) {
  std::string shown;
  size_t from = 0, open = 0, close = 0;
  while (KivoFindQuotedText(utf8, from, &open, &close)) {
    shown += utf8.substr(from, open - from) + KivoShortenText(utf8.substr(open, close + 1 - open), width, measure);
    from = close + 1;
  }
  return shown + utf8.substr(from);
}

}  // namespace

std::string KivoShortenQuotedTexts(const std::string& utf8, float width, float lines, const KivoTextMeasure& measure,
                                   const KivoTextFits& fits) {
  constexpr float kStep = 0.25f;
  size_t open = 0, close = 0;
  if (!KivoFindQuotedText(utf8, 0, &open, &close)) return utf8;
  std::string shown = ShortenEachQuoted(utf8, lines * width, measure);
  for (float room = lines - kStep; fits && room >= kStep && !fits(shown); room -= kStep)
    shown = ShortenEachQuoted(utf8, room * width, measure);
  return shown;
}

std::string KivoFitQuotedTextsInBox(const std::string& utf8, const Rect& box) {
  const auto width = static_cast<float>(box.right - box.left);
  const auto height = static_cast<float>(box.bottom - box.top);
  KivoPort* port = qd.thePort;
  if (!port || width <= 0.0f) return utf8;
  const auto measure = [port](const std::string& line) {
    return KivoUtf8WidthInPort(port, line.c_str(), 0, static_cast<int32_t>(line.size()));
  };
  // Laid out as TETextBox lays it out: a record on the box, in the port's font.
  const auto fits = [&box, height](const std::string& text) {
    TEHandle te = TENew(&box, &box);
    if (!te) return true;
    (*te)->encoding = kTEEncodingUTF8;
    TESetText(text.data(), static_cast<int32_t>(text.size()), te);
    const bool whole = TEGetHeight(INT32_MAX, 0, te) <= height;
    TEDispose(te);
    return whole;
  };
  return KivoShortenQuotedTexts(utf8, width, 2.0f, measure, fits);
}
