// The shipped "first steps" tutorial: listed by the shipped script, loaded,
// and played to its end with every frame built.
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_strings.h"
#include "tests/tutorials/support/tutorials_fixture.h"
#include "tutorials/player.h"
#include "tutorials/tutorial_folders.h"
#include "tutorials/tutorial_script.h"

namespace {

using FirstSteps = TutorialsTest;

uint32_t gNow = 0;
uint32_t Now() { return gNow; }

TEST_F(FirstSteps, ListedLoadedAndPlayed) {
  const std::string video = std::string(ZINT_BUILD_DIR) + "/ZInT/Video";
  ASSERT_TRUE(std::filesystem::exists(video + "/english/firststeps.vlt"));
  DefinitDossierVideo(video.c_str());
  const int16_t language = LangueInterface;
  LangueInterface = kLangueAnglais;
  ASSERT_TRUE(LitScriptTutoriels());
  ASSERT_EQ(NbLignesTutoriels(), 3);
  const LigneTutoriel* row = LigneTutorielIndex(2);
  EXPECT_STREQ(row->fichier, "firststeps.vlt");
  EXPECT_TRUE(row->present);
  LangueInterface = language;

  ASSERT_TRUE(ChargeProjet(&projet_, (video + "/english/firststeps.vlt").c_str()));
  ASSERT_EQ(NbLignesVueTexte(&projet_), 5);
  EXPECT_EQ(projet_.largeur, 480);
  EXPECT_EQ(projet_.hauteur, 360);
  int balloons = 0;
  for (int16_t i = 0; i < 5; ++i) {
    LigneVueTexte* l = LigneVueTexteIndex(&projet_, i);
    for (int16_t o = 0; o < NbStylesLigne(l); ++o) balloons += StyleLigneIndex(l, o)->type == kObjetBulle;
    KivoOffscreen* frame = ImageEtape(&projet_, i);
    EXPECT_NE(frame, nullptr) << i;
    KivoDisposeOffscreen(frame);
  }
  EXPECT_EQ(balloons, 5);
  EXPECT_TRUE(Errors().empty());

  gNow = 100;
  DefinitHorlogeLecteur(Now);
  AjusteFinsCurseur(&projet_);
  ReinitialiseLecteur(&projet_);
  AllerEtapeLecteur(&projet_, 0);
  RepriseLecteur(&projet_);
  std::vector<int16_t> shown;
  for (int t = 0; t < 2000 && !projet_.arrete; ++t, ++gNow) {
    TickLecteurProjet(&projet_);
    if (shown.empty() || shown.back() != projet_.etapeCourante) shown.push_back(projet_.etapeCourante);
  }
  EXPECT_TRUE(projet_.arrete);
  EXPECT_EQ(shown, std::vector<int16_t>({0, 1, 2, 3, 4, -1}));
  DefinitDossierVideo(nullptr);
}

}  // namespace
