// Reading the tutorial script into rows, the language folders, the state
// file, the list's rows and the search.
#include "tutorials/tutorial_script.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "documents/document_files.h"
#include "documents/tagged_text.h"
#include "services/app_strings.h"
#include "toolkit/base/files.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/string_utils.h"
#include "toolkit/base/system_services.h"
#include "toolkit/base/text_encodings.h"
#include "tutorials/tutorial_folders.h"

EtatTutoriels gEtatTutoriels{};

namespace {

// Rows in script order, each language followed by its sections and tutorials. Row numbers index
// this vector, and pointers from LigneTutorielIndex go stale when the script is read again.
std::vector<LigneTutoriel> gLignes;

// Indexed by a row's langue, so the order must agree with the numbers in kCodesLangue.
constexpr const char* kDossiersLangue[8] = {"francais", "english", "italiano", "deutsch",
                                            "espanol",  "japanese", "portugues", "dutch"};

// The names are Mac Roman text, as every title of the list.
struct CodeLangue {
  const char* code;
  int16_t langue;
  const char* nom;
};
// The first name is split in two literals because the A after \x82 would otherwise be read as
// another hexadecimal digit.
constexpr CodeLangue kCodesLangue[] = {
    {"FR", 0, "FRAN\x82" "AIS"}, {"GB", 1, "ENGLISH"},  {"ES", 4, "CASTELLANO"}, {"IT", 2, "ITALIANO"},
    {"DE", 3, "DEUTSCH"},  {"JP", 5, "JAPANESE"}, {"PT", 6, "PORTUGUES"}, {"NL", 7, "DUTCH"},
};

// A character reference's name to its Mac Roman byte; '?' when unknown.
uint8_t DecodeReference(const std::string& nom) {
  uint32_t unicode = 0;
  // Decimal references only: "#233" gives 233, while a hexadecimal "#xE9" stops at the x and gives
  // '?'. The limit is tested before each multiplication, so a long run of digits can't overflow.
  if (nom.size() > 1 && nom[0] == '#') {
    for (size_t i = 1; i < nom.size(); ++i) {
      if (nom[i] < '0' || nom[i] > '9' || unicode > 0x10FFFF) return '?';
      unicode = unicode * 10 + static_cast<uint32_t>(nom[i] - '0');
    }
  } else {
    for (const KivoEntity* e = KivoEntityTable; e->character; ++e)
      if (nom == e->name) {
        unicode = e->character;
        break;
      }
  }
  if (unicode == 0 || unicode > 0xFFFF) return '?';
  if (unicode < 0x80) return static_cast<uint8_t>(unicode);
  return KivoUnicodeCharToMacRoman(static_cast<UniChar>(unicode));
}

bool EstBlanc(char c) { return c == ' ' || c == '\t'; }

// Copies the text up to the delimiter or `fin` (at most taille - 1 bytes
// kept), trimmed, and with runs of blanks reduced to one when asked.
// Returns where the value ended.
const char* LitValeur(const char* p, char delimiteur, char* champ, size_t taille, bool reduit) {
  // A '$' ends the value whatever the delimiter, so a row with too few fields does not swallow the
  // tag that follows it.
  std::string v;
  for (; *p && *p != delimiteur && *p != '$'; ++p) {
    if (reduit && EstBlanc(*p) && !v.empty() && EstBlanc(v.back())) continue;
    v.push_back(*p);
  }
  while (!v.empty() && EstBlanc(v.front())) v.erase(v.begin());
  while (!v.empty() && EstBlanc(v.back())) v.pop_back();
  KivoCopyStringMax(champ, v.c_str(), taille);
  return p;
}

int16_t LitNombre(const char* texte) {
  while (EstBlanc(*texte)) ++texte;
  int32_t n = 0;
  for (; *texte >= '0' && *texte <= '9' && n < 10000; ++texte) n = n * 10 + (*texte - '0');
  return static_cast<int16_t>(n);
}

// A file name from the script becomes a path in a language folder: no folder
// separator and no parent reference.
bool NomFichierSur(const char* nom) {
  return nom[0] && !std::strchr(nom, '/') && !std::strchr(nom, '\\') && !std::strstr(nom, "..");
}

bool FichierExiste(const std::string& chemin) {
  struct stat s;
  return stat(chemin.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

bool MemeNom(const char* a, const char* b) { return KivoCompareNoCase(a, b) == 0; }

// Handles one key of the state file for LitBloc. Seen files and open titles are matched by name,
// ignoring case, against the rows already loaded; a name that matches no row is dropped, and is
// gone from the file after the next save.
bool LitCleEtat(const char* cle) {
  char texte[256];
  if (std::strcmp(cle, "DebutVideo") == 0) return true;
  if (std::strcmp(cle, "Aire") == 0) {
    Rect& a = gEtatTutoriels.aire;
    LitRect(&a.top, &a.left, &a.bottom, &a.right);
  } else if (std::strcmp(cle, "MultiLangue") == 0) {
    gEtatTutoriels.multiLangue = 1;
  } else if (std::strcmp(cle, "SeulementNonVus") == 0) {
    gEtatTutoriels.seulementNonVus = 1;
  } else if (std::strcmp(cle, "Visualise") == 0) {
    LitChaine(texte, 255);
    for (LigneTutoriel& l : gLignes)
      if (MemeNom(l.fichier, texte)) l.vu = 1;
  } else if (std::strcmp(cle, "Ouvert") == 0) {
    LitChaine(texte, 255);
    for (LigneTutoriel& l : gLignes)
      if (MemeNom(l.titre, texte)) l.ouvert = 1;
  } else {
    IgnoreLigne();
  }
  return true;
}

// The text of the list read from the stream (see LitFichierListe).
Handle LitListe(FILE* f, const char* needle) {
  std::string texte;
  int profondeur = 0;
  int c;
  while ((c = std::getc(f)) != EOF) {
    if (c == '<') {
      ++profondeur;
    } else if (c == '>') {
      // A stray '>' in the text does not hide the rest of the page.
      if (profondeur > 0) --profondeur;
    } else if (profondeur != 0) {
      continue;
    } else if (c == '&') {
      std::string nom;
      while ((c = std::getc(f)) != EOF && c != ';' && nom.size() < 32) nom.push_back(static_cast<char>(c));
      if (c != EOF && c != ';') std::ungetc(c, f);  // a name past 32 characters ends there
      texte.push_back(static_cast<char>(DecodeReference(nom)));
    } else if (c == '\n' || c == '\r') {
      texte.push_back(' ');
    } else {
      texte.push_back(static_cast<char>(c));
    }
  }
  texte.resize(std::strlen(texte.c_str()));  // a zero byte ends the text
  // The marker is looked for in the decoded text, so one that stands inside a tag does not count.
  // A list cut short before its marker is refused.
  if (needle && !std::strstr(texte.c_str(), needle)) return nullptr;
  Handle h = NewHandle(static_cast<int32_t>(texte.size() + 1), FourCC("tuto"));
  if (!h) return nullptr;
  std::memcpy(*h, texte.c_str(), texte.size() + 1);
  return h;
}

}  // namespace

Handle LitFichierListe(const char* path, const char* needle, OSErr* refus) {
  // A regular file only: anything else at the name is refused at once with
  // its reason (logged), never waited on nor read without end.
  OSErr pourquoi = fnfErr;
  FILE* f = path ? KivoFOpenToRead(path, nullptr, &pourquoi) : nullptr;
  if (refus) *refus = f ? noErr : pourquoi;
  if (!f) return nullptr;
  Handle h = LitListe(f, needle);
  std::fclose(f);
  return h;
}

Handle LitTexteListe(const char* octets, size_t taille, const char* needle) {
  if (!octets || taille == 0) return nullptr;
  // The cast only satisfies fmemopen's signature: the stream is opened for reading, so the
  // caller's bytes are not changed.
  FILE* f = fmemopen(const_cast<char*>(octets), taille, "rb");
  if (!f) return nullptr;
  Handle h = LitListe(f, needle);
  std::fclose(f);
  return h;
}

const char* NomDossierLangue(int16_t i) {
  const LigneTutoriel* l = LigneTutorielIndex(i);
  if (!l || l->langue < 0 || l->langue > 7) return "";
  return kDossiersLangue[l->langue];
}

// Creates the language's folder when nothing has its name, so even reading the script can make
// folders. The second stat is needed because a plain file may stand there instead.
bool EntreDossierLangue(int16_t i, std::string* chemin) {
  if (DossierVideo().empty() || !LigneTutorielIndex(i)) return false;
  const std::string dossier = CheminDans(DossierVideo(), NomDossierLangue(i));
  struct stat s;
  if (stat(dossier.c_str(), &s) != 0 && SystemDependantMakeDir(dossier.c_str()) != 0) return false;
  if (stat(dossier.c_str(), &s) != 0 || !S_ISDIR(s.st_mode)) return false;
  if (chemin) *chemin = dossier;
  return true;
}

int16_t NbLignesTutoriels() { return static_cast<int16_t>(gLignes.size()); }

LigneTutoriel* LigneTutorielIndex(int16_t i) {
  if (i < 0 || i >= NbLignesTutoriels()) return nullptr;
  return &gLignes[static_cast<size_t>(i)];
}

void VideLignesTutoriels() { gLignes.clear(); }

// The old rows are dropped even when the new script can't be read. A false result with noErr in
// refus means that the file was opened but gave no usable list, for instance because its end
// marker is missing.
bool LitScriptTutoriels(OSErr* refus) {
  gLignes.clear();
  OSErr raison = fnfErr;
  Handle script = DossierVideo().empty()
                      ? nullptr
                      : LitFichierListe(CheminDans(DossierVideo(), kScriptTutoriels).c_str(), kFinScript, &raison);
  if (refus) *refus = raison;
  if (script) {
    // Working row, copied into gLignes at each push. Server and language carry over to the rows
    // that follow until another tag changes them; the server starts as the configured one.
    LigneTutoriel travail{};
    KivoCopyStringMax(travail.serveur, ServeurTutoriels(), sizeof travail.serveur);
    const char* p = *script;
    while (*p && gLignes.size() < 32000) {
      if (std::strncmp(p, "$SERVEUR:", 9) == 0) {
        p = LitValeur(p + 9, '$', travail.serveur, sizeof travail.serveur, false);
      } else if (std::strncmp(p, "$LANGUE:", 8) == 0) {
        p += 8;
        const char* mot = p;
        while (EstBlanc(*mot)) ++mot;
        for (const CodeLangue& code : kCodesLangue) {
          // The code must stand alone: "FR" or "FR " matches, "FRA" does not. An unknown code
          // still adds a language row, with the previous language and title.
          if (KivoCompareNoCaseN(mot, code.code, 2) == 0 && (mot[2] == 0 || !std::isalnum(static_cast<unsigned char>(mot[2])))) {
            travail.langue = code.langue;
            KivoCopyStringMax(travail.titre, code.nom, sizeof travail.titre);
          }
        }
        travail.type = kLigneLangue;
        gLignes.push_back(travail);
      } else if (std::strncmp(p, "$SECTION:", 9) == 0) {
        travail.type = kLigneSection;
        p = LitValeur(p + 9, '$', travail.titre, sizeof travail.titre, true);
        gLignes.push_back(travail);
      } else if (std::strncmp(p, "$:", 2) == 0) {
        travail.type = kLigneTutoriel;
        char nombre[16];
        p = LitValeur(p + 2, '|', travail.fichier, sizeof travail.fichier, false);
        ChangeExtension(travail.fichier, sizeof travail.fichier, "vlt");
        // When a field is missing, p stands on '$' or the final zero, so this field and those
        // after it are emptied; otherwise they would keep the values of the previous tutorial.
        if (*p == '|') p = LitValeur(p + 1, '|', nombre, sizeof nombre, false);
        else nombre[0] = 0;
        travail.minutes = LitNombre(nombre);
        if (*p == '|') p = LitValeur(p + 1, '|', nombre, sizeof nombre, false);
        else nombre[0] = 0;
        travail.niveau = LitNombre(nombre) > 4 ? 4 : LitNombre(nombre);
        if (*p == '|') p = LitValeur(p + 1, '|', travail.note, sizeof travail.note, false);
        else travail.note[0] = 0;
        if (*p == '|') p = LitValeur(p + 1, '$', travail.titre, sizeof travail.titre, true);
        else travail.titre[0] = 0;
        if (NomFichierSur(travail.fichier)) {
          // Added before its folder is looked up, because EntreDossierLangue finds the language
          // through the row's index in gLignes.
          gLignes.push_back(travail);
          std::string dossier;
          LigneTutoriel& l = gLignes.back();
          l.present = EntreDossierLangue(static_cast<int16_t>(gLignes.size() - 1), &dossier) &&
                      FichierExiste(CheminDans(dossier, l.fichier));
        }
      } else {
        ++p;
      }
    }
    DisposeHandle(script);
  }
  // Runs after the rows are built, since the seen and open marks are set on them.
  ChargeConfigTutoriels();
  return script != nullptr;
}


bool ChargeConfigTutoriels() {
  // The starting value: on unless the interface language is 0 or 1. The file's MultiLangue key can
  // only turn it on.
  gEtatTutoriels.multiLangue = LangueInterface != 0 && LangueInterface != 1;
  FILE* f = OuvreFichierDossier(kDossierPreferences, kFichierEtatTutoriels, "rb");
  if (!f) return false;
  // The tagged text functions work on one current stream, so the previous one is put back before
  // this file is closed.
  FILE* precedent = SetFluxTexte(f);
  while (LitBloc("FinVideo", LitCleEtat)) {
  }
  SetFluxTexte(precedent);
  std::fclose(f);
  return true;
}

bool SauveConfigTutoriels() {
  EcritureFichier ecriture;
  FILE* f = DebutEcritureFichier(kDossierPreferences, kFichierEtatTutoriels, &ecriture);
  if (!f) return false;
  FILE* precedent = SetFluxTexte(f);
  DebutBloc("DebutVideo");
  const Rect& a = gEtatTutoriels.aire;
  EcritCleRect("Aire", a.top, a.left, a.bottom, a.right);
  if (gEtatTutoriels.multiLangue) EcritMot("MultiLangue");
  if (gEtatTutoriels.seulementNonVus) EcritMot("SeulementNonVus");
  // Marks are written by name, not by row number, so they survive a script whose rows have moved.
  for (const LigneTutoriel& l : gLignes) {
    if (l.vu) EcritCleChaine("Visualise", l.fichier);
    if (l.ouvert) EcritCleChaine("Ouvert", l.titre);
  }
  FinBloc("FinVideo");
  SetFluxTexte(precedent);
  return TermineEcritureFichier(&ecriture);
}

// Fills liste with the row numbers to show, in one pass in script order, and returns the number of
// tutorials in the shown languages, including those in closed sections.
int16_t RemplitListeTutoriels(std::vector<int16_t>* liste, char* titre, size_t tailleTitre) {
  liste->clear();
  int16_t nombre = 0;
  int32_t minutes = 0;
  bool langueOuverte = false, sectionOuverte = false;
  int16_t sectionEnAttente = -1;
  for (int16_t i = 0; i < NbLignesTutoriels(); ++i) {
    LigneTutoriel& l = gLignes[static_cast<size_t>(i)];
    // Cleared before the filters, so that a row skipped below does not keep the mark from an
    // earlier pass, which ChercheTutoriel tests.
    l.liste = 0;
    if (!gEtatTutoriels.multiLangue && l.langue != LangueInterface) continue;
    if (l.type == kLigneLangue) {
      liste->push_back(i);
      langueOuverte = l.ouvert;
      sectionOuverte = false;
      sectionEnAttente = -1;
    } else if (l.type == kLigneSection) {
      // A section of a closed language is ignored, and sectionOuverte stays false from the
      // language row, so its tutorials stay hidden too.
      if (langueOuverte) {
        sectionEnAttente = i;
        sectionOuverte = l.ouvert;
      }
    } else {
      // Counted before the filter on seen tutorials, so the title gives the totals with or without
      // it.
      ++nombre;
      minutes += l.minutes;
      if (gEtatTutoriels.seulementNonVus && l.vu) continue;
      l.liste = 1;
      // The section's row was held back until now, so a section whose tutorials are all filtered
      // out does not appear.
      if (sectionEnAttente >= 0) {
        liste->push_back(sectionEnAttente);
        sectionEnAttente = -1;
      }
      if (sectionOuverte) liste->push_back(i);
    }
  }
  if (titre && tailleTitre) {
    // One tutorial is counted in the singular (string 64), others in the plural (67).
    const char* format = GetChaineLangue(nombre == 1 ? 64 : 67);
    if (!format[0] || !std::strstr(format, "%d")) format = nombre == 1 ? "%d tutorial (%dh%02d)" : "%d tutorials (%dh%02d)";
    // With the built-in format, 3 tutorials of 135 minutes in all give "3 tutorials (2h15)".
    std::snprintf(titre, tailleTitre, format, nombre, minutes / 60, minutes % 60);
  }
  return nombre;
}

int16_t ChercheTutoriel(const std::vector<int16_t>& liste, int16_t selection) {
  const int16_t n = static_cast<int16_t>(liste.size());
  if (n == 0 || !gEtatTutoriels.recherche[0]) return -1;
  // The search starts after the selection and wraps, testing the selected row last: with 5 rows
  // and row 3 selected it tries 4, 0, 1, 2, 3. Without a valid selection it starts from the last
  // row, so row 0 comes first. The result is a position in liste, not a row number.
  const int16_t depart = selection >= 0 && selection < n ? selection : static_cast<int16_t>(n - 1);
  for (int16_t k = 1; k <= n; ++k) {
    const int16_t r = static_cast<int16_t>((depart + k) % n);
    const LigneTutoriel* l = LigneTutorielIndex(liste[static_cast<size_t>(r)]);
    if (l && l->type == kLigneTutoriel && l->liste && KivoFindNoCase(l->titre, gEtatTutoriels.recherche)) return r;
  }
  return -1;
}
