// The help page builder: page reading, summary tree, menu, header, template.
#include "tutorials/help_pages.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <utility>

#include "toolkit/base/error_message.h"
#include "toolkit/base/file_writes.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"

namespace {

// LitPageAide takes both marker lengths from sizeof less the terminating zero, but tests for the
// end marker only after a '>', so that marker must keep ending in '>'.
constexpr char kPageStart[] = "<!--|";
constexpr char kPageEnd[] = "<!--ENDPAGE-->";
constexpr size_t kFieldLimit = 254;
constexpr size_t kFooterLimit = 1023;
constexpr size_t kGrowStep = 16 * 1024;

constexpr char kNewPicture[] = "../pictures/littlenew.gif";
constexpr char kEnglishPicture[] = "../pictures/littlenglish.gif";

bool EndsWith(const std::string& text, const char* tail) {
  const size_t length = std::strlen(tail);
  return text.size() >= length && text.compare(text.size() - length, length, tail) == 0;
}

// compare clips the range to the text's end, so a text shorter than the head is simply unequal.
// The menu code passes a link and a page name: the link "guide.htm#top" begins with "guide.htm",
// so an entry that points at an anchor still counts as that page.
bool StartsWith(const std::string& text, const std::string& head) {
  return text.compare(0, head.size(), head) == 0;
}

// Appends bytes, growing the block in steps of 16 KB.
void Append(std::string* text, char c) {
  if (text->size() == text->capacity()) text->reserve(text->capacity() + kGrowStep);
  text->push_back(c);
}

std::string Image(const char* picture) {
  return std::string("<img border='0' align='texttop' src='") + picture + "'>";
}

// Takes the text up to the next '|' from position *at (the '|' is passed);
// false when there is none. The field keeps its first 254 characters.
bool TakeField(const std::string& text, size_t* at, std::string* field) {
  const size_t bar = text.find('|', *at);
  // On failure neither the position nor the field is changed.
  if (bar == std::string::npos) return false;
  *field = text.substr(*at, std::min(bar - *at, kFieldLimit));
  *at = bar + 1;
  // The position moved past the bar even when the field was cut to its limit, so the next field
  // still starts in the right place.
  return true;
}

// The unsigned casts matter: with a signed char, accented bytes would be negative and be trimmed
// as if they were blanks. A text of blanks alone gives an empty string.
std::string Trim(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.substr(begin, end - begin);
}

// Compares from line[1], because line[0] is the '$' marker. Only the line is lowered, so keys must
// be passed in lower case. For "$Title=Guide" and "title=" the value starts at index 7 and is
// "Guide"; a line that ends at the '=' gives an empty value.
bool KeyIs(const std::string& line, const char* key, std::string* value) {
  const size_t length = std::strlen(key);
  if (line.size() < length + 1) return false;
  for (size_t i = 0; i < length; ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i + 1])) != key[i]) return false;
  }
  *value = line.substr(length + 1);
  return true;
}

void SetText(std::string* text, const std::string& value, size_t limit) { *text = value.substr(0, limit); }

// A '$' line: one of the summary's texts.
void ReadSetting(const std::string& line, Sommaire* summary) {
  std::string value;
  if (KeyIs(line, "title=", &value)) {
    SetText(&summary->title, value, kFieldLimit);
  } else if (KeyIs(line, "comment=", &value)) {
    SetText(&summary->comment, value, kFieldLimit);
  } else if (KeyIs(line, "prev=", &value)) {
    SetText(&summary->prev, value, kFieldLimit);
  } else if (KeyIs(line, "next=", &value)) {
    SetText(&summary->next, value, kFieldLimit);
  } else if (KeyIs(line, "footer=", &value)) {
    SetText(&summary->footer, value, kFooterLimit);
  } else if (line.size() >= 3 && line[1] >= '1' && line[1] <= '9' && line[2] == '=') {
    // "$3=text" goes to numbered[2]; the digit test above keeps the index between 0 and 8.
    SetText(&summary->numbered[line[1] - '1'], line.substr(3), kFieldLimit);
  }
}

// Takes the options in parentheses out of an entry's text; what remains,
// trimmed, is the label.
void ReadEntryText(const std::string& text, EntreeSommaire* entry) {
  std::string label;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '(') {
      label += text[i++];
      continue;
    }
    while (i < text.size() && text[i] == '(') ++i;
    const size_t close = text.find(')', i);
    // A group that is never closed runs to the end of the text, and the next line then ends the
    // loop.
    const std::string group = text.substr(i, close == std::string::npos ? std::string::npos : close - i);
    i = close == std::string::npos ? text.size() : close + 1;
    if (group.size() >= 2 && (group[0] == 'l' || group[0] == 'L') && group[1] == '=') {
      entry->link = group.substr(2);
    } else if (group == "!") {
      entry->isNew = true;
    } else if (group == "e") {
      entry->englishOnly = true;
    } else if (group.size() == 1 && group[0] >= '1' && group[0] <= '9') {
      entry->digit = static_cast<int16_t>(group[0] - '0');
    }
  }
  entry->label = Trim(label).substr(0, kFieldLimit);
}

