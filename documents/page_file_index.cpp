// The index of a document's pages by their files and names.
#include "documents/page_file_index.h"

#include <algorithm>
#include <functional>

#include "toolkit/base/string_utils.h"

namespace {

// Answers which page of a document shares a file or a name with a page entering, without comparing
// it with each page in turn. Ajoute files a page under its identity, its path and its folded name;
// PageDuFichier goes through Cherche to the first two tables, and Homonyme reads the third. The
// answer is the lowest page index whatever the order of the calls to Ajoute, and -1 stands for no
// page.
size_t Melange(size_t graine, uint64_t valeur) {
  return graine ^ (std::hash<uint64_t>{}(valeur) + 0x9E3779B97F4A7C15ull + (graine << 6) + (graine >> 2));
}

std::string NomPlie(const char* nom) {
  std::string plie;
  for (const char* c = nom ? nom : ""; *c; ++c) plie += static_cast<char>(KivoFoldChar(static_cast<uint8_t>(*c)));
  return plie;
}

// The lower of two page indexes, -1 standing for none.
int16_t Premiere(int16_t a, int16_t b) {
  // A plain std::min would let -1 win: for -1 and 4 the answer must be 4.
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

}  // namespace

bool MemeFichierPage(const FichierPage& a, const FichierPage& b) {
  return (!a.Chemin.empty() && a.Chemin == b.Chemin) || MemeIdentite(a.Identite, b.Identite);
}

bool EstPageDuFichier(const FichierPage& page, int16_t numPageDeLaPage, const FichierPage& fichier, int16_t numPage) {
  return (numPage == 0 || numPageDeLaPage == numPage) && MemeFichierPage(page, fichier);
}

bool EstHomonyme(const FichierPage& page, const char* nomDeLaPage, const FichierPage& fichier, const char* nom) {
  return KivoCompareNoCase(nomDeLaPage, nom) == 0 && !MemeFichierPage(page, fichier);
}

size_t IndexFichiersPages::Hache::operator()(const CleIdentite& cle) const {
  return Melange(Melange(std::hash<int32_t>{}(cle.Page), cle.Identite.Peripherique), cle.Identite.Inode);
}

size_t IndexFichiersPages::Hache::operator()(const CleChemin& cle) const {
  return Melange(std::hash<std::string>{}(cle.Chemin), static_cast<uint64_t>(cle.Page));
}

void IndexFichiersPages::Ajoute(int16_t index, const FichierPage& fichier, int16_t numPage, const char* nom) {
  if (index < 0) return;
  // Pages may come in any order: an index past the end grows the list, and indexes skipped over
  // hold empty entries until their own call.
  if (fichiers_.size() <= static_cast<size_t>(index)) fichiers_.resize(static_cast<size_t>(index) + 1);
  fichiers_[static_cast<size_t>(index)] = fichier;
  // A file is found by either of its keys: an unknown identity (a file not
  // reached) and an empty path (one too long to build) name nothing.
  for (const int32_t page : {static_cast<int32_t>(numPage), kToutePage}) {
    if (fichier.Identite.Connue) Retient(parIdentite_, CleIdentite{fichier.Identite, page}, index);
    if (!fichier.Chemin.empty()) Retient(parChemin_, CleChemin{fichier.Chemin, page}, index);
  }
  std::vector<int16_t>& memeNom = parNom_[NomPlie(nom)];
  // One entry is kept per file: if indexes 5 then 2 come from one file under one name, the entry 5
  // is lowered to 2 and nothing is appended.
  for (int16_t& autre : memeNom) {
    if (!MemeFichierPage(fichiers_[static_cast<size_t>(autre)], fichier)) continue;
    autre = std::min(autre, index);
    return;
  }
  memeNom.push_back(index);
}

int16_t IndexFichiersPages::Cherche(const FichierPage& fichier, int32_t page) const {
  int16_t trouvee = -1;
  if (fichier.Identite.Connue) {
    if (auto place = parIdentite_.find(CleIdentite{fichier.Identite, page}); place != parIdentite_.end())
      trouvee = place->second;
  }
  // The path is tried even after the identity matched, since the two tables can name different
  // pages: 7 by identity and 3 by path give 3.
  if (!fichier.Chemin.empty()) {
    if (auto place = parChemin_.find(CleChemin{fichier.Chemin, page}); place != parChemin_.end())
      trouvee = Premiere(trouvee, place->second);
  }
  return trouvee;
}

int16_t IndexFichiersPages::PageDuFichier(const FichierPage& fichier, int16_t numPage) const {
  // kToutePage lies outside int16_t, so the entry for the whole file cannot collide with a real
  // page number.
  return Cherche(fichier, numPage == 0 ? kToutePage : numPage);
}

int16_t IndexFichiersPages::Homonyme(const FichierPage& fichier, const char* nom) const {
  const auto place = parNom_.find(NomPlie(nom));
  if (place == parNom_.end()) return -1;
  int16_t trouvee = -1;
  for (const int16_t autre : place->second) {
    if (!MemeFichierPage(fichiers_[static_cast<size_t>(autre)], fichier)) trouvee = Premiere(trouvee, autre);
  }
  return trouvee;
}
