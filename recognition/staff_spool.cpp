// The staff-table spool: the page's staff records and their tables in a temporary file.
#include <algorithm>
#include <cstring>
#include <vector>

#include "recognition/page_list.h"
#include "recognition/staff_table.h"
#include "services/error_reporting.h"
#include "services/temporary_files.h"
#include "toolkit/base/memory.h"

// Layout (little-endian, from offset 0): int16 staff count N; then for each
// staff its 190-byte record, then, each only when its count is not 0, the
// samples (14 bytes each: int16 group, float32 x, y, interline), the notes,
// the bars, the ties (10 bytes each) and the vertical lines (14 bytes each).
// Notes and bars are kept as held in memory. Record offsets: 0 system number,
// 2 place in system, 4 system-analysis field, 6 first bar, 8 zone rectangle,
// 16 line extent, 24 origin rectangle, 32 band top, 34 band bottom, 36 line
// count, 38 interline, 42 sample step, 44 music-font size, 46 sample count,
// 48 samples handle, 56 note count, 58 notes handle, 66 key signature (92
// bytes), 158 bar count, 160 bars handle, 168 tie count, 170 ties handle, 178
// vertical-line count, 180 vertical-lines handle, 188 tablature flag, 189
// followed-by-tablature flag. Handle fields are written as zeros.