// Whether the page's name begins the link of the entry, of its descendants or
// of its following siblings (and theirs).
bool SubtreeHoldsPage(const EntreeSommaire* entry, const std::string& pageName) {
  for (; entry; entry = entry->next) {
    if (!entry->link.empty() && StartsWith(entry->link, pageName)) return true;
    if (SubtreeHoldsPage(entry->firstChild, pageName)) return true;
  }
  return false;
}

// The nearest earlier page: previous siblings, then the parent and its
// previous siblings, and so on up.
std::string EarlierPage(const EntreeSommaire* entry) {
  while (entry) {
    for (const EntreeSommaire* sibling = entry->previous; sibling; sibling = sibling->previous) {
      if (!sibling->link.empty()) return sibling->link;
    }
    entry = entry->parent;
    if (entry && !entry->link.empty()) return entry->link;
  }
  return {};
}

// The first page inside a folder: its children in order, then the same one
// level down from the first child.
std::string FirstPageInside(const EntreeSommaire* folder) {
  for (const EntreeSommaire* level = folder->firstChild; level; level = level->firstChild) {
    for (const EntreeSommaire* child = level; child; child = child->next) {
      if (!child->link.empty()) return child->link;
    }
  }
  return {};
}

// Writes one line per entry and recurses only into folders that hold the current page, so the
// others stay collapsed. Top-level lines get no indent picture; a level 2 line gets one
// "indentplus", then "indent" or, for the last sibling, "indentend".
void AppendMenuLines(const EntreeSommaire* entry, int level, const std::string& pageName, std::string* menu) {
  for (; entry; entry = entry->next) {
    std::string line;
    if (level >= 1) {
      for (int i = 0; i < level - 1; ++i) line += Image("../pictures/indentplus.gif");
      line += Image(entry->next ? "../pictures/indent.gif" : "../pictures/indentend.gif");
    }
    const bool folder = entry->firstChild != nullptr;
    // The folder's own page does not open it; only a page below it does.
    const bool open = folder && SubtreeHoldsPage(entry->firstChild, pageName);
    const std::string inside = folder && !open ? FirstPageInside(entry) : std::string();
    if (folder) {
      // The pages are static, so the folder picture works by moving to another page: a closed
      // folder leads to its first inner page, where the menu shows it open, and an open one leads
      // to an earlier page outside it.
      const std::string target = open ? EarlierPage(entry) : inside;
      line += "<a href='" + target + "'>" + Image(open ? "../pictures/open.gif" : "../pictures/closed.gif") + "</a>";
    }
    line += ' ';
    const bool linked = !entry->link.empty();
    // The current page is shown as highlighted text, not as a link to itself.
    if (linked && StartsWith(entry->link, pageName)) {
      line += "<span style='font-size:11px; font-weight:600; color:#800;'>" + entry->label + "</span>";
    } else if (linked) {
      line += "<a style='font-size:11px;' href='" + entry->link;
      // The added text closes the href quote and leaves the target's quote open; the "'>" appended
      // next closes it.
      if (entry->link == "printable.htm") line += "' target='_blank";
      line += "'>" + entry->label + "</a>";
    } else if (open) {
      line += "<span style='font-size:11px; color='#800000'><b>" + entry->label + "</b></span>";
    } else if (folder) {
      // A folder without a page of its own borrows the link of its first inner page.
      line += "<a style='font-size:11px;' href='" + inside + "'>" + entry->label + "</a>";
    } else {
      line += entry->label;
    }
    if (entry->englishOnly) line += " " + Image(kEnglishPicture);
    if (entry->isNew) line += " " + Image(kNewPicture);
    line += "\n<br>";
    menu->append(line);
    // The children follow their folder's line directly, which gives the menu its top-down tree
    // order.
    if (open) AppendMenuLines(entry->firstChild, level + 1, pageName, menu);
  }
}

void ReplaceFirst(std::string* text, const char* what, const std::string& by) {
  const size_t at = text->find(what);
  if (at != std::string::npos) text->replace(at, std::strlen(what), by);
}

