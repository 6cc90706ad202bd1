// Helpers of the harnesses that run the program past loading a page: the recognition started once, a page file of the input's bytes made the open document's one page, the document emptied again, and a blank PDF page.
#include "fuzz/support/fuzz_pages.h"

#include <cstdio>

#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/page_selection.h"
#include "documents/preferences.h"
#include "documents/recognition_settings.h"
#include "fuzz/support/fuzz_support.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "services/app_strings.h"
#include "services/application_colours.h"
#include "services/error_reporting.h"
#include "toolkit/gtk/image_decoding.h"

namespace {
void Quiet(const char*) {}
}  // namespace

void FuzzStartRecognition(const std::string& folder) {
  static bool started = false;
  // Called ahead of the check because it has work on later calls too: it clears `qd.thePort`,
  // which an earlier input may have left set.
  FuzzStartGraphics();
  if (started) return;
  started = true;
  KivoInstallImageDecoding();
  InitCouleursApplication();
  DefinitProcAfficheErreur(Quiet);
  LangueInterface = kLangueAnglais;
  InitPreferences(&PreferencesApplication);
  PreferencesApplication.ChargeAuto = 0;
  // Static, so the characters passed on outlive this call. Later calls return above, so the first
  // `folder` stays the output folder.
  static std::string sortie;
  sortie = folder;
  DefinitDossierSortie(sortie.c_str());
  FuzzClosePages();
}

bool FuzzOpenPage(const std::string& folder, const uint8_t* data, size_t size) {
  const std::string path = folder + "/page.img";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
  // Buffered bytes may reach the file only at the close, so a failed close counts as a failed
  // write. It comes first in the test so that the file is closed even after a short write.
  if (std::fclose(f) != 0 || !written) return false;
  PageDocument* page = PageDuDocument(AjouteEntreePage());
  if (!page) return false;
  std::snprintf(page->LibPath, sizeof page->LibPath, "%s/", folder.c_str());
  std::snprintf(page->NomFichier, sizeof page->NomFichier, "page.img");
  page->NumPage = 1;
  std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "%s", folder.c_str());
  std::snprintf(ListePages.NomDocument, sizeof ListePages.NomDocument, "page.lfs");
  // Index 0 is the entry added above only if the document was empty on entry, hence FuzzClosePages
  // between inputs, also after a false return.
  if (!SelectionnePage(0, true) || !ListePages.ImageCourante) return false;
  // Widened before multiplying so the product can't overflow an int: 1024 x 1024 gives 1048576 and
  // passes, 1025 x 1024 is refused.
  const int64_t pixels = static_cast<int64_t>(KivoOffscreenWidth(ListePages.ImageCourante)) *
                         KivoOffscreenHeight(ListePages.ImageCourante);
  return pixels <= kFuzzPagePixels;
}

void FuzzClosePages() {
  LiberePageCourante();
  VideDocument();
  EffacePortees();
  InitConfigReconnaissance(&ListePages.Config);
  ListePages.PageCourante = -1;
}

void FuzzWritePdfPage(const std::string& path, int width, int height) {
  FILE* pdf = std::fopen(path.c_str(), "wb");
  if (!pdf) return;
  // No cross-reference table is written, so a reader must find the objects by scanning; byte
  // offsets would shift with the digits of the two sizes.
  std::fprintf(pdf,
               "%%PDF-1.1\n"
               "1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
               "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
               "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 %d %d]>>endobj\n"
               "trailer<</Root 1 0 R>>\n"
               "%%%%EOF\n",
               width, height);
  std::fclose(pdf);
}
