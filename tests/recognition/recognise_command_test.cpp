// The Recognise command on a page opened as the program opens it: a grey
// scan not yet thresholded, its quality measured for the window's title,
// marks shown or not; the page reads as when it is recognised alone, and
// its command areas change only what lies inside them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/commands.h"
#include "app/commands/recognition_commands.h"
#include "app/page_window.h"
#include "app/page_window_state.h"
#include "app/quality_dialogs.h"
#include "app/shell_hooks.h"
#include "documents/command_area_list.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/page_drivers.h"
#include "documents/page_selection.h"
#include "documents/preferences.h"
#include "recognition/key_signature.h"
#include "recognition/page_analysis.h"
#include "recognition/staff_record.h"
#include "recognition/staff_table.h"
#include "services/interface_hooks.h"
#include "services/progress.h"
#include "services/temporary_files.h"
#include "tests/recognition/support/glyph_staff.h"
#include "tests/recognition/support/recognition_setup.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/memory.h"
#include "toolkit/gtk/desktop_services.h"

namespace {

void SansEditeur() {}

// The document made one page of a file of tests/data/recognition, as the
// program opens it (not yet thresholded), with the default settings and no
// key question; the results go to `sortie`.
void OuvrePageDeDonnees(const char* nom, const std::filesystem::path& sortie) {
  InitGlyphStaffEnvironment();
  EffacePortees();
  ListePages = ListePagesRecord{};
  InitConfigReconnaissance(&ListePages.Config);
  ListePages.Config.ModeArmature = 1;
  InitReglagesDefaut();
  InitPreferences(&PreferencesApplication);
  PageDocument* p = DocumentDUnePage(nom);
  p->Seuillage = 0;
  std::snprintf(p->LibPath, sizeof p->LibPath, "%s", DataPath("").c_str());
  DefinitDossierSortie(sortie.c_str());
}

// Everything the page and its recognition hold, freed.
void FermePageDeDonnees() {
  LiberePageCourante();
  PageDocument* p = PageDuDocument(0);
  DisposeFichierTemporaire(p->FichierPortees);
  FermeFichierImagePage(p);
  LibereAiresCommande(0);
  DisposeHandle(ListePages.Pages);
  ListePages = ListePagesRecord{};
  EffacePortees();
  LibereVuePage();
  DefinitDossierSortie("");
}

class RecogniseCommand : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    OuvrePageDeDonnees("anna-magdalena-05.png", dossier_.path());
    DefinitProcLanceEditeur(SansEditeur);
    gPageFenetre = EtatFenetrePage{};
    // The marks and the page shown live in the shell's page window.
    InstalleCrochetsInterface();
  }
  void TearDown() override {
    DefinitProcLanceEditeur(nullptr);
    DefinitOffscreenPage(nullptr);
    gPageFenetre = EtatFenetrePage{};
    FermePageDeDonnees();
    DefinitCrochetsInterface(nullptr);
  }
  TempFolder dossier_;
  TempHome home_;
};

// The bass staff of the first system opens on its clef, two flats and 3/4,
// and both staves of the system hold 8 bars: greys of the scan taken for
// marks turned the clef's edges into ink and lost it.
TEST_P(RecogniseCommand, ReadsTheFirstBassStaffAsThePageAlone) {
  ASSERT_TRUE(SelectionnePage(0, true));
  DefinitOffscreenPage(ListePages.ImageCourante);
  EXPECT_GE(QualitePageCourante(), 0);
  const bool marques = GetParam();
  if (marques) {
    BasculeMarques();
    ASSERT_TRUE(MarquesVisibles());
  }
  ReconnaitPageCourante();
  EXPECT_FALSE(MarquesVisibles());
  ASSERT_GE(AnalysePage.NbPortees, 4);
  const Armature& cle = PorteeDeLaPage(1)->Cle;
  EXPECT_EQ(cle.TypeClef, kClefFa);
  EXPECT_EQ(cle.PositionClefH, 317);
  EXPECT_EQ(cle.NbBemols, 2);
  EXPECT_EQ(cle.Numerateur, 3);
  EXPECT_EQ(cle.Denominateur, 4);
  EXPECT_EQ(PorteeDeLaPage(0)->NbMesures, 8);
  EXPECT_EQ(PorteeDeLaPage(1)->NbMesures, 8);
  EXPECT_EQ(PorteeDeLaPage(3)->Cle.PositionClefH, 138);
}