// Walks the chain of linked entries in file order, so when several links begin with the page's
// name the first one decides the neighbours shown in the header. Null without a summary or a
// match.
const EntreeSommaire* CurrentEntry(const Sommaire* summary, const std::string& pageName) {
  if (!summary) return nullptr;
  for (const EntreeSommaire* entry = summary->firstLinked; entry; entry = entry->nextLinked) {
    if (StartsWith(entry->link, pageName)) return entry;
  }
  return nullptr;
}

bool ReadWholeFile(const std::string& path, std::string* text) {
  FILE* file = KivoFOpenToRead(path.c_str(), nullptr, nullptr);
  if (!file) return false;
  text->clear();
  char buffer[4096];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, count);
  // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
  // After an error the text may hold the part already read.
  const bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

// Written whole beside its name and renamed over it: a pipe, a device, a
// folder or a link at the page's name is left as it stands, and logged.
void WritePage(const std::string& path, const std::string& text) {
  // Nothing is reported back, so a page that could not be written does not stop the ones after it.
  KivoWriteWholeFile(path.c_str(), text.data(), text.size());
}

// Drops the int16_t result, giving the hook a function that returns nothing.
void BuildPagesWithHook(const char* path) { ConstruitPagesAide(path); }

}  // namespace

// Undoes the character swaps in one pass over the input, so characters it produces are not
// translated again. For example "|b\tA|/b\t", with real tabs, becomes "<b>A</b>".
std::string RestaurePageAide(const std::string& hidden) {
  std::string content;
  content.reserve(hidden.size());
  for (size_t i = 0; i < hidden.size(); ++i) {
    const char c = hidden[i];
    switch (c) {
      case '\xA7': content += '|'; break;
      case '\t': content += '>'; break;
      case '|': content += '<'; break;
      // Two dashes in a row would clash with the HTML comment that hides the text, so they are
      // stored as "-%": the '%' turns back into '-' only right after a dash in the input.
      case '%': content += (i > 0 && hidden[i - 1] == '-') ? '-' : '%'; break;
      // With the loop's own increment this skips four characters. At the end of the text the index
      // may pass the size, which just ends the loop.
      case '<': i += 3; break;  // "<!--" of a hiding comment
      // The two dashes were already copied as ordinary characters, so they are taken back off the
      // output.
      case '>': content.resize(content.size() >= 2 ? content.size() - 2 : 0); break;  // "--" of "-->"
      default: content += c;
    }
  }
  return content;
}

// "<!--|STARTPAGE|a.htm|Intro|--><p>Hi</p><!--ENDPAGE-->" gives the name "a.htm", the title
// "Intro", verbatim set and the content "<p>Hi</p>". Without "STARTPAGE|" the content goes through
// RestaurePageAide. The file position is left just after the end marker, ready for the next call.
bool LitPageAide(FILE* file, PageAide* page) {
  for (;;) {
    // Everything up to the page's start marker is skipped.
    std::array<char, sizeof kPageStart - 1> window{};
    size_t seen = 0;
    int c;
    while ((c = std::getc(file)) != EOF) {
      // The window slides one byte at a time, so a marker is found even right after a false start
      // such as "<<!--|".
      std::move(window.begin() + 1, window.end(), window.begin());
      window.back() = static_cast<char>(c);
      // The count keeps the zero-filled window from being compared before five real bytes have
      // come in.
      if (++seen >= window.size() && std::memcmp(window.data(), kPageStart, window.size()) == 0) break;
    }
    if (c == EOF) return false;
    std::string text;
    bool ended = false;
    while ((c = std::getc(file)) != EOF) {
      Append(&text, static_cast<char>(c));
      // The cheap test on '>' spares a comparison of the text's tail for every character read.
      if (c == '>' && EndsWith(text, kPageEnd)) {
        text.resize(text.size() - (sizeof kPageEnd - 1));
        ended = true;
        break;
      }
    }
    // A file cut short keeps the page's text that was read.
    if (text.empty()) {
      // Without an end marker the file is exhausted, so there is nothing to go on to; an empty
      // page that was closed is passed over instead.
      if (!ended) return false;
      continue;
    }
    size_t at = 0;
    page->verbatim = StartsWith(text, "STARTPAGE|");
    if (page->verbatim) at = sizeof "STARTPAGE|" - 1;
    if (!TakeField(text, &at, &page->name) || !TakeField(text, &at, &page->title)) {
      SystemDependantLog("Help page without a name and title skipped");
      if (!ended) return false;
      continue;
    }
    // The clamp matters when the file stops inside the header: substr throws if its start lies
    // beyond the text's size.
    at = std::min(at + 3, text.size());  // the "-->" closing the header
    page->content = page->verbatim ? text.substr(at) : RestaurePageAide(text.substr(at));
    return true;
  }
}

