// The rule that tells a page entering from a page of the document by file and name, and the index of a document's pages that answers it for many pages at once.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/file_identity.h"

// A page's file as the document compares it: its full path (empty when it
// could not be built) and its identity, read once.
struct FichierPage {
  std::string Chemin;
  IdentiteFichier Identite;
};
// One file: the same path (not empty), or the same identity.
bool MemeFichierPage(const FichierPage& a, const FichierPage& b);

// The rule between a page of the document (its file, page number and name)
// and a page entering. The entry is that page when it is page `numPage` of
// the page's file (0: any page of it): another page of a file (a PDF's) is a
// page of its own.
bool EstPageDuFichier(const FichierPage& page, int16_t numPageDeLaPage, const FichierPage& fichier, int16_t numPage);
// The entry has the page's name when the names are one, case and accents
// aside (KivoCompareNoCase), and the files are two.
bool EstHomonyme(const FichierPage& page, const char* nomDeLaPage, const FichierPage& fichier, const char* nom);

// Pages by their files and names, each page put in once with its file read
// once: a page entering is looked up, by the rule above, in a time that does
// not grow with the pages, where comparing it with every page makes the
// reading of a document of n pages cost n * n comparisons.
class IndexFichiersPages {
 public:
  // Page `index` of the document: its file, its page number in the file and its name.
  void Ajoute(int16_t index, const FichierPage& fichier, int16_t numPage, const char* nom);
  // The first page (the lowest index) that is page `numPage` of the file
  // (0: any page of it); -1 for none.
  int16_t PageDuFichier(const FichierPage& fichier, int16_t numPage) const;
  // The first page of the name `nom`, case and accents aside (as
  // KivoCompareNoCase compares), whose file is another; -1 for none.
  int16_t Homonyme(const FichierPage& fichier, const char* nom) const;

 private:
  // A file's page: a page number (any int16_t), or kToutePage for the
  // file's first page of whatever number.
  static constexpr int32_t kToutePage = 0x10000;
  struct CleIdentite {
    IdentiteFichier Identite;
    int32_t Page;
    bool operator==(const CleIdentite& autre) const {
      return Page == autre.Page && MemeIdentite(Identite, autre.Identite);
    }
  };
  struct CleChemin {
    std::string Chemin;
    int32_t Page;
    bool operator==(const CleChemin& autre) const = default;
  };
  struct Hache {
    size_t operator()(const CleIdentite& cle) const;
    size_t operator()(const CleChemin& cle) const;
  };
  // The lowest page index stays under its key.
  template <typename Cle>
  static void Retient(std::unordered_map<Cle, int16_t, Hache>& table, const Cle& cle, int16_t index) {
    auto [place, nouvelle] = table.emplace(cle, index);
    if (!nouvelle && index < place->second) place->second = index;
  }
  int16_t Cherche(const FichierPage& fichier, int32_t page) const;

  std::unordered_map<CleIdentite, int16_t, Hache> parIdentite_;
  std::unordered_map<CleChemin, int16_t, Hache> parChemin_;
  // Each page's file by its index.
  std::vector<FichierPage> fichiers_;
  // By folded name: the first page of each file of that name (one file,
  // in a document that refuses a second).
  std::unordered_map<std::string, std::vector<int16_t>> parNom_;
};
