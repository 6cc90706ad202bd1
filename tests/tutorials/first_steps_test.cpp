// The shipped "first steps" tutorials: one in each language shipped, listed
// by the shipped script in that language's window, loaded, telling the
// program's own commands, and played to their end with every frame built.
#include <filesystem>
#include <string>
#include <vector>

#include "services/app_strings.h"
#include "tests/tutorials/support/tutorials_fixture.h"
#include "toolkit/base/memory.h"
#include "tutorials/player.h"
#include "tutorials/tutorial_folders.h"
#include "tutorials/tutorial_script.h"

namespace {

using FirstSteps = TutorialsTest;

uint32_t gNow = 0;
uint32_t Now() { return gNow; }

const std::string kVideo = std::string(ZINT_BUILD_DIR) + "/ZInT/Video";

// The texts of the balloons of a project, step by step (Mac Roman bytes).
std::vector<std::string> Balloons(VueTexte* projet) {
  std::vector<std::string> textes;
  for (int16_t i = 0; i < NbLignesVueTexte(projet); ++i) {
    LigneVueTexte* l = LigneVueTexteIndex(projet, i);
    for (int16_t o = 0; o < NbStylesLigne(l); ++o) {
      const StyleLigne* s = StyleLigneIndex(l, o);
      if (s->type == kObjetBulle && s->donnees)
        textes.emplace_back(*s->donnees, static_cast<size_t>(GetHandleSize(s->donnees)));
    }
  }
  return textes;
}

// Each language's window lists its own tutorial (the French one listed none
// while all languages were not shown).
TEST_F(FirstSteps, EachLanguageListsItsOwnTutorial) {
  DefinitDossierVideo(kVideo.c_str());
  const int16_t language = LangueInterface;
  const struct {
    int16_t langue;
    const char* dossier;
    const char* titre;
  } cas[] = {{kLangueAnglais, "english", "First steps: from a page to a music file"},
             {kLangueFrancais, "francais", "Premiers pas : d'une page \x88 un fichier de musique"}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.dossier);
    LangueInterface = c.langue;
    ASSERT_TRUE(LitScriptTutoriels());
    ASSERT_EQ(NbLignesTutoriels(), 6) << "a language, a section and a tutorial each";
    gEtatTutoriels.multiLangue = 0;
    std::vector<int16_t> liste;
    char titre[256];
    EXPECT_EQ(RemplitListeTutoriels(&liste, titre, sizeof titre), 1);
    ASSERT_FALSE(liste.empty());
    const LigneTutoriel* tutoriel = nullptr;
    for (int16_t i = 0; i < NbLignesTutoriels(); ++i)
      if (LigneTutorielIndex(i)->type == 2 && LigneTutorielIndex(i)->langue == c.langue) tutoriel = LigneTutorielIndex(i);
    ASSERT_NE(tutoriel, nullptr);
    EXPECT_STREQ(tutoriel->fichier, "firststeps.vlt");
    EXPECT_STREQ(tutoriel->titre, c.titre);
    EXPECT_TRUE(tutoriel->present) << "shipped in its language's folder";
    EXPECT_TRUE(std::filesystem::exists(kVideo + "/" + c.dossier + "/firststeps.vlt"));
  }
  LangueInterface = language;
  DefinitDossierVideo(nullptr);
}

// The balloons name the program's menus and commands: images are opened
// with Acquisition > Open Image…, the page recognised with Processing >
// Recognise Page; no menu or item the program does not have.
TEST_F(FirstSteps, TheBalloonsNameTheProgramsOwnCommands) {
  const struct {
    const char* dossier;
    std::vector<std::string> dits;
  } cas[] = {{"english",
              {"Open Image\xC9 in the Acquisition menu", "Recognise Page in the Processing menu",
               "Velmar Documents/ZInT/Results", "Save keeps", "Open in the Score Editor opens"}},
             {"francais",
              {"Ouvrir une image\xC9 dans le menu Acquisition", "Reconna\x94tre la page dans le menu Traitement",
               "Velmar Documents/ZInT/Results", "Enregistrer garde", "Ouvrir dans l'\x8E" "diteur de partitions"}}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.dossier);
    VueTexte projet{};
    ASSERT_TRUE(ChargeProjet(&projet, (kVideo + "/" + c.dossier + "/firststeps.vlt").c_str()));
    const std::vector<std::string> textes = Balloons(&projet);
    ASSERT_EQ(textes.size(), 6u);
    std::string tout;
    for (const std::string& t : textes) tout += t + "\n";
    for (const std::string& dit : c.dits) EXPECT_NE(tout.find(dit), std::string::npos) << dit << " in\n" << tout;
    for (const char* absent : {"Save music", "Recognition menu", "Page menu", "?"})
      EXPECT_EQ(tout.find(absent), std::string::npos) << absent << " in\n" << tout;
    VideProjetLecteur(&projet);
  }
}

TEST_F(FirstSteps, LoadedAndPlayed) {
  ASSERT_TRUE(ChargeProjet(&projet_, (kVideo + "/english/firststeps.vlt").c_str()));
  ASSERT_EQ(NbLignesVueTexte(&projet_), 6);
  EXPECT_EQ(projet_.largeur, 480);
  EXPECT_EQ(projet_.hauteur, 360);
  for (int16_t i = 0; i < 6; ++i) {
    KivoOffscreen* frame = ImageEtape(&projet_, i);
    EXPECT_NE(frame, nullptr) << i;
    KivoDisposeOffscreen(frame);
  }
  EXPECT_TRUE(Errors().empty());

  gNow = 100;
  DefinitHorlogeLecteur(Now);
  AjusteFinsCurseur(&projet_);
  ReinitialiseLecteur(&projet_);
  AllerEtapeLecteur(&projet_, 0);
  RepriseLecteur(&projet_);
  std::vector<int16_t> shown;
  for (int t = 0; t < 3000 && !projet_.arrete; ++t, ++gNow) {
    TickLecteurProjet(&projet_);
    if (shown.empty() || shown.back() != projet_.etapeCourante) shown.push_back(projet_.etapeCourante);
  }
  EXPECT_TRUE(projet_.arrete);
  EXPECT_EQ(shown, std::vector<int16_t>({0, 1, 2, 3, 4, 5, -1}));
}

}  // namespace