// Builds the tree in one pass with two cursors: parent is the folder being filled, previous the
// last sibling in it. '+' opens a folder, '-' closes it. The lines "+Guide", "Intro", "-", "End"
// make Intro the first child of Guide, and End the next sibling of Guide. Resetting the summary
// frees its old entries, so pointers into it from before the call are dead.
void LitSommaire(const std::string& content, Sommaire* summary) {
  *summary = Sommaire();
  EntreeSommaire* parent = nullptr;
  EntreeSommaire* previous = nullptr;
  EntreeSommaire* lastLinked = nullptr;
  size_t at = 0;
  while (at < content.size()) {
    size_t end = content.find_first_of("\r\n", at);
    // A CR LF pair ends the line at the CR and leaves an empty line before the LF, which is
    // skipped below.
    if (end == std::string::npos) end = content.size();
    const std::string line = Trim(content.substr(at, std::min(end - at, kFieldLimit)));
    at = end + 1;
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '$') {
      ReadSetting(line, summary);
      continue;
    }
    if (line[0] == '-') {
      // A stray '-' at top level would cut the following entries off the menu.
      if (parent) {
        // The closed folder becomes the previous sibling of whatever follows. This must be done
        // before parent moves up.
        previous = parent;
        parent = parent->parent;
      }
      continue;
    }
    auto owned = std::make_unique<EntreeSommaire>();
    EntreeSommaire* entry = owned.get();
    // Each entry has its own heap block, so the raw pointers between entries stay valid while the
    // vector grows.
    summary->entries.push_back(std::move(owned));
    size_t start = 0;
    const bool owner = line[0] == '+';
    if (owner) ++start;
    // The star is looked for after the '+', so "+*Guide" is a marked folder while in "*+Guide" the
    // plus is part of the label.
    if (start < line.size() && line[start] == '*') {
      entry->marked = true;
      ++start;
    }
    ReadEntryText(line.substr(start), entry);
    entry->parent = parent;
    entry->previous = previous;
    // With a previous sibling the entry is chained to it; without one it is its folder's first
    // child or, at top level, the root of the tree.
    if (previous) {
      previous->next = entry;
    } else if (parent) {
      parent->firstChild = entry;
    } else if (!summary->first) {
      summary->first = entry;
    }
    // Marks climb to every enclosing folder, so a collapsed folder still shows that something
    // inside is new or in English only.
    for (EntreeSommaire* up = entry; up; up = up->parent) {
      up->isNew = up->isNew || entry->isNew;
      up->englishOnly = up->englishOnly || entry->englishOnly;
    }
    // This second chain ignores the depth of the tree, so the previous and next links of the
    // header cross folder borders in file order.
    if (!entry->link.empty()) {
      entry->previousLinked = lastLinked;
      if (lastLinked) {
        lastLinked->nextLinked = entry;
      } else {
        summary->firstLinked = entry;
      }
      lastLinked = entry;
    }
    // Clearing previous makes the next entry attach as firstChild of the folder just opened.
    if (owner) {
      parent = entry;
      previous = nullptr;
    } else {
      previous = entry;
    }
  }
}

std::string ConstruitMenuAide(const Sommaire& summary, const std::string& pageName) {
  std::string menu;
  AppendMenuLines(summary.first, 0, pageName, &menu);
  return menu;
}

std::string ConstruitMenuCompletAide(const Sommaire* summary, const std::string& pageName) {
  std::string menu = "<br>";
  if (!summary) return menu;
  menu += ConstruitMenuAide(*summary, pageName);
  menu += "<br><hr><center><span style='font-size:11px; color:#777'>" + summary->comment + "</span></center><hr>";
  // Labels hold no '(' and links no ')', so these markers can only match inside the comment, where
  // they serve as a legend. Only the first of each is replaced.
  ReplaceFirst(&menu, "(!)", Image(kNewPicture));
  ReplaceFirst(&menu, "(e)", Image(kEnglishPicture));
  return menu;
}