// Marks shown on the page's image are forgotten with that image: once the
// page is loaded again (from its spool or its file), the command finds no
// marks to take out and leaves the new image's ink and greys alone.
TEST_P(RecogniseCommand, MarksShownOnAnEarlierImageAreForgottenWithIt) {
  ASSERT_TRUE(SelectionnePage(0, true));
  BasculeMarques();
  ASSERT_TRUE(MarquesVisibles());
  ASSERT_TRUE(SelectionnePage(0, GetParam()));
  EXPECT_FALSE(MarquesVisibles());
  ReconnaitPageCourante();
  ASSERT_GE(AnalysePage.NbPortees, 2);
  EXPECT_EQ(PorteeDeLaPage(1)->Cle.TypeClef, kClefFa);
  EXPECT_EQ(PorteeDeLaPage(1)->Cle.NbBemols, 2);
}

INSTANTIATE_TEST_SUITE_P(MarksShownOrNot, RecogniseCommand, ::testing::Bool());

// What a recognition tells the user of the music file it wrote: the status
// line names its full path, and so does the notification at the end of a
// batch. An untitled document lends the batch its first page's name without
// taking it: every title built meanwhile reads untitled.
class RecognitionResults : public RecogniseCommand {
 protected:
  void SetUp() override {
    RecogniseCommand::SetUp();
    titres_.clear();
    CrochetsDocument crochets{};
    // The name the title is built from, each time it is built.
    crochets.TitreFenetrePage = [] { titres_.emplace_back(ListePages.NomDocument); };
    DefinitCrochetsDocument(&crochets);
  }
  void TearDown() override {
    DefinitCrochetsDocument(nullptr);
    KivoSetNotifyProgram(nullptr);
    RecogniseCommand::TearDown();
  }
  std::string Musique() const { return (dossier_.path() / "anna-magdalena-05.msf").string(); }
  std::string MusiqueLot() const { return (dossier_.path() / "anna-magdalena-05-all.msf").string(); }
  static inline std::vector<std::string> titres_;
};

TEST_F(RecognitionResults, ThePagesStatusLineNamesTheMusicFile) {
  ASSERT_TRUE(SelectionnePage(0, true));
  ReconnaitPageCourante();
  ASSERT_TRUE(std::filesystem::exists(Musique()));
  EXPECT_EQ(std::string(DernierFichierMusique()), Musique());
  EXPECT_NE(std::string(DerniereLigneStatut()).find(Musique()), std::string::npos) << DerniereLigneStatut();
}

// A page whose image file has gone says so when it is recognised, as the
// batch does, and writes nothing.
TEST_F(RecognitionResults, APageWhoseFileIsMissingSaysSo) {
  PageDocument* p = PageDuDocument(0);
  std::snprintf(p->LibPath, sizeof p->LibPath, "%s/", dossier_.path().c_str());
  DialogCapture dialogs;
  EXPECT_FALSE(SelectionnePage(0, true));
  ASSERT_EQ(ListePages.ImageCourante, nullptr);
  dialogs.clear();
  ReconnaitPageCourante();
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_EQ(dialogs.messages()[0], "File '" + dossier_.path().string() + "/anna-magdalena-05.png' not found");
  EXPECT_FALSE(std::filesystem::exists(Musique()));
}

TEST_F(RecognitionResults, TheBatchNotificationNamesTheMusicFileAndTheDocumentStaysUntitled) {
  const std::string recu = dossier_.file("notified.txt");
  const std::string notifieur = dossier_.file("notify.sh");
  {
    std::ofstream(notifieur) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << recu << "'\n";
  }
  std::filesystem::permissions(notifieur, std::filesystem::perms::owner_all);
  KivoSetNotifyProgram(notifieur.c_str());
  PreferencesApplication.Notification = 1;
  ASSERT_TRUE(SelectionnePage(0, true));
  titres_.clear();
  ASSERT_TRUE(ReconnaitToutesPages());
  EXPECT_TRUE(std::filesystem::exists(MusiqueLot())) << "named after the first page, as the page's own is not";
  EXPECT_NE(std::string(DerniereLigneStatut()).find(MusiqueLot()), std::string::npos) << DerniereLigneStatut();
  std::ifstream lu(recu);
  std::stringstream texte;
  texte << lu.rdbuf();
  EXPECT_NE(texte.str().find(MusiqueLot()), std::string::npos) << texte.str();
  EXPECT_EQ(ListePages.NomDocument[0], 0);
  ASSERT_FALSE(titres_.empty());
  for (const std::string& t : titres_) EXPECT_EQ(t, "") << "a title named the document";
}

