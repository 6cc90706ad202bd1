// The interface hooks without the shell (what the recognise tool and the
// engine's tests meet) and with a partial table, and the progress counters.
#include "services/interface_hooks.h"

#include <gtest/gtest.h>

#include "services/progress.h"
#include "tests/graphics/support/test_port.h"
#include "toolkit/graphics/offscreens.h"

namespace {

class InterfaceHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraphicsForTest();
    DefinitCrochetsInterface(nullptr);
  }
  void TearDown() override {
    Interface().DefinitOffscreenPage(nullptr);
    DefinitCrochetsInterface(nullptr);
    LibereVueSansFenetre();
  }
};

TEST_F(InterfaceHooksTest, WindowlessAnswers) {
  Rect r{5, 5, 5, 5};
  Interface().GetRectVuePage(&r);
  EXPECT_EQ(r.bottom, 1);
  EXPECT_EQ(r.right, 1);

  KivoOffscreen* page = KivoNewOffscreen(30, 20, 8, 1);
  ASSERT_NE(page, nullptr);
  Interface().DefinitOffscreenPage(page);
  EXPECT_EQ(Interface().OffscreenPage(), page);
  Interface().GetRectVuePage(&r);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, 20);
  EXPECT_EQ(r.right, 30);

  // The view is a one-pixel port of its own: drawing meant for the page
  // window never lands in the page image that happens to be current.
  SetPort(page);
  Interface().SetPortFenetrePage();
  KivoPort* vue = nullptr;
  GetPort(&vue);
  ASSERT_NE(vue, nullptr);
  EXPECT_NE(vue, page);
  EXPECT_EQ(KivoOffscreenWidth(vue), 1);
  EXPECT_EQ(KivoOffscreenHeight(vue), 1);

  EXPECT_EQ(Interface().DessineResultatPortee(nullptr, 0, true, 7), 7);
  int16_t tonalite = 3, numerateur = 6, denominateur = 8;
  EXPECT_FALSE(Interface().DialogueArmatureMesure(&tonalite, &numerateur, &denominateur));
  EXPECT_EQ(tonalite, 3);
  EXPECT_EQ(numerateur, 6);
  EXPECT_EQ(denominateur, 8);
  EXPECT_FALSE(Interface().OuvreDialogueProgression("page"));
  EXPECT_EQ(Interface().ClicFenetreProgression(), 0);
  const int16_t avant = Interface().SetPorteeCourante(4);
  EXPECT_EQ(Interface().SetPorteeCourante(avant), 4);

  Interface().DefinitOffscreenPage(nullptr);
  LibereVueSansFenetre();
  KivoDisposeOffscreen(page);
}

int gRedessins = 0;

TEST_F(InterfaceHooksTest, PartialTableKeepsTheWindowlessRest) {
  CrochetsInterface crochets{};
  crochets.RedessineFenetrePage = [] { ++gRedessins; };
  crochets.DessineResultatPortee = [](KivoPort*, int16_t, bool, int16_t numero) { return static_cast<int16_t>(numero + 2); };
  DefinitCrochetsInterface(&crochets);
  gRedessins = 0;
  Interface().RedessineFenetrePage();
  EXPECT_EQ(gRedessins, 1);
  EXPECT_EQ(Interface().DessineResultatPortee(nullptr, 0, true, 1), 3);
  // The members left null answer as without the shell.
  ASSERT_NE(Interface().MontreFenetrePage, nullptr);
  Interface().MontreFenetrePage();
  EXPECT_FALSE(Interface().OuvreDialogueProgression(nullptr));

  // A null table puts every windowless answer back.
  DefinitCrochetsInterface(nullptr);
  Interface().RedessineFenetrePage();
  EXPECT_EQ(gRedessins, 1);
  EXPECT_EQ(Interface().DessineResultatPortee(nullptr, 0, true, 1), 1);
}

TEST(ProgressCounters, EstimateReadsTheCountersGiven) {
  int32_t pages = 0, duree = 0;
  DefinitCompteursPages(&pages, &duree);
  // 20 s a page before any is processed.
  OuvreFenetreProgression(3, nullptr);
  EXPECT_EQ(EstimationProgression(), 60);
  AjoutePageTraitee(600);
  AjoutePageTraitee(1800);
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(duree, 2400);
  EXPECT_STREQ(TexteEstimeProgression(), "1:00");
  AttendOkProgression();
  DefinitCompteursPages(nullptr, nullptr);
}

}  // namespace
