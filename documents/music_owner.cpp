// The run a result file records in its document head, read back, and the one rule of what a run asks
// before its music replaces a music file of the output folder.
#include "documents/music_owner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/result_file.h"
#include "documents/tagged_text.h"
#include "services/app_strings.h"

namespace fs = std::filesystem;

namespace {

// A page of a run: its file's full path and its number in the file.
struct PageRun {
  std::string chemin;
  int16_t numero = 0;
  bool operator==(const PageRun&) const = default;
};

// A run: a page's recognition (one page), or a batch of a document file (its full path) or of an untitled
// document (its pages).
struct Run {
  bool lot = false;
  std::string document;
  std::vector<PageRun> pages;
  bool operator==(const Run&) const = default;
};

// The full path of a file, its links resolved as far as they exist: two names of one file give one path.
std::string CheminComplet(const char* dossier, const char* nom) {
  char joint[2048];
  if (!ConstruitChemin(dossier, nom, joint, sizeof joint)) return {};
  std::error_code erreur;
  const fs::path absolu = fs::absolute(joint, erreur);
  if (erreur) return joint;
  const fs::path canonique = fs::weakly_canonical(absolu, erreur);
  return (erreur ? absolu : canonique).string();
}

// The run `run` of the open document (kRunLotInterrompu is its batch too).
Run RunDuDocument(int16_t run) {
  Run r;
  if (run >= 0) {
    if (const PageDocument* page = PageDuDocument(run))
      r.pages.push_back({CheminComplet(page->LibPath, page->NomFichier), page->NumPage});
    return r;
  }
  r.lot = true;
  if (ListePages.NomDocument[0]) {
    r.document = CheminComplet(ListePages.DossierDocument, ListePages.NomDocument);
    return r;
  }
  for (int16_t i = 0; i < ListePages.NbPages; ++i) {
    const PageDocument* page = PageDuDocument(i);
    r.pages.push_back({CheminComplet(page->LibPath, page->NomFichier), page->NumPage});
  }
  return r;
}

// A path is recorded whole or not at all: a line break is kept as it is, a '"' can't be (documents/tagged_text.h).
bool Enregistrable(const std::string& chemin) { return !chemin.empty() && ChaineEnregistrable(chemin.c_str()); }

// What a result file tells of the run that wrote it. A file of this version names its run; an older one
// only the document's and the pages' names, from which the kind of run is told as it was then: one page
// whose file gives the music file's name was a page's recognition, anything else a batch.
struct AuteurLu {
  int16_t pages = 0, lots = 0, pagesLot = 0;  // the "AuteurPage", "AuteurLot" and "AuteurLotPage" keys read
  Run run;
  std::string nomDocument;
  std::vector<std::string> nomsPages;
};

bool LitCleAuteur(const char* cle, void* contexte) {
  auto* a = static_cast<AuteurLu*>(contexte);
  char texte[2048] = "";
  const bool page = std::strcmp(cle, "AuteurPage") == 0;
  if (page || std::strcmp(cle, "AuteurLotPage") == 0) {
    ++(page ? a->pages : a->pagesLot);
    LitChaine(texte, sizeof texte);
    a->run.pages.push_back({texte, LitCourt()});
  } else if (std::strcmp(cle, "AuteurLot") == 0) {
    ++a->lots;
    LitChaine(texte, sizeof texte);
    a->run.document = texte;
  } else if (std::strcmp(cle, "NomDocument") == 0) {
    LitChaine(texte, sizeof texte);
    a->nomDocument = texte;
  } else if (std::strcmp(cle, "NomPage") == 0) {
    LitChaine(texte, sizeof texte);
    a->nomsPages.emplace_back(texte);
  } else if (std::strcmp(cle, "DebutPage") != 0) {
    IgnoreLigne();
  }
  return true;
}

// True when the music file is the one a page of the file `nomPage` writes: its first page's, or a later
// page's with its number.
bool MusiqueDUnePage(const char* nomPage, const char* musique) {
  char nom[2100];
  NomFichierPage(nomPage, 1, "msf", nom, sizeof nom);
  if (nom[0] && std::strcmp(nom, musique) == 0) return true;
  const char* tiret = std::strrchr(musique, '-');
  const long numero = tiret ? std::strtol(tiret + 1, nullptr, 10) : 0;
  if (numero < 2 || numero > 0x7FFF) return false;
  NomFichierPage(nomPage, static_cast<int16_t>(numero), "msf", nom, sizeof nom);
  return nom[0] && std::strcmp(nom, musique) == 0;
}

// Who wrote the music file, as its result file tells.
enum class Genre { Inconnu, Page, Lot };
struct Auteur {
  Genre genre = Genre::Inconnu;
  bool nomme = false;  // the result file names its run; an older one names only files
  Run run;
  std::string description;  // what the file holds, for the question
};

std::string DecritPage(const std::string& fichier, int16_t numero) {
  return numero > 1 ? fichier + ", page " + std::to_string(numero) : fichier;
}

// An untitled document's batch: its page files, each named once.
std::string DecritPages(const std::vector<std::string>& fichiers) {
  std::string texte;
  for (size_t i = 0; i < fichiers.size(); ++i)
    if (i == 0 || fichiers[i] != fichiers[i - 1]) texte += (texte.empty() ? "" : ", ") + fichiers[i];
  return texte;
}

Auteur LitAuteur(const char* musique) {
  Auteur auteur;
  char resultat[1024];
  std::snprintf(resultat, sizeof resultat, "%s", musique);
  if (!ChangeExtension(resultat, sizeof resultat, "msb")) return auteur;
  FILE* flux = OuvreFichierDossier(kDossierSortie, resultat, "rb");
  if (!flux) return auteur;
  FILE* precedent = SetFluxTexte(flux);
  AuteurLu lu;
  const bool entier = LitBloc("DebutDocument", nullptr) && LitBlocContexte("FinDocument", LitCleAuteur, &lu);
  SetFluxTexte(precedent);
  std::fclose(flux);
  if (!entier) return auteur;
  // One run a file: a page alone, a document file alone, or an untitled document's pages. A file that
  // names more than that is damaged, and names none.
  const bool page = lu.pages == 1 && lu.lots + lu.pagesLot == 0;
  const bool lot = (lu.lots == 1 && lu.pages + lu.pagesLot == 0) || (lu.pagesLot > 0 && lu.pages + lu.lots == 0);
  if (page || lot) {
    auteur.nomme = true;
    auteur.run = lu.run;
    auteur.run.lot = lot;
    auteur.genre = lot ? Genre::Lot : Genre::Page;
    std::vector<std::string> fichiers;
    for (const PageRun& p : lu.run.pages) fichiers.push_back(p.chemin);
    if (page) auteur.description = DecritPage(lu.run.pages[0].chemin, lu.run.pages[0].numero);
    else auteur.description = lu.lots ? lu.run.document : DecritPages(fichiers);
    return auteur;
  }
  if (lu.pages + lu.lots + lu.pagesLot > 0) return auteur;
  if (lu.nomsPages.empty()) return auteur;
  if (lu.nomsPages.size() == 1 && MusiqueDUnePage(lu.nomsPages[0].c_str(), musique)) {
    auteur.genre = Genre::Page;
    auteur.description = lu.nomsPages[0];
  } else {
    auteur.genre = Genre::Lot;
    auteur.description = lu.nomDocument.empty() ? DecritPages(lu.nomsPages) : lu.nomDocument;
  }
  return auteur;
}

bool MusiqueExiste(const char* musique) {
  char chemin[1100];
  std::error_code erreur;
  return CheminFichierDossier(kDossierSortie, musique, chemin, sizeof chemin) &&
         fs::exists(fs::symlink_status(chemin, erreur));
}

int16_t Question(int16_t run, const char* musique, std::string* detenteur) {
  if (!musique || !musique[0] || !MusiqueExiste(musique)) return 0;
  const Auteur auteur = LitAuteur(musique);
  *detenteur = auteur.description;
  // Its music holds only the pages read: whatever the file holds, the user says whether it goes.
  if (run == kRunLotInterrompu) return kQuestionArretRemplace;
  if (auteur.genre == Genre::Inconnu) return kQuestionAuteurInconnu;
  const bool siens = auteur.nomme && auteur.run == RunDuDocument(run);
  if (run >= 0) {
    if (auteur.genre == Genre::Lot) return kQuestionPageSurLot;
    return siens ? 0 : kQuestionPageSurAutrePage;
  }
  if (auteur.genre == Genre::Page) return kQuestionLotSurPage;
  return siens ? 0 : kQuestionLotSurAutreLot;
}

bool EcritPageRun(const char* cle, const PageRun& page) {
  return EcritMot(cle) && EcritChaine(page.chemin.c_str()) && EcritCourt(page.numero);
}

}  // namespace

