// The standard file panels' type lists: allowed extensions of the open panel, formats of the save panel, and the names a format gives.
#include "toolkit/base/file_types.h"

#include <strings.h>

#include <cctype>
#include <cstring>

namespace {

// Parses filters of alternating labels and patterns into the extensions a name may have and the
// titles of save formats, then works out the path a chosen format gives. KivoFilterFormats puts an
// empty title at index 0, which lets KivoChooseSaveFormat use 0 for no format and count real ones
// from 1. Once a titled format is settled, KivoNameForFormat joins the path's base to the
// extension drawn from that title. No state is kept between calls.
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The position of the last '.' of a file name (past its folders) that is not
// its first character; npos when none.
size_t ExtensionDot(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  // In "/a.b/c" the dot at 2 lies before the name's start at 5, so it belongs to a folder; in
  // ".profile" it is the first character. Neither marks an extension.
  if (dot == std::string::npos || dot <= start) return std::string::npos;
  return dot;
}

}  // namespace

std::vector<std::string> KivoFilterExtensions(const char* filter) {
  std::vector<std::string> extensions;
  const char* bar = filter ? std::strchr(filter, '|') : nullptr;
  if (!bar) return extensions;
  for (const char* p = bar + 1; *p; ++p) {
    if (*p != '.') continue;
    // Further dots don't stop the scan, so "*.tar.gz" gives the single extension "tar.gz".
    const char* end = p + 1;
    while (*end && *end != ';' && *end != '|') ++end;
    extensions.emplace_back(p + 1, end);
    // Steps back one so that the loop's ++p lands on the stopping character; at the end of the
    // text that is the terminator, which ends the loop.
    p = end - 1;
  }
  return extensions;
}

bool KivoNameMatchesExtensions(const char* name, const std::vector<std::string>& extensions) {
  if (extensions.empty()) return true;
  const size_t length = name ? std::strlen(name) : 0;
  for (const std::string& e : extensions) {
    if (e == "*") return true;
    // The extra 1 is room for the dot, which keeps tail[-1] inside the name: "xml" is too short
    // for "xml", ".xml" is not.
    if (e.empty() || length < e.size() + 1) continue;
    const char* tail = name + length - e.size();
    if (tail[-1] == '.' && strcasecmp(tail, e.c_str()) == 0) return true;
  }
  return false;
}

std::vector<std::string> KivoFilterFormats(const char* filter) {
  std::vector<std::string> formats{""};
  if (!filter) return formats;
  const char* p = filter;
  for (int index = 0;; ++index) {
    const char* end = std::strchr(p, '|');
    const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
    // "A|*.a|B|*.b" has labels at 0 and 2, giving {"", "A", "B"}.
    if (index % 2 == 0) formats.emplace_back(p, n < 250 ? n : 250);
    if (!end) break;
    p = end + 1;
  }
  return formats;
}

std::string KivoFormatExtension(const char* title) {
  if (!title) return {};
  const char* dot = std::strrchr(title, '.');
  if (!dot) return std::string(title, std::strlen(title) < 3 ? std::strlen(title) : 3);
  // Only what makes an extension: "(*.ps)" gives "ps", not "ps)".
  const char* end = dot + 1;
  while (IsAlnum(*end)) ++end;
  return std::string(dot + 1, end);
}

std::string KivoNameBase(const char* name) {
  const std::string s = name ? name : "";
  const size_t dot = ExtensionDot(s);
  return dot == std::string::npos ? s : s.substr(0, dot);
}

std::string KivoNameForFormat(const char* name, const char* title) {
  // The base keeps its folders: "/d/song.old" with "Music (*.xml)" gives "/d/song.xml".
  return KivoNameBase(name) + "." + KivoFormatExtension(title);
}

int16_t KivoChooseSaveFormat(const char* path, const std::vector<std::string>& formats, int16_t selected,
                             std::string* result) {
  const std::string chosen = path ? path : "";
  *result = chosen;
  int16_t index = 0;
  // A number past the list is treated like no selection and falls back to the typed extension.
  if (selected >= 1 && static_cast<size_t>(selected) < formats.size()) {
    index = selected;
  } else {
    const size_t dot = ExtensionDot(chosen);
    const std::string typed = dot == std::string::npos ? "" : chosen.substr(dot + 1);
    if (!typed.empty() && formats.size() >= 2) {
      // Starts past the empty title and has no early exit, so the last match wins: typed "x"
      // against {"", "XML", "xls"} gives 2.
      for (size_t i = 1; i < formats.size(); ++i)
        if (strncasecmp(formats[i].c_str(), typed.c_str(), typed.size()) == 0) index = static_cast<int16_t>(i);
    }
  }
  // With index 0 the path stays as typed. "a.xml" matching "XML file" becomes "a.XML", as the
  // title's own letters are used.
  if (index > 0 && static_cast<size_t>(index) < formats.size() && !formats[static_cast<size_t>(index)].empty())
    *result = KivoNameForFormat(chosen.c_str(), formats[static_cast<size_t>(index)].c_str());
  return index;
}