struct LectureDebut {
  uint32_t clef;
  int16_t dieses, bemols, numerateur, denominateur;
};

// The start of each staff as a recognition reads it.
std::vector<LectureDebut> DebutsDesPortees() {
  std::vector<LectureDebut> debuts;
  for (int16_t i = 0; i < AnalysePage.NbPortees; ++i) {
    const Armature& c = PorteeDeLaPage(i)->Cle;
    debuts.push_back(LectureDebut{c.TypeClef, c.NbDieses, c.NbBemols, c.Numerateur, c.Denominateur});
  }
  return debuts;
}

// A command area changes only what lies inside it: the staves it does not
// touch, and the rest of its own staff, read as on the page without it, and
// the music file keeps the page's key and first clef.
TEST(CommandAreaRuns, AnAreaChangesOnlyWhatLiesInsideIt) {
  struct Cas {
    const char* page;
    AireCommande aire;
    std::vector<LectureDebut> attendus;  // the first two staves
    const char* tonalite;
    const char* premiereClef;
  } const cas[] = {
      // An erase area over bar 2 of the first staff, clear of its clef and key.
      {"liszt-consolation-no1.png",
       AireCommande{Rect{330, 880, 480, 1160}, kAireEfface, 0},
       {{kClefSol, 4, 0, 4, 4}, {kClefFa, 4, 0, 4, 4}},
       "Tonalite 4",
       "Type Sol"},
      // A symbol area that makes the treble clef alone a bass clef, ending before the key.
      {"anna-magdalena-05.png",
       AireCommande{Rect{320, 290, 430, 360}, kAireImposeGlyphe, 63},
       {{kClefFa, 0, 2, 3, 4}, {kClefFa, 0, 2, 3, 4}},
       "Tonalite 9",
       "Type Fa"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.page);
    TempFolder dossier;
    TempHome maison;
    OuvrePageDeDonnees(c.page, dossier.path());
    ASSERT_TRUE(SelectionnePage(0, true));
    *AireDeLaPage(0, AjouteAireCommande(0)) = c.aire;
    ASSERT_TRUE(ReconnaitPage(0));
    ASSERT_GE(AnalysePage.NbPortees, 4);
    const std::vector<LectureDebut> lus = DebutsDesPortees();
    for (size_t i = 0; i < c.attendus.size(); ++i) {
      EXPECT_EQ(lus[i].clef, c.attendus[i].clef) << "staff " << i;
      EXPECT_EQ(lus[i].dieses, c.attendus[i].dieses) << "staff " << i;
      EXPECT_EQ(lus[i].bemols, c.attendus[i].bemols) << "staff " << i;
      EXPECT_EQ(lus[i].numerateur, c.attendus[i].numerateur) << "staff " << i;
      EXPECT_EQ(lus[i].denominateur, c.attendus[i].denominateur) << "staff " << i;
    }
    std::string nom = c.page;
    nom.replace(nom.size() - 3, 3, "msf");
    std::ifstream lu(dossier.path() / nom);
    std::stringstream musique;
    musique << lu.rdbuf();
    EXPECT_NE(musique.str().find(c.tonalite), std::string::npos) << musique.str().substr(0, 900);
    const size_t partie = musique.str().find("DebutPortee 1");
    ASSERT_NE(partie, std::string::npos);
    const size_t type = musique.str().find("Type", partie);
    EXPECT_EQ(musique.str().compare(type, std::strlen(c.premiereClef), c.premiereClef), 0)
        << musique.str().substr(partie, 200);
    FermePageDeDonnees();
  }
}

}  // namespace
