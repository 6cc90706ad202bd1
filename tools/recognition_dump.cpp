// Development dump of a recognised page: per staff the clef, key, time, bars and notes as text, and the found notes drawn over the page image with the music font into a PNG.
#include "tools/recognition_dump.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <string>

#include "documents/document.h"
#include "recognition/note_record.h"
#include "recognition/page_analysis.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "recognition/ties.h"
#include "services/application_colours.h"

namespace {

// Any value other than 1 to 3 gives "none", 0 included; the callers below treat 0 as no clef
// found.
const char* NomCle(uint32_t type) {
  switch (type) {
    case 1: return "treble";
    case 2: return "bass";
    case 3: return "alto";
    default: return "none";
  }
}

// Follows the handle twice: the handle points to a pointer, which points to the first element. A
// null handle gives nullptr, which the loops below never index as long as the matching count is 0.
template <typename T>
const T* Table(Handle h) {
  return h ? reinterpret_cast<const T*>(*h) : nullptr;
}

// Writes the text half of the dump from the global page analysis and settings, one block per
// staff. False means the file could not be opened or some write failed.
bool EcritTexte(const std::string& chemin) {
  FILE* f = std::fopen(chemin.c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "page %s: %d staves, %d systems, mean interline %.2f\n", AnalysePage.NomPage, AnalysePage.NbPortees,
               AnalysePage.NbSystemes, static_cast<double>(AnalysePage.InterligneMoyen));
  const ConfigReconnaissance& c = ListePages.Config;
  std::fprintf(f, "settings: key mode %d, clef search %d, stems required %d, grace notes %d, whole notes %d\n",
               c.ModeArmature, c.RechercherClef, c.TigeObligatoire, c.AutoriserAppogiatures, c.AutoriserRondes);
  for (int16_t s = 0; s < AnalysePage.NbPortees; ++s) {
    // The staff is dereferenced unchecked, so every index below NbPortees must have an entry.
    const Portee* p = PorteeDeLaPage(s);
    const Armature& a = p->Cle;
    std::fprintf(f,
                 "\nstaff %d: system %d place %d lines %d interline %.2f origin (%d,%d) zone t%d l%d b%d r%d "
                 "extent l%d r%d%s\n",
                 s, p->NumSysteme, p->PlaceSysteme, p->NbLignes, static_cast<double>(p->Interligne), p->Origine.left,
                 p->Origine.top, p->Zone.top, p->Zone.left, p->Zone.bottom, p->Zone.right, p->Etendue.left,
                 p->Etendue.right, p->Tablature ? " TABLATURE" : "");
    std::fprintf(f, "  clef %s (glyph %u score %u at %d,%d) key +%d -%d time %d/%d%s end x %d, first bar %d\n",
                 NomCle(a.TypeClef), a.GlypheClef, a.ScoreClef, a.PositionClefH, a.PositionClefV, a.NbDieses,
                 a.NbBemols, a.Numerateur, a.Denominateur, a.Abrege ? " (C sign)" : "", a.FinX, p->PremiereMesure);
    std::fprintf(f, "  bars (%d):", p->NbMesures);
    const auto* m = Table<MesurePortee>(p->Mesures);
    for (int16_t i = 0; i < p->NbMesures; ++i) {
      // Bar positions count from the staff's origin, not from the page's left edge.
      std::fprintf(f, " %d", m[i].x);
      // This c hides the page settings of the same name for the rest of the loop body.
      const Armature& c = m[i].Cle;
      // A bar that brings no clef, accidentals or time prints only its x; the braces mark a change
      // at that bar. A bar at 840 with two sharps and nothing else gives " 840{clef none ... key
      // +2 -0 n0 time 0/0}", with zeros for the fields that are unset.
      if (c.TypeClef || c.NbDieses || c.NbBemols || c.NbBecarres || c.Numerateur)
        std::fprintf(f, "{clef %s glyph %u score %u at %d,%d key +%d -%d n%d time %d/%d}", NomCle(c.TypeClef),
                     c.GlypheClef, c.ScoreClef, c.PositionClefH, c.PositionClefV, c.NbDieses, c.NbBemols,
                     c.NbBecarres, c.Numerateur, c.Denominateur);
      // An empty slot is skipped rather than ending the loop, so a later clef in the same bar is
      // still printed.
      for (const ClefMesure& k : m[i].ClefsSuivantes)
        if (k.TypeClef)
          std::fprintf(f, "{then clef %s glyph %u score %u at %d,%d}", NomCle(k.TypeClef), k.GlypheClef, k.ScoreClef,
                       k.PositionClefH, k.PositionClefV);
    }
    std::fprintf(f, "\n  ties (%d):", p->NbLiaisons);
    const auto* l = Table<Liaison>(p->Liaisons);
    for (int16_t i = 0; i < p->NbLiaisons; ++i)
      std::fprintf(f, " [%s %d,%d-%d,%d]", l[i].Cote ? "up" : "down", l[i].Debut.h, l[i].Debut.v, l[i].Fin.h,
                   l[i].Fin.v);
    std::fprintf(f, "\n  notes (%d):\n", p->NbNotes);
    const auto* n = Table<NotePortee>(p->Notes);
    for (int16_t i = 0; i < p->NbNotes; ++i) {
      const NotePortee& k = n[i];
      // Each note is given twice, relative to the staff and then on the page: x 120 on a staff
      // whose origin is at 50 prints page 170. Deleted notes stay in the list, marked x. The id
      // keeps only its last four digits, and a rest prints position 99 because it has no staff
      // position to show.
      std::fprintf(f,
                   "    %c id %u glyph %3u score %5d at %5d,%4d (page %5d,%5d) pos %3d acc %u stem %u len %d div %d%s "
                   "dots %u tuplet %d bar %d at %d tie %d/%d\n",
                   k.Etat == kNoteSupprimee ? 'x' : ' ', k.IdNote % 10000, k.Glyphe, k.ProbNote, k.x, k.y,
                   k.x + p->Origine.left, k.y + p->Origine.top, k.Silence ? 99 : k.Interligne, k.Alteration, k.Queue,
                   k.HauteurQueue, k.DivDuree, k.Accrochee ? "b" : "", k.Pointes, k.Tuplet, k.Mesure, k.PosMesure,
                   k.DebutLiaison, k.FinLiaison);
    }
  }
  // The error flag has to be read before fclose, after which the stream can't be used.
  const bool ecrit = !std::ferror(f);
  // fclose comes first in the condition so that the file is closed even after a failed write. Its
  // own result counts too, since the last buffered bytes may fail only then.
  return std::fclose(f) == 0 && ecrit;
}

// Glyph `code` of the music font with its ink centred on (x, y) (or its ink's
// left side at x when `gauche`), scaled to the interline.
void Glyphe(cairo_t* cr, uint32_t code, double x, double y, double interligne, bool gauche = false) {
  char texte[8];
  const uint32_t u = code & 0xFF;
  // Byte code N is Unicode U+00NN: UTF-8 of one code point below 256.
  if (u < 0x80) {
    texte[0] = static_cast<char>(u);
    texte[1] = 0;
  } else {
    // Two-byte UTF-8 for codes 128 to 255. Code 207 (0xCF) gives 0xC0 | 3 and 0x80 | 15, the bytes
    // C3 8F used for the reference head below.
    texte[0] = static_cast<char>(0xC0 | (u >> 6));
    texte[1] = static_cast<char>(0x80 | (u & 0x3F));
    texte[2] = 0;
  }
  // Scaled so that the filled head's ink is one interline high.
  cairo_text_extents_t e{};
  cairo_set_font_size(cr, 100.0);
  cairo_text_extents(cr, "\xC3\x8F", &e);  // code 207
  // Ink height grows with font size, so one measurement at size 100 is enough: ink 40 high and an
  // interline of 20 give size 50. A font without ink for the head falls back to four interlines.
  cairo_set_font_size(cr, e.height > 0 ? 100.0 * interligne / e.height : interligne * 4.0);
  cairo_text_extents(cr, texte, &e);
  // Bearings run from the pen position to the ink's left and top edges, so subtracting them puts
  // the ink, not the pen, at the wanted place. With x 100, bearing 2 and width 20, the pen goes to
  // 88 and the ink covers 90 to 110.
  cairo_move_to(cr, x - e.x_bearing - (gauche ? 0.0 : e.width / 2), y - e.y_bearing - e.height / 2);
  cairo_show_text(cr, texte);
}

bool EcritImage(const std::string& chemin, const char* police) {
  KivoOffscreen* page = ListePages.ImageCourante;
  if (!page) return true;  // nothing to draw over
  const uint8_t* base = GetPixelsOffscreen(page);
  const int32_t w = PixelsBornes.right, h = PixelsBornes.bottom, rb = PixelsRowBytes;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  // Cairo gives the stride in bytes; px steps by 32-bit pixels.
  const int32_t stride = cairo_image_surface_get_stride(s) / 4;
  // The page's black pixels become light grey, so that the coloured marks drawn over them stand
  // out.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      px[y * stride + x] = base[static_cast<size_t>(y) * rb + x] == CouleurNoir ? 0xFFA8A8A8u : 0xFFFFFFFFu;
  // Cairo must be told that the pixels were changed behind its back before it draws on them.
  cairo_surface_mark_dirty(s);
  cairo_t* cr = cairo_create(s);
  FT_Library ft = nullptr;
  FT_Face face = nullptr;
  cairo_font_face_t* ff = nullptr;
  // FreeType returns 0 on success. If the library or the font fails to load, ff stays null and the
  // drawing goes on with cairo's default font.
  if (!FT_Init_FreeType(&ft) && !FT_New_Face(ft, police, 0, &face)) {
    ff = cairo_ft_font_face_create_for_ft_face(face, 0);
    cairo_set_font_face(cr, ff);
  }
  for (int16_t i = 0; i < AnalysePage.NbPortees; ++i) {
    const Portee* p = PorteeDeLaPage(i);
    const double ox = p->Origine.left, oy = p->Origine.top, il = p->Interligne;
    cairo_set_source_rgba(cr, 0, 0, 1, 0.6);
    cairo_set_line_width(cr, 1);
    // The half-pixel offset centres the one-pixel line on pixels: a zone from 10 to 110 is
    // outlined from 10.5 to 109.5, just inside its edges.
    cairo_rectangle(cr, p->Zone.left + 0.5, p->Zone.top + 0.5, p->Zone.right - p->Zone.left - 1,
                    p->Zone.bottom - p->Zone.top - 1);
    cairo_stroke(cr);
    char etiquette[64];
    std::snprintf(etiquette, sizeof etiquette, "%d: s%d k+%d-%d %d/%d", i, p->NumSysteme, p->Cle.NbDieses,
                  p->Cle.NbBemols, p->Cle.Numerateur, p->Cle.Denominateur);
    cairo_save(cr);
    cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    cairo_move_to(cr, p->Zone.left + 2, p->Zone.top + 12);
    cairo_show_text(cr, etiquette);
    cairo_restore(cr);
    if (ff) cairo_set_font_face(cr, ff);
    const auto* m = Table<MesurePortee>(p->Mesures);
    cairo_set_source_rgba(cr, 1, 0.4, 0, 0.8);
    cairo_set_line_width(cr, 2);
    for (int16_t k = 0; k < p->NbMesures; ++k) {
      // Since oy equals Origine.top, this is Etendue.top less one interline; the bar line sticks
      // out by that much at both ends.
      cairo_move_to(cr, ox + m[k].x, oy + p->Etendue.top - p->Origine.top - il);
      cairo_line_to(cr, ox + m[k].x, oy + p->Etendue.bottom - p->Origine.top + il);
      cairo_stroke(cr);
    }
    if (p->Cle.GlypheClef) {
      cairo_set_source_rgba(cr, 0, 0.6, 0, 0.7);
      Glyphe(cr, p->Cle.GlypheClef, ox + p->Cle.PositionClefH, oy + p->Cle.PositionClefV, il);
    }
    const auto* n = Table<NotePortee>(p->Notes);
    for (int16_t k = 0; k < p->NbNotes; ++k) {
      const NotePortee& note = n[k];
      // Grey marks a deleted note, green a rest and red a note that was kept. Deletion is tested
      // first, so a deleted rest is grey.
      if (note.Etat == kNoteSupprimee) cairo_set_source_rgba(cr, 0.6, 0.6, 0.6, 0.7);
      else if (note.Silence) cairo_set_source_rgba(cr, 0, 0.5, 0, 0.8);
      else cairo_set_source_rgba(cr, 0.9, 0, 0, 0.8);
      const double x = ox + note.x, y = oy + note.y;
      // Filled heads and grace notes are placed by their blob's left side.
      Glyphe(cr, note.Glyphe, x, y, il, note.Glyphe == 207 || note.Glyphe == 59);
      if (note.Etat == kNoteSupprimee || note.Silence) continue;
      if (note.Queue != kQueueAucune) {
        // y grows downwards, so an upward stem subtracts its height: a head at 300 with height 60
        // ends at 240, or at 360 when the stem goes down.
        const double bout = note.Queue == kQueueNormale || note.Queue == kQueueHautGauche ? y - note.HauteurQueue
                                                                                           : y + note.HauteurQueue;
        cairo_set_line_width(cr, 1.5);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x, bout);
        cairo_stroke(cr);
      }
      char etat[16];
      // One dot stands for any number of them, and alteration values other than 0, 1 and 3 add no
      // sign.
      std::snprintf(etat, sizeof etat, "%d%s%s", note.DivDuree, note.Pointes ? "." : "",
                    note.Alteration == 1 ? "#" : note.Alteration == 3 ? "b" : note.Alteration == 0 ? "n" : "");
      cairo_save(cr);
      cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_size(cr, std::max(8.0, il * 0.8));
      // Odd notes go one interline lower so that neighbouring labels overlap less: with an
      // interline of 20 and the staff's extent ending at 400, baselines alternate between 444 and
      // 464.
      cairo_move_to(cr, x - il / 2, oy + p->Etendue.bottom - p->Origine.top + 2.2 * il + (k % 2) * il);
      cairo_show_text(cr, etat);
      cairo_restore(cr);
      if (ff) cairo_set_font_face(cr, ff);
    }
  }
  const bool ecrit = cairo_surface_write_to_png(s, chemin.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  if (ff) cairo_font_face_destroy(ff);
  if (face) FT_Done_Face(face);
  if (ft) FT_Done_FreeType(ft);
  return ecrit;
}

}  // namespace

// Page numbers start at 0 here and at 1 in the names: page 0 of "score" gives score-p1.txt and
// score-p1.png. True only if both halves succeed.
bool EcritDumpPage(const char* dossier, const char* nom, int16_t page, const char* police) {
  const std::string base = std::string(dossier) + "/" + nom + "-p" + std::to_string(page + 1);
  const bool texte = EcritTexte(base + ".txt");
  // The image is on the left of && so that it is still written when the text has failed.
  return EcritImage(base + ".png", police) && texte;
}