namespace {

class Tampon {
 public:
  void U8(uint8_t v) { octets_.push_back(v); }
  void I16(int16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
  }
  void F32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    for (int32_t i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Rect16(const RectPortee16& r) {
    I16(r.top);
    I16(r.left);
    I16(r.bottom);
    I16(r.right);
  }
  void Zeros(int32_t n) { octets_.insert(octets_.end(), static_cast<size_t>(n), 0); }
  void Octets(const void* p, int32_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    octets_.insert(octets_.end(), b, b + n);
  }
  const std::vector<uint8_t>& octets() const { return octets_; }

 private:
  std::vector<uint8_t> octets_;
};

class Lecteur {
 public:
  Lecteur(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  uint8_t U8() { return pos_ < n_ ? p_[pos_++] : 0; }
  int16_t I16() {
    const uint8_t a = U8(), b = U8();
    return static_cast<int16_t>(a | b << 8);
  }
  float F32() {
    uint32_t v = 0;
    for (int32_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(U8()) << (8 * i);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }
  RectPortee16 Rect16() {
    RectPortee16 r;
    r.top = I16();
    r.left = I16();
    r.bottom = I16();
    r.right = I16();
    return r;
  }
  void Saute(size_t n) { pos_ += n; }
  void Octets(void* d, size_t n) {
    std::memcpy(d, p_ + pos_, n);
    pos_ += n;
  }
  size_t position() const { return pos_; }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t pos_ = 0;
};

void EcritPortee(Tampon& t, const Portee& p) {
  const size_t debut = t.octets().size();
  t.I16(p.NumSysteme);
  t.I16(p.PlaceSysteme);
  t.U8(p.Accolade);
  t.U8(p.AnalyseSysteme);
  t.I16(p.PremiereMesure);
  t.Rect16(p.Zone);
  t.Rect16(p.Etendue);
  t.Rect16(p.Origine);
  t.I16(p.HautBande);
  t.I16(p.BasBande);
  t.I16(p.NbLignes);
  t.F32(p.Interligne);
  t.I16(p.PasEchantillon);
  t.I16(p.TaillePoliceMusique);
  t.I16(p.NbEchantillons);
  t.Zeros(8);
  t.I16(p.NbNotes);
  t.Zeros(8);
  t.Octets(&p.Cle, sizeof(Armature));
  t.I16(p.NbMesures);
  t.Zeros(8);
  t.I16(p.NbLiaisons);
  t.Zeros(8);
  t.I16(p.NbLignesVerticales);
  t.Zeros(8);
  t.U8(p.Tablature);
  t.U8(p.SuivieTablature);
  (void)debut;
}

void LitPortee(Lecteur& l, Portee& p) {
  p.NumSysteme = l.I16();
  p.PlaceSysteme = l.I16();
  p.Accolade = l.U8();
  p.AnalyseSysteme = l.U8();
  p.PremiereMesure = l.I16();
  p.Zone = l.Rect16();
  p.Etendue = l.Rect16();
  p.Origine = l.Rect16();
  p.HautBande = l.I16();
  p.BasBande = l.I16();
  p.NbLignes = l.I16();
  p.Interligne = l.F32();
  p.PasEchantillon = l.I16();
  p.TaillePoliceMusique = l.I16();
  p.NbEchantillons = l.I16();
  l.Saute(8);
  p.NbNotes = l.I16();
  l.Saute(8);
  l.Octets(&p.Cle, sizeof(Armature));
  p.NbMesures = l.I16();
  l.Saute(8);
  p.NbLiaisons = l.I16();
  l.Saute(8);
  p.NbLignesVerticales = l.I16();
  l.Saute(8);
  p.Tablature = l.U8();
  p.SuivieTablature = l.U8();
}

// Bytes that the tables of a staff take in the spool; -1 for a negative count.
int64_t TailleTables(const Portee& p) {
  if (p.NbEchantillons < 0 || p.NbNotes < 0 || p.NbMesures < 0 || p.NbLiaisons < 0 || p.NbLignesVerticales < 0)
    return -1;
  return static_cast<int64_t>(p.NbEchantillons) * kTailleEchantillonFichier +
         static_cast<int64_t>(p.NbNotes) * static_cast<int64_t>(sizeof(NotePortee)) +
         static_cast<int64_t>(p.NbMesures) * static_cast<int64_t>(sizeof(MesurePortee)) +
         static_cast<int64_t>(p.NbLiaisons) * kTailleLiaison +
         static_cast<int64_t>(p.NbLignesVerticales) * kTailleLigneVerticale;
}

// A new handle of n bytes read from the spool; none for 0.
Handle LitTable(Lecteur& l, int32_t n, OSType tag) {
  if (n <= 0) return nullptr;
  Handle h = NewHandle(n, tag);
  if (!h) {
    l.Saute(static_cast<size_t>(n));
    return nullptr;
  }
  l.Octets(*h, static_cast<size_t>(n));
  return h;
}

void EcritTable(Tampon& t, Handle h, int32_t n) {
  if (n <= 0) return;
  if (h && GetHandleSize(h) >= n) t.Octets(*h, n);
  else t.Zeros(n);
}

}  // namespace

FILE* EcritTablePortees() {
  FILE* fichier = CreeFichierTemporaire();
  if (!fichier) return nullptr;
  Tampon t;
  t.I16(AnalysePage.NbPortees);
  for (int16_t i = 0; i < AnalysePage.NbPortees; ++i) {
    const Portee& p = *PorteeDeLaPage(i);
    EcritPortee(t, p);
    if (p.NbEchantillons > 0 && p.Echantillons) {
      const auto* e = reinterpret_cast<const EchantillonPortee*>(*p.Echantillons);
      for (int16_t k = 0; k < p.NbEchantillons; ++k) {
        t.I16(e[k].Groupe);
        t.F32(e[k].x);
        t.F32(e[k].y);
        t.F32(e[k].Interligne);
      }
    } else if (p.NbEchantillons > 0) {
      t.Zeros(p.NbEchantillons * kTailleEchantillonFichier);
    }
    EcritTable(t, p.Notes, p.NbNotes * static_cast<int32_t>(sizeof(NotePortee)));
    EcritTable(t, p.Mesures, p.NbMesures * static_cast<int32_t>(sizeof(MesurePortee)));
    EcritTable(t, p.Liaisons, p.NbLiaisons * kTailleLiaison);
    EcritTable(t, p.LignesVerticales, p.NbLignesVerticales * kTailleLigneVerticale);
  }
  const std::vector<uint8_t>& octets = t.octets();
  if (std::fwrite(octets.data(), 1, octets.size(), fichier) != octets.size() || std::fflush(fichier) != 0) {
    AfficheErreur("EcritTablePortees: write error");
    DisposeFichierTemporaire(fichier);
    return nullptr;
  }
  return fichier;
}

bool LitTablePortees(FILE* fichier) {
  if (!fichier) return false;
  const int32_t taille = TailleFichier(fichier);
  std::vector<uint8_t> octets(taille > 0 ? static_cast<size_t>(taille) : 0);
  if (taille < 2 || std::fseek(fichier, 0, SEEK_SET) != 0 ||
      std::fread(octets.data(), 1, octets.size(), fichier) != octets.size()) {
    AfficheErreur("LitTablePortees: bad staff file");
    return false;
  }
  // The counts must account for the file's every byte before anything is built.
  Lecteur verification(octets.data(), octets.size());
  const int16_t n = verification.I16();
  int64_t attendu = 2;
  for (int16_t i = 0; i < n && attendu <= taille; ++i) {
    if (attendu + kTaillePorteeFichier > taille) {
      attendu = -1;
      break;
    }
    Portee p{};
    LitPortee(verification, p);
    const int64_t tables = TailleTables(p);
    if (tables < 0) {
      attendu = -1;
      break;
    }
    attendu += kTaillePorteeFichier + tables;
    verification.Saute(static_cast<size_t>(std::min<int64_t>(tables, taille)));
  }
  if (n < 0 || attendu != taille) {
    AfficheErreur("LitTablePortees: bad staff file");
    return false;
  }
  Lecteur l(octets.data(), octets.size());
  l.I16();
  DisposeTablePortees();
  if (n == 0) return true;
  AnalysePage.Portees = NewHandleClear(n * static_cast<int32_t>(sizeof(Portee)), FourCC("NHML"));
  if (!AnalysePage.Portees) return false;
  AnalysePage.NbPortees = n;
  for (int16_t i = 0; i < n; ++i) {
    Portee& p = *PorteeDeLaPage(i);
    LitPortee(l, p);
    if (p.NbEchantillons > 0) {
      p.Echantillons = NewHandle(p.NbEchantillons * static_cast<int32_t>(sizeof(EchantillonPortee)), FourCC("NHMM"));
      auto* e = p.Echantillons ? reinterpret_cast<EchantillonPortee*>(*p.Echantillons) : nullptr;
      for (int16_t k = 0; k < p.NbEchantillons; ++k) {
        EchantillonPortee s;
        s.Groupe = l.I16();
        s.x = l.F32();
        s.y = l.F32();
        s.Interligne = l.F32();
        if (e) e[k] = s;
      }
    }
    p.Notes = LitTable(l, p.NbNotes * static_cast<int32_t>(sizeof(NotePortee)), FourCC("NHMN"));
    p.Mesures = LitTable(l, p.NbMesures * static_cast<int32_t>(sizeof(MesurePortee)), FourCC("NHMO"));
    p.Liaisons = LitTable(l, p.NbLiaisons * kTailleLiaison, FourCC("NHMP"));
    p.LignesVerticales = LitTable(l, p.NbLignesVerticales * kTailleLigneVerticale, FourCC("NHMQ"));
  }
  return true;
}

void SauvePorteesPage(int16_t page) {
  PageDocument* entree = PageDuDocument(page);
  if (!entree) return;
  DisposeFichierTemporaire(entree->FichierPortees);
  entree->FichierPortees = EcritTablePortees();
}

void ChargePorteesPage(int16_t page) {
  EffacePortees();
  PageDocument* entree = PageDuDocument(page);
  if (entree && entree->FichierPortees) LitTablePortees(entree->FichierPortees);
}
