// Fuzz harness of the help page builder's readers: pages of a printable.htm,
// the summary tree, and the menu, header and template of each page.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tutorials/help_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<char> copy(data, data + size);
  FILE* file = fmemopen(copy.data(), copy.size(), "rb");
  if (!file) return 0;
  // The input's first line doubles as a template, so placeholders get fuzzed too.
  const std::string text(copy.data(), copy.size());
  const std::string templateText = text.substr(0, text.find('\n')) + "$$MENU$$$$HEADER$$$$TITLE$$$$CONTENT$$$$FOOTER$$";
  std::unique_ptr<Sommaire> summary;
  PageAide page;
  while (LitPageAide(file, &page)) {
    if (page.name == "summary.txt") {
      summary = std::make_unique<Sommaire>();
      LitSommaire(page.content, summary.get());
      continue;
    }
    (void)NomPageAideValide(page.name);
    (void)RemplitModeleAide(templateText, summary.get(), page);
  }
  std::fclose(file);
  if (summary) (void)ConstruitMenuAide(*summary, "");
  return 0;
}
