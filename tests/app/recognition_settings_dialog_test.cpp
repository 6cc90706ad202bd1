// The recognition settings dialog: OK stores what its two panes show, Cancel keeps the record, saving as standard, the defaults, values outside the radio groups, importing from a document file, and its pictures in English and French.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/dialog_items.h"
#include "app/settings/settings_dialogs.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "tests/app/support/settings_fixture.h"
#include "tests/support/reference_png.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string StandardPath() {
  char path[1024];
  EXPECT_TRUE(CheminFichierDossier(kDossierPreferences, kFichierConfigStandard, path, sizeof path));
  return path;
}

bool Same(const ConfigReconnaissance& a, const ConfigReconnaissance& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

ConfigReconnaissance Defaults() {
  ConfigReconnaissance c;
  InitConfigReconnaissance(&c);
  return c;
}

class RecognitionSettingsDialog : public SettingsLayer {
 protected:
  void SetUp() override {
    SettingsLayer::SetUp();
    DefinitTacheReglagesTest([](DialogPtr d, int16_t) { Play(d); });
    ListePages.Modifie = 0;
    config_ = Defaults();
  }
  void TearDown() override {
    DefinitTacheReglagesTest(nullptr);
    ListePages.Modifie = 0;
    SettingsLayer::TearDown();
  }
  // The dialog on config_, opening on the first pane.
  void Run() {
    int16_t pane = OngletReglagesCourant();
    while (pane-- > 0) script.insert(script.begin(), ClickItem(kItemOngletPrecedent));
    FlushEvents(everyEvent, 0);  // the end of an earlier run
    EXPECT_TRUE(DialogueReglagesReconnaissance(&config_));
  }
  // Changes on both panes: mode 0, clef on every staff, no abbreviated
  // signs; stems not required, whole notes, grace notes of 7.
  static std::vector<ActionDialogue> Changes() {
    return {ClickItem(10), ClickItem(14), ClickItem(16), ClickItem(kItemOngletSuivant), ClickItem(10), ClickItem(17),
            [](DialogPtr d) { SetTexteItem(d, 12, "7"); }};
  }
  ConfigReconnaissance config_{};
};

TEST_F(RecognitionSettingsDialog, OkStoresBothPanesAndMarksTheDocument) {
  script = Changes();
  script.push_back(ClickItem(kItemOngletOK));
  Run();
  ConfigReconnaissance expected = Defaults();
  expected.ModeArmature = 0;
  expected.RechercherClef = 1;
  expected.NotationAbregee = 0;
  expected.TigeObligatoire = 0;
  expected.AutoriserRondes = 1;
  expected.PourcentGraceNote = 7;
  EXPECT_TRUE(Same(config_, expected));
  EXPECT_EQ(ListePages.Modifie, 1);
  EXPECT_EQ(OngletReglagesCourant(), 1) << "the next run opens on the pane shown last";
  EXPECT_FALSE(std::filesystem::exists(StandardPath())) << "OK writes no standard file";
}

TEST_F(RecognitionSettingsDialog, CancelKeepsTheRecord) {
  script = Changes();
  script.push_back(ClickItem(kItemOngletAnnuler));
  Run();
  EXPECT_TRUE(Same(config_, Defaults()));
  EXPECT_EQ(ListePages.Modifie, 0);
}

TEST_F(RecognitionSettingsDialog, ANumberFieldThatIsNoNumberGivesZero) {
  script = {ClickItem(kItemOngletSuivant), [](DialogPtr d) { SetTexteItem(d, 12, "abc"); }, ClickItem(kItemOngletOK)};
  Run();
  EXPECT_EQ(config_.PourcentGraceNote, 0);
}

TEST_F(RecognitionSettingsDialog, SavingAsStandardWritesWhatIsShownEvenWhenCancelled) {
  script = {ClickItem(13), ClickConfirmed(7), ClickItem(kItemOngletAnnuler)};
  Run();
  EXPECT_TRUE(Same(config_, Defaults())) << "the document's settings stay";
  ConfigReconnaissance standard;
  ChargeConfigStandard(&standard);
  ConfigReconnaissance expected = Defaults();
  expected.RechercherClef = 0;
  EXPECT_TRUE(Same(standard, expected));
}

TEST_F(RecognitionSettingsDialog, TheDefaultsReplaceTheWorkingCopy) {
  // A mode read from a file as it stands turns no radio of its group on, and
  // stays when the pane is read.
  config_.ModeArmature = 5;
  config_.AutoriserRondes = 1;
  static bool noneOn = false;
  noneOn = false;
  script = {[](DialogPtr d) {
              noneOn = !GetValeurControle(d, 10) && !GetValeurControle(d, 11) && !GetValeurControle(d, 12);
              PlayWhenIdle(Click(d, kItemOngletSuivant));
            },
            ClickItem(kItemOngletOK)};
  Run();
  EXPECT_TRUE(noneOn);
  EXPECT_EQ(config_.ModeArmature, 5);
  EXPECT_EQ(config_.AutoriserRondes, 1);

  script = {ClickConfirmed(8), ClickItem(kItemOngletAnnuler)};
  next = 0;
  Run();
  EXPECT_EQ(config_.ModeArmature, 5) << "Cancel drops the defaults";

  script = {ClickConfirmed(8), ClickItem(kItemOngletOK)};
  next = 0;
  Run();
  EXPECT_TRUE(Same(config_, Defaults()));
}

TEST_F(RecognitionSettingsDialog, ImportReadsTheBlockOfADocumentFile) {
  const std::string document =
      "ZInT Document File\nVersion \"1.0\"\nDebutDocument \n\tNumPage 0 \n\tDebutConfig \n\t\tModeArmature 2 "
      "\n\t\tAutoriserRondes 1 \n\t\tPourcentGraceNote 9 \n\tFinConfig \nFinDocument \n";
  struct Case {
    const char* what;
    std::string text;
    bool found;
    int32_t mode;
    int16_t grace;
  } cases[] = {
      {"a whole document", document, true, 2, 9},
      {"a block cut short keeps what it holds", document.substr(0, document.find("PourcentGraceNote")), true, 2, 4},
      {"no block", "ZInT Document File\nVersion \"1.0\"\nDebutDocument \nFinDocument \n", false, 1, 4},
      {"an empty file", "", false, 1, 4},
  };
  for (const Case& c : cases) {
    const std::string path = (std::filesystem::current_path() / "doc.lfs").string();
    WriteText(path, c.text);
    ConfigReconnaissance read = Defaults();
    EXPECT_EQ(ImporteConfigDocument(path.c_str(), &read), c.found) << c.what;
    EXPECT_EQ(read.ModeArmature, c.mode) << c.what;
    EXPECT_EQ(read.PourcentGraceNote, c.grace) << c.what;
    EXPECT_EQ(ReadText(path), c.text) << c.what << ": the document is not touched";
  }
  ConfigReconnaissance read = Defaults();
  EXPECT_FALSE(ImporteConfigDocument("no-such-document.lfs", &read));
  EXPECT_FALSE(ImporteConfigDocument(nullptr, &read));
  EXPECT_TRUE(Same(read, Defaults()));
}

TEST_F(RecognitionSettingsDialog, LooksAsDrawnInEnglishAndFrench) {
  struct Case {
    int16_t language;
    int16_t pane;
    const char* image;
  } cases[] = {
      {kLangueAnglais, 0, "recognition-settings-en"},
      {kLangueFrancais, 0, "recognition-settings-fr"},
      {kLangueAnglais, 1, "recognition-settings-symbols-en"},
  };
  for (const Case& c : cases) {
    LangueInterface = c.language;
    bool matched = false;
    next = 0;
    script = {MatchThenCancel(c.image, &matched)};
    if (c.pane == 1) script.insert(script.begin(), ClickItem(kItemOngletSuivant));
    Run();
    EXPECT_TRUE(matched) << c.image;
  }
}

}  // namespace

