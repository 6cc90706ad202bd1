// Generates recognition/reference_templates.cpp: the reference outlines and run patterns of the profile recognisers, measured on the music font with the engine's own functions.
//
// Usage: make_reference_templates <fonts folder> <output .cpp>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "recognition/glyph_measure.h"
#include "recognition/graphs.h"
#include "recognition/page_image.h"
#include "recognition/profiles.h"
#include "recognition/recognition_offscreens.h"
#include "services/application_colours.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"

namespace {

constexpr float kInterligne = 20.0f;

// The glyph as one shape of the graph table (every component merged).
Graphe* FormeGlyphe(int16_t code, float taille) {
  Rect encre{};
  KivoOffscreen* rendu = MesureGlyphe(code, taille, &encre);
  if (!rendu) return nullptr;
  SeuilleOffscreen(rendu, kSeuilPageDefaut);
  ConstruitTableauGraphesImage(rendu, 0);
  const Rect tout{0, 0, 32000, 32000};
  Graphe* forme = ExtraitFormeRect(&tout, false, 0);
  if (forme) {
    // Pixel count of the whole shape, for the fill ratios the tool prints.
    for (int16_t i = 0; i < NbGraphes; ++i) forme->NbPixels += GrapheDeTable(i)->NbPixels;
  }
  DisposeTableauGraphes();
  DisposeOffscreen(&rendu);
  return forme;
}

// Resamples a normalised edge of n values to N samples in a length of N, as
// the comparison reads a profile with no trimming.
std::vector<int16_t> Echantillonne(const int16_t* profil, int32_t n, int32_t N) {
  std::vector<int16_t> s(static_cast<size_t>(N));
  const double f = static_cast<double>(N) / n, pas = static_cast<double>(n) / N;
  for (int32_t k = 0; k < N; ++k) {
    const double p = k * pas;
    int32_t i = static_cast<int32_t>(p);
    double t = p - i;
    if (i >= n) i = n - 1, t = 0.0;
    const double v = (t != 0.0 && i < n - 1) ? profil[i] * f * (1.0 - t) + profil[i + 1] * f * t : profil[i] * f;
    s[static_cast<size_t>(k)] = static_cast<int16_t>(v + 0.5);
  }
  return s;
}

struct Sortie {
  std::string texte;
  void Tableau(const std::string& nom, const std::vector<int16_t>& v) {
    texte += "const int16_t " + nom + "[" + std::to_string(v.size()) + "] = {";
    for (size_t i = 0; i < v.size(); ++i) {
      if (i % 16 == 0) texte += "\n    ";
      texte += std::to_string(v[i]) + (i + 1 < v.size() ? ", " : "");
    }
    texte += "};\n";
  }
};

int16_t Maximum(const std::vector<int16_t>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// Writes the two edges of a pair (rows: left/right; columns: top/bottom) and
// returns the initialiser of its PaireContours; prints its self-score.
std::string Paire(Sortie& out, const std::string& nom, int16_t code, float taille, bool rangees, int32_t N) {
  Graphe* f = FormeGlyphe(code, taille);
  if (!f) {
    std::fprintf(stderr, "glyph %d: no shape\n", code);
    return "{}";
  }
  int16_t* a = nullptr;
  int16_t* b = nullptr;
  if (rangees)
    ProfilRangees(f, &a, &b);
  else
    ProfilColonnes(f, &a, &b);
  const int16_t n = rangees ? f->NbRangees : LargeurGraphe(f);
  const int16_t m = rangees ? LargeurGraphe(f) : f->NbRangees;
  NormaliseProfil(a, b, n);
  const std::vector<int16_t> s1 = Echantillonne(a, n, N), s2 = Echantillonne(b, n, N);
  out.Tableau(nom + "1", s1);
  out.Tableau(nom + "2", s2);
  const std::vector<int16_t> poids(static_cast<size_t>(N), 100);
  const ContourReference r1{static_cast<int16_t>(N), Maximum(s1), s1.data()};
  const ContourReference r2{static_cast<int16_t>(N), Maximum(s2), s2.data()};
  std::printf("%-18s code %3d: %2d x %2d, self-score %d\n", nom.c_str(), code, LargeurGraphe(f), f->NbRangees,
              ScorePaireContours(a, b, n, m, &r1, &r2, poids.data(), poids.data(), kInterligne));
  DisposePtr(reinterpret_cast<Ptr>(a));
  DisposePtr(reinterpret_cast<Ptr>(b));
  DisposeGraphe(f);
  const std::string p = "kPoids" + std::to_string(N);
  return "{{" + std::to_string(N) + ", " + std::to_string(Maximum(s1)) + ", " + nom + "1}, {" + std::to_string(N) +
         ", " + std::to_string(Maximum(s2)) + ", " + nom + "2}, " + p + ", " + p + "}";
}

// The run-count pattern of a glyph: its stretches of equal run count, short
// ones left out, each allowed 60 to 140 per cent of its length (plus half an
// interline), in hundredths of the interline.
std::string Motif(Sortie& out, const std::string& nom, int16_t code, float taille) {
  Graphe* f = FormeGlyphe(code, taille);
  if (!f) return "";
  struct Bande {
    int16_t runs;
    int32_t rangees;
  };
  std::vector<Bande> bandes;
  for (int16_t r = 0; r < f->NbRangees; ++r) {
    const int16_t k = f->Rangees[r].NbRuns;
    if (!bandes.empty() && bandes.back().runs == k)
      ++bandes.back().rangees;
    else
      bandes.push_back({k, 1});
  }
  std::vector<Bande> gardees;
  for (const Bande& b : bandes) {
    if (b.rangees < kInterligne / 4) continue;
    if (!gardees.empty() && gardees.back().runs == b.runs)
      gardees.back().rangees += b.rangees;
    else
      gardees.push_back(b);
  }
  std::string t = "const ElementMotifRuns " + nom + "[] = {\n";
  std::vector<ElementMotifRuns> motif;
  for (const Bande& b : gardees) {
    const auto centiemes = static_cast<int32_t>(100.0f * b.rangees / kInterligne);
    motif.push_back({kMotifExactement, b.runs, 100, static_cast<int16_t>(centiemes * 60 / 100),
                     static_cast<int16_t>(centiemes * 140 / 100 + 50)});
  }
  motif.push_back({kMotifFin, 0, 0, 0, 0});
  for (const ElementMotifRuns& e : motif)
    t += "    {" + std::to_string(e.Condition) + ", " + std::to_string(e.NbRuns) + ", " + std::to_string(e.Poids) +
         ", " + std::to_string(e.LongueurMin) + ", " + std::to_string(e.LongueurMax) + "},\n";
  t += "};\n";
  out.texte += t;
  std::printf("%-18s code %3d: %zu elements, self-score %d of 1000\n", nom.c_str(), code, motif.size() - 1,
              ScoreMotifRuns(f, motif.data(), 1000, kInterligne));
  DisposeGraphe(f);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <fonts folder> <output .cpp>\n", argv[0]);
    return 2;
  }
  const Rect ecran{0, 0, 600, 800};
  KivoInitGraphics(&ecran);
  InitCouleursApplication();
  KivoSetFontsFolder(argv[1]);
  KivoInstallTextHooks();
  const int16_t taille = MesureGlyphesMusique(kInterligne);
  if (taille == 0) {
    std::fprintf(stderr, "the music font could not be measured\n");
    return 1;
  }
  std::printf("interline %.0f: music-font size %d\n", kInterligne, taille);

  Sortie out;
  out.texte =
      "// Reference outlines and run-count patterns of the profile recognisers (generated by "
      "tools/make_reference_templates.cpp; do not edit).\n"
      "#include \"recognition/reference_templates.h\"\n\nnamespace {\n\n";
  std::vector<int32_t> comptes{63, 48, 87, 82, 64};
  for (int32_t N : comptes) out.Tableau("kPoids" + std::to_string(N), std::vector<int16_t>(static_cast<size_t>(N), 100));

  const std::string trilleC = Paire(out, "kTrilleColonnes", 96, taille, false, 63);
  const std::string trilleR = Paire(out, "kTrilleRangees", 96, taille, true, 48);
  const int16_t tuplets[4] = {163, 162, 176, 164};
  const int32_t nTuplets[4] = {87, 82, 87, 87};
  std::string t[4];
  for (int32_t i = 0; i < 4; ++i) t[i] = Paire(out, "kTuplet" + std::to_string(tuplets[i]), tuplets[i], taille, true, nTuplets[i]);
  std::string chiffres[11];
  for (int32_t i = 0; i < 11; ++i) chiffres[i] = Paire(out, "kChiffre" + std::to_string(i), static_cast<int16_t>(48 + i), taille, true, 64);
  const std::string soupir = Paire(out, "kSoupir", 206, taille, true, 64);
  const std::string c99 = Paire(out, "kChiffrage99", 99, taille, true, 64);
  const std::string c67 = Paire(out, "kChiffrage67", 67, taille, true, 64);
  const int16_t mordants[4] = {109, 77, 181, 160};
  std::string mo[4];
  for (int32_t i = 0; i < 4; ++i) mo[i] = Paire(out, "kMordant" + std::to_string(mordants[i]), mordants[i], taille, false, 64);
  out.texte += "\n}  // namespace\n\n";
  out.texte += "const float kInterligneReferences = " + std::to_string(static_cast<int32_t>(kInterligne)) + ".0f;\n\n";
  out.texte += "const PaireContours kContoursTrilleColonnes = " + trilleC + ";\n";
  out.texte += "const PaireContours kContoursTrilleRangees = " + trilleR + ";\n";
  out.texte += "const int16_t kCodesTuplets[4] = {163, 162, 176, 164};\n";
  out.texte += "const PaireContours kContoursTuplets[4] = {\n";
  for (auto& s : t) out.texte += "    " + s + ",\n";
  out.texte += "};\nconst PaireContours kContoursChiffres[11] = {\n";
  for (auto& s : chiffres) out.texte += "    " + s + ",\n";
  out.texte += "};\nconst PaireContours kContoursSoupir = " + soupir + ";\n";
  out.texte += "const int16_t kCodesChiffrageAbrege[2] = {99, 67};\n";
  out.texte += "const PaireContours kContoursChiffrageAbrege[2] = {\n    " + c99 + ",\n    " + c67 + ",\n};\n";
  out.texte += "const int16_t kCodesMordants[4] = {109, 77, 181, 160};\n";
  out.texte += "const PaireContours kContoursMordants[4] = {\n";
  for (auto& s : mo) out.texte += "    " + s + ",\n";
  out.texte += "};\n\n";
  Motif(out, "kMotifClefSol", 38, taille);
  Motif(out, "kMotifClefFa", 63, taille);

  FILE* f = std::fopen(argv[2], "w");
  if (!f) {
    std::fprintf(stderr, "can't write %s\n", argv[2]);
    return 1;
  }
  std::fputs(out.texte.c_str(), f);
  std::fclose(f);
  KivoShutDownText();
  return 0;
}
