// Test support of the documents area.
#include "tests/documents/support/documents_fixture.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/error_dialog.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/music_file.h"
#include "documents/preferences.h"
#include "documents/recognition_settings.h"
#include "services/app_strings.h"
#include "services/progress.h"
#include "toolkit/base/memory.h"

namespace {

// Gives each documents test its own folder tree and a known set of globals, and builds staff
// tables and conversion models by hand. SetUp points the environment and the output folder into a
// new directory under /tmp and hooks the error dialog so that its messages collect in Errors();
// TearDown unhooks it and deletes the tree. StaffBuilder grows the handles of the page record it
// is given, one element at a time. The model helpers work on the global EtatConversion instead, so
// NewModel has to run before notes are added or durations read.
void RecordError(const char* text) { DocumentsTest::Errors().emplace_back(text); }

// std::remove deletes files and empty folders alike; a nonzero result would stop the nftw walk.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  return std::remove(path);
}

}  // namespace

std::vector<std::string>& DocumentsTest::Errors() {
  static std::vector<std::string> errors;
  return errors;
}

void DocumentsTest::SetUp() {
  // A writable array, because mkdtemp replaces the X's in place with the name it chose.
  char pattern[] = "/tmp/zint-documents-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  root_ = pattern;
  setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
  setenv("HOME", root_.c_str(), 1);
  mkdir((root_ + "/out").c_str(), 0755);
  DefinitDossierSortie((root_ + "/out").c_str());
  DefinitProcAfficheErreur(RecordError);
  Errors().clear();
  SetInterruption(false);
  LangueInterface = kLangueAnglais;
  // The application's strings (date names, messages), open for the whole run.
  static const int16_t ressources = OuvreFichierRessources(ZINT_APP_DIR "/zint.rsr");
  ASSERT_GE(ressources, 0) << "the staged zint.rsr is missing";
  InitPreferences(&PreferencesApplication);
  ListePages = ListePagesRecord{};
  // The assignment above wipes Config along with the rest, so its defaults have to be set
  // afterwards.
  InitConfigReconnaissance(&ListePages.Config);
  std::memset(&AnalysePage, 0, sizeof AnalysePage);
  DefinitLimiteEcritureTest(-1);
  FixeDateTexteTest(nullptr);
}