namespace {

// A new pane is updated whole: an update of only the old items' rects
// redrew only those parts of the new items, so a check box title half over
// an old item lost its other half on the screen.
TEST_F(RecognitionSettingsDialog, SwitchingPanesUpdatesTheWholePane) {
  static std::vector<bool> vides;
  vides.clear();
  next = 0;
  const auto regarde = [](DialogPtr d) {
    SetPort(&d->window.port);
    RgnHandle tout = NewRgn();
    Rect r = d->window.port.portRect;
    LocalToGlobal(reinterpret_cast<Point*>(&r.top));
    LocalToGlobal(reinterpret_cast<Point*>(&r.bottom));
    RectRgn(tout, &r);
    DiffRgn(tout, d->window.updateRgn, tout);
    vides.push_back(EmptyRgn(tout));
    DisposeRgn(tout);
  };
  script = {ClickItem(kItemOngletSuivant),
            [regarde](DialogPtr d) {
              regarde(d);
              PlayWhenIdle(Click(d, kItemOngletPrecedent));
            },
            [regarde](DialogPtr d) {
              regarde(d);
              PlayWhenIdle(Click(d, kItemOngletAnnuler));
            }};
  Run();
  EXPECT_EQ(vides, (std::vector<bool>{true, true}));
}

}  // namespace

namespace {

// A pane shown once the dialog has been updated leaves the update of the old
// items' rects: once it is done the pane still looks as drawn (a check box
// redrawn in part kept its title whole only where the update reached).
TEST_F(RecognitionSettingsDialog, APaneLooksAsDrawnOnceTheUpdatesAfterItAreDone) {
  LangueInterface = kLangueAnglais;
  bool matched = false;
  next = 0;
  const ActionDialogue turn = [](DialogPtr) {};
  script = {turn, turn, ClickItem(kItemOngletSuivant), turn, turn,
            MatchThenCancel("recognition-settings-symbols-en", &matched)};
  Run();
  EXPECT_TRUE(matched);
}

}  // namespace