bool EcritAuteurResultat(int16_t run) {
  const Run r = RunDuDocument(run);
  if (!r.lot) return r.pages.empty() || !Enregistrable(r.pages[0].chemin) || EcritPageRun("AuteurPage", r.pages[0]);
  if (!r.document.empty()) return !Enregistrable(r.document) || EcritCleChaine("AuteurLot", r.document.c_str());
  for (const PageRun& p : r.pages)
    if (!Enregistrable(p.chemin)) return true;
  for (const PageRun& p : r.pages)
    if (!EcritPageRun("AuteurLotPage", p)) return false;
  return true;
}

namespace {

// What the file holds, in words, for the stopped batch's question, which any run's file may have to answer
// (alert strings 29 to 31): a page's music, a batch's, or music of a run its result file does not tell.
std::string DecritDetenteur(const Auteur& auteur) {
  const int16_t n = auteur.genre == Genre::Page ? 29 : auteur.genre == Genre::Lot ? 30 : 31;
  const char* const parametres[] = {auteur.description.c_str()};
  char texte[2400];
  RemplaceParametres(GetChaineAlerte(n), parametres, 1, texte, sizeof texte);
  return texte;
}

}  // namespace

int16_t QuestionRemplacementMusique(int16_t run, const char* musique, char* detenteur, size_t taille) {
  std::string description;
  const int16_t question = Question(run, musique, &description);
  if (question == kQuestionArretRemplace) description = DecritDetenteur(LitAuteur(musique));
  if (detenteur && taille) std::snprintf(detenteur, taille, "%s", description.c_str());
  return question;
}