void DocumentsTest::TearDown() {
  LibereTablesConversion();
  DefinitProcAfficheErreur(nullptr);
  DefinitLimiteEcritureTest(-1);
  DefinitDossierSortie("");
  SetInterruption(false);
  // FTW_DEPTH visits a folder's contents before the folder, which must be empty to be removed.
  // FTW_PHYS keeps the walk from following symbolic links out of the tree.
  nftw(root_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string DocumentsTest::PreferencesPath(const std::string& name) const {
  return root_ + "/config/Velmar Preferences/" + name;
}

// A missing file gives an empty string, just as an empty file does; Exists tells them apart.
std::string DocumentsTest::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void DocumentsTest::WriteFile(const std::string& path, const std::string& contents) {
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos) {
    const std::string folder = path.substr(0, slash);
    // Makes each parent in turn: for "/tmp/a" first "/tmp", then "/tmp/a". Starting at 1 skips the
    // empty name before the leading slash, and a folder that already exists merely makes mkdir
    // fail, which is ignored.
    for (size_t i = 1; i <= folder.size(); ++i) {
      if (i == folder.size() || folder[i] == '/') mkdir(folder.substr(0, i).c_str(), 0755);
    }
  }
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

bool DocumentsTest::Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

StaffBuilder::StaffBuilder(AnalysePageRecord* p) : page(p) {}

StaffBuilder::~StaffBuilder() { Dispose(); }

int16_t StaffBuilder::AddStaff(int16_t place, float interline, int16_t firstBar) {
  if (!page->Portees) page->Portees = NewHandleClear(0, FourCC("NHMJ"));
  const int16_t index = page->NbPortees;
  SetHandleSize(page->Portees, (index + 1) * static_cast<int32_t>(sizeof(Portee)));
  // Fetched only after the resize, since growing a handle may move its block; a Portee reference
  // from an earlier call should not be kept across AddStaff.
  Portee& staff = Staff(index);
  std::memset(&staff, 0, sizeof staff);
  staff.PlaceSysteme = place;
  staff.Interligne = interline;
  staff.PremiereMesure = firstBar;
  staff.NbLignes = 5;
  staff.HautBande = static_cast<int16_t>(100 + 200 * index);
  // Five lines span four gaps: the first staff, with an interline of 20, runs from 100 to 180, and
  // the second starts at 300.
  staff.BasBande = static_cast<int16_t>(staff.HautBande + 4 * interline);
  ++page->NbPortees;
  return index;
}

Portee& StaffBuilder::Staff(int16_t index) { return reinterpret_cast<Portee*>(*page->Portees)[index]; }

NotePortee& StaffBuilder::AddNote(int16_t staff, uint32_t id, int32_t glyph, int16_t x,
                                  int16_t position) {
  Portee& s = Staff(staff);
  if (!s.Notes) s.Notes = NewHandle(0, FourCC("NHM1"));
  SetHandleSize(s.Notes, (s.NbNotes + 1) * static_cast<int32_t>(sizeof(NotePortee)));
  NotePortee& note = reinterpret_cast<NotePortee*>(*s.Notes)[s.NbNotes++];
  std::memset(&note, 0, sizeof note);
  note.IdNote = id;
  note.Glyphe = static_cast<uint32_t>(glyph);
  note.x = x;
  // position counts half interlines down from the top line: with the top at 100 and an interline
  // of 20, position 3 gives 130.
  note.y = static_cast<int16_t>(s.HautBande + position * s.Interligne / 2);
  // In a note this field holds the position, whereas in a staff the field of the same name holds
  // the line spacing.
  note.Interligne = position;
  note.Alteration = 2;
  note.GrapheAlteration = -1;
  note.ProbNote = 800;
  const bool rest = glyph != kGlypheNoire && glyph != kGlypheBlanche && glyph != kGlypheRonde &&
                    glyph != kGlypheAppogiature;
  note.Silence = rest ? 1 : 0;
  // Replaces only the stored position; y keeps the value worked out from the caller's position.
  if (rest) note.Interligne = 1;
  return note;
}

MesurePortee& StaffBuilder::AddBar(int16_t staff, int16_t x) {
  Portee& s = Staff(staff);
  if (!s.Mesures) s.Mesures = NewHandle(0, FourCC("NHM5"));
  SetHandleSize(s.Mesures, (s.NbMesures + 1) * static_cast<int32_t>(sizeof(MesurePortee)));
  MesurePortee& bar = reinterpret_cast<MesurePortee*>(*s.Mesures)[s.NbMesures++];
  std::memset(&bar, 0, sizeof bar);
  bar.x = x;
  return bar;
}

// The handles inside the staffs go first, because they are reached through the table. Clearing the
// pointer lets the destructor run harmlessly after an explicit call.
void StaffBuilder::Dispose() {
  if (!page->Portees) return;
  for (int16_t i = 0; i < page->NbPortees; ++i) {
    DisposeHandle(Staff(i).Notes);
    DisposeHandle(Staff(i).Mesures);
    DisposeHandle(Staff(i).Echantillons);
  }
  DisposeHandle(page->Portees);
  page->Portees = nullptr;
  page->NbPortees = 0;
}

void NewModel(int16_t parts, int16_t bars) {
  LibereTablesConversion();
  EtatConversion.Portees = NewHandleClear(parts * static_cast<int32_t>(sizeof(PorteeConversion)),
                                          FourCC("NHMA"));
  EtatConversion.NbPortees = parts;
  for (int16_t p = 0; p < parts; ++p) {
    PartieConversion(p)->Mesures = NewHandle(0, FourCC("NHMB"));
    // AssureMesure is given only a bar index, so the part it works on has to be selected here
    // first. Asking for the last index, bars - 1, is enough to get all the bars.
    EtatConversion.PorteeCourante = p;
    if (bars > 0) AssureMesure(static_cast<int16_t>(bars - 1));
  }
  EtatConversion.NbMesures = bars;
}

MesureConversion* Bar(int16_t part, int16_t bar) {
  return MesureDePartie(PartieConversion(part), bar);
}

NoteConversion& AddModelNote(int16_t part, int16_t bar, int32_t base, int16_t posMesure,
                             int16_t divisions, int16_t dots, int16_t tuplet) {
  NoteConversion note{};
  note.DureeBase = base;
  note.PosMesure = posMesure;
  note.DivDuree = divisions;
  note.Pointes = dots;
  note.Tuplet = tuplet;
  note.Alteration = 2;
  note.x = static_cast<int16_t>(posMesure);
  note.TaillePixInterligne = 20;
  MesureConversion* m = Bar(part, bar);
  AjouteNoteMesure(m, &note);
  // Returns the stored entry at the end of the bar's list, not the local copy, so a caller can go
  // on to change it.
  return NotesDeMesure(m)[m->NbNotes - 1];
}

std::vector<int32_t> Durations(int16_t part, int16_t bar) {
  std::vector<int32_t> result;
  MesureConversion* m = Bar(part, bar);
  NoteConversion* notes = NotesDeMesure(m);
  // A bar without a note array gives an empty result.
  for (int16_t i = 0; notes && i < m->NbNotes; ++i) result.push_back(notes[i].DureeEffective);
  return result;
}
