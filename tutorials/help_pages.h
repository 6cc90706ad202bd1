// The help page builder: splits a documentation folder's "printable.htm" into
// one page per file, each wrapped in the shared template with a navigation
// menu built from the folder's summary page.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// One entry of the summary's menu tree.
struct EntreeSommaire {
  std::string label;  // at most 254 characters
  std::string link;   // page name, possibly with an anchor; empty when none
  bool marked = false;
  bool isNew = false;
  bool englishOnly = false;
  int16_t digit = 0;
  EntreeSommaire* parent = nullptr;
  EntreeSommaire* firstChild = nullptr;
  EntreeSommaire* previous = nullptr;
  EntreeSommaire* next = nullptr;
  EntreeSommaire* previousLinked = nullptr;  // entries with a link, in file order
  EntreeSommaire* nextLinked = nullptr;
};

// The summary page: its texts and the menu tree, which it owns.
struct Sommaire {
  std::string title, comment, prev, next, footer;
  std::string numbered[9];
  EntreeSommaire* first = nullptr;
  EntreeSommaire* firstLinked = nullptr;
  std::vector<std::unique_ptr<EntreeSommaire>> entries;
};

// One page of a "printable.htm".
struct PageAide {
  std::string name;
  std::string title;
  std::string content;
  bool verbatim = false;
};

// Builds every page of the copied source file into its folder (the summary
// page excepted). 0 when the file cannot be opened (or is no regular file),
// else 1.
int16_t ConstruitPagesAide(const char* path);

// Hands ConstruitPagesAide to the toolkit's folder copy, so that every
// "printable.htm" copied with page building asked for is split into pages.
void InstalleConstruitPagesAide();

// Reads the next page of the file; false when there is none. A page whose
// header cannot be read is skipped.
bool LitPageAide(FILE* file, PageAide* page);

// The content of a plain page with its hidden markup restored.
std::string RestaurePageAide(const std::string& hidden);

// Reads the summary page's content into the summary (emptied first).
void LitSommaire(const std::string& content, Sommaire* summary);

// The menu lines of the tree, the given page highlighted.
std::string ConstruitMenuAide(const Sommaire& summary, const std::string& pageName);

// The whole menu, header and finished page text of a page. The summary may be
// null (pages read before it).
std::string ConstruitMenuCompletAide(const Sommaire* summary, const std::string& pageName);
std::string ConstruitEnteteAide(const Sommaire* summary, const std::string& pageName);
std::string RemplitModeleAide(const std::string& templateText, const Sommaire* summary, const PageAide& page);

// Whether a page name may become a file name in the source's folder.
bool NomPageAideValide(const std::string& name);
