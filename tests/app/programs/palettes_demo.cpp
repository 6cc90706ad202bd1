// A program for the end-to-end test of the page list and the tool palette: ZInT's start-up, the image files of its command line as the document's pages, the two windows, and what each click chose on standard output.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/colour_palette.h"
#include "program/startup/main_application.h"
#include "app/windows/page_list_window.h"
#include "app/windows/tool_palette.h"
#include "documents/document.h"
#include "toolkit/gtk/toolkit_startup.h"
#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/windows.h"

namespace {

// An empty document answers false, so the main loop doesn't announce the windows before there is a
// page to click.
bool IconesFaites() {
  for (int16_t i = 0; i < ListePages.NbPages; ++i)
    if (!PageDuDocument(i)->Icone) return false;
  return ListePages.NbPages > 0;
}

// Global rects, for the test's clicks.
void AnnonceFenetres() {
  DialogPtr liste = GetPortListePages();
  const KivoPort& port = liste->window.port;
  for (int16_t i = 0; i < ListePages.NbPages; ++i) {
    Rect r{};
    RectIconePage(i, &r);
    // The icon's rect is local to the list's port, so the port's global origin is added: a left of
    // 10 in a port at 50 prints 60.
    std::printf("icon %d %d %d %d %d\n", i, r.left + port.globalLeft, r.top + port.globalTop, r.right + port.globalLeft,
                r.bottom + port.globalTop);
  }
  Rect p{};
  GetRectPalette(&p);
  std::printf("palette %d %d\n", p.left, p.top);
  // Output to a pipe is held in a buffer, so without the flush a waiting reader would not see
  // these lines.
  std::fflush(stdout);
}

void Clic(EventRecord* e) {
  WindowPtr w = nullptr;
  // The cast to DialogPtr below relies on this check of the window's kind.
  if (FindWindow(e->where, &w) != inContent || !w || w->windowKind != 2) return;
  auto* dialogue = reinterpret_cast<DialogPtr>(w);
  // GlobalToLocal converts for the current port, so the clicked window's port must be set first.
  SetPort(&w->port);
  Point p = e->where;
  GlobalToLocal(&p);
  const auto item = static_cast<int16_t>(FindDialogItem(dialogue, p) + 1);
  // The page list is tried first, and the palette gets the click only if the list refuses it. A
  // click neither takes prints nothing.
  if (ClicFenetreListePages(dialogue, e, item)) {
    std::printf("page %d insertion %d\n", ListePages.PageCourante, ListePages.PointInsertion);
  } else if (ClicPalette(w, e, item)) {
    std::printf("tool %d symbol %d\n", GetOutilPalette(), GetSymbolePalette());
  }
  std::fflush(stdout);
}

int Demo(int16_t argc, char** argv) {
  InitApplication();
  CrochetsDocument crochets{};
  crochets.RedessineListePages = RedessineListePages;
  crochets.OutilAires = GetOutilPalette;
  DefinitCrochetsDocument(&crochets);
  CreeFenetreListePages();
  for (int16_t i = 1; i < argc; ++i) {
    const std::string chemin = argv[i];
    const size_t barre = chemin.rfind('/');
    if (barre == std::string::npos) continue;
    // "/a/b/first.png" is added as folder "/a/b" and name "first.png".
    AjoutePage(chemin.substr(0, barre).c_str(), chemin.substr(barre + 1).c_str());
  }
  // The insertion point starts after the last page: 3 for three pages.
  ListePages.PointInsertion = ListePages.NbPages;
  // Beside the page list rather than over it, so that the test sees both.
  MoveWindow(CreePalette(), 200, 120, false);
  bool annonce = false;
  for (;;) {
    EventRecord e{};
    if (WaitNextEvent(everyEvent, &e, 2, nullptr)) {
      if (e.what == mouseDown) Clic(&e);
      if (e.what == updateEvt) {
        auto* w = reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(e.message));
        // The begin and end pair runs for windows of other kinds too, since an update left
        // unanswered would be reported again.
        BeginUpdate(w);
        if (w->windowKind == 2) DrawDialog(reinterpret_cast<DialogPtr>(w));
        EndUpdate(w);
      }
      if (e.what == keyDown && (e.message & 0xFF) == 'q') break;
    }
    // Runs on every pass, even when the short wait ends without an event, so icons progress
    // between clicks.
    CreeIconePageSuivante();
    if (!annonce && IconesFaites()) {
      RedessineListePages();
      AnnonceFenetres();
      annonce = true;
    }
  }
  FermePalette(CreePalette());
  FermeFenetreListePages(&GetPortListePages()->window);
  VideDocument();
  LiberePaletteCouleurs();
  LibereAvantSortie();
  std::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  static std::vector<std::string> chemins;
  static std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) {
    char absolu[PATH_MAX];
    chemins.emplace_back(i > 0 && realpath(argv[i], absolu) ? absolu : argv[i]);
  }
  // The pointers are taken only once the vector is full: growing it can move the strings and leave
  // earlier pointers dangling.
  for (std::string& c : chemins) arguments.push_back(c.data());
  arguments.push_back(nullptr);
  InitTitreApplication();
  return KivoMain(argc, arguments.data(), Demo);
}