std::string ConstruitEnteteAide(const Sommaire* summary, const std::string& pageName) {
  const EntreeSommaire* current = CurrentEntry(summary, pageName);
  std::string header = "<table cellspacing='0' cellpadding='0' border='0' width=608><tr><td width='30%' align='left'>";
  // A neighbour exists only if CurrentEntry found an entry, which needs a summary; the uses of
  // summary->prev and summary->next below depend on that.
  const EntreeSommaire* before = current ? current->previousLinked : nullptr;
  if (before && !before->link.empty()) {
    header += "<a href='" + before->link + "'>" + Image("../pictures/previous.gif") + "&nbsp;" + summary->prev +
              "</a>&nbsp;&nbsp;&nbsp;&nbsp;";
  }
  header += "</td><td width='40%' align='center'><span style='font-size:20px;font-weight:600;color:#777;'>";
  header += summary ? summary->title : std::string();
  header += "</span></td><td width='30%' align='right'>";
  const EntreeSommaire* after = current ? current->nextLinked : nullptr;
  // The "printable.htm" entry can be reached from the menu but is not offered as the next page.
  if (after && !after->link.empty() && after->link != "printable.htm") {
    header += "&nbsp;&nbsp;&nbsp;&nbsp;<a href='" + after->link + "'>" + summary->next + "&nbsp;" +
              Image("../pictures/next.gif") + "</a>";
  }
  header += "</td></tr></table>";
  return header;
}

std::string RemplitModeleAide(const std::string& templateText, const Sommaire* summary, const PageAide& page) {
  // Only the template's own placeholders are filled: a page that shows a
  // placeholder's name keeps it as text.
  std::vector<std::pair<size_t, std::pair<size_t, std::string>>> fills;
  auto fill = [&](const char* name, std::string value) {
    // Only the first occurrence of each placeholder is recorded, by its position in the untouched
    // template.
    const size_t at = templateText.find(name);
    if (at != std::string::npos) fills.push_back({at, {std::strlen(name), std::move(value)}});
  };
  fill("$$MENU$$", ConstruitMenuCompletAide(summary, page.name));
  fill("$$HEADER$$", ConstruitEnteteAide(summary, page.name));
  fill("$$TITLE$$", page.title);
  fill("$$CONTENT$$", page.content);
  // Without a summary the footer placeholder stays in the page as text.
  if (summary) fill("$$FOOTER$$", summary->footer);
  // The copy below only moves forward through the template, so the fills must be in order of
  // position.
  std::sort(fills.begin(), fills.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string text;
  size_t at = 0;
  // For the template "A$$TITLE$$B" and the title "X", "A" is copied, "X" added, and the position
  // jumps from 1 to 10; the append after the loop adds "B".
  for (const auto& [position, replacement] : fills) {
    if (position < at) continue;  // placeholders that overlap: the first one wins
    text.append(templateText, at, position - at);
    text += replacement.second;
    at = position + replacement.first;
  }
  text.append(templateText, at, std::string::npos);
  return text;
}

// The name is joined to the folder with a '/', so it must stay a single path component. ".." is
// refused anywhere, even in "a..b", and a zero byte is refused because it would cut the path short
// when passed as a C string.
bool NomPageAideValide(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos &&
         name.find('\0') == std::string::npos && name != ".";
}

// Reads the pages one by one and writes each before the next is read. The summary therefore serves
// only the pages after it: those before get a bare menu and no title, and a second summary
// replaces the first from there on. The result is 1 once the file is open, even if pages were
// refused or the template is missing.
int16_t ConstruitPagesAide(const char* path) {
  FILE* file = KivoFOpenToRead(path, nullptr, nullptr);
  if (!file) return 0;
  std::string folder = path;
  const size_t slash = folder.rfind('/');
  folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
  if (folder.empty()) folder = "/";
  const size_t parentSlash = folder.rfind('/');
  // For "a/b/printable.htm" the folder is "a/b" and the template "a/templates/template.htm". The
  // empty parent stands for the root, since the "/templates" added to it supplies the slash.
  const std::string parent = parentSlash == std::string::npos ? std::string("..")
                             : parentSlash == 0              ? std::string("")
                                                             : folder.substr(0, parentSlash);
  std::string templateText;
  const bool haveTemplate = ReadWholeFile(parent + "/templates/template.htm", &templateText);
  if (!haveTemplate) SystemDependantLog("Help pages of %s: no templates/template.htm", path);

  std::unique_ptr<Sommaire> summary;
  PageAide page;
  while (LitPageAide(file, &page)) {
    if (page.name == "summary.txt") {
      summary = std::make_unique<Sommaire>();
      LitSommaire(page.content, summary.get());
      continue;
    }
    if (!NomPageAideValide(page.name)) {
      SystemDependantLog("Help page name refused: %s", page.name.c_str());
      continue;
    }
    // Without a template the file is still read to its end, but no page is written.
    if (!haveTemplate) continue;
    WritePage(folder + "/" + page.name, RemplitModeleAide(templateText, summary.get(), page));
  }
  std::fclose(file);
  return 1;
}

void InstalleConstruitPagesAide() { KivoSetHelpPageFixProc(BuildPagesWithHook); }
