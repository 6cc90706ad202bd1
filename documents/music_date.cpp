// The date and time texts of the music file, in the interface language.
#include <cstdio>

#include "documents/music_file.h"
#include "services/app_strings.h"

namespace {

// While this is set, CurrentDate returns gDate instead of reading the clock, so both the date and
// the time texts follow it.
bool gDateFixe = false;
DateTimeRec gDate;

DateTimeRec CurrentDate() {
  if (gDateFixe) return gDate;
  uint32_t seconds = 0;
  GetDateTime(&seconds);
  DateTimeRec date;
  SecondsToDate(seconds, &date);
  return date;
}

// The text passes through "%s", so a percent sign in it stays plain text, and one too long is cut
// to fit and still terminated.
void CopyItem(char* to, size_t size, int16_t liste, int16_t n) {
  std::snprintf(to, size, "%s", GetChaineIndex(liste, n));
}

}  // namespace

void FixeDateTexteTest(const DateTimeRec* date) {
  // The record is copied, so the caller's may go away; null only clears the flag and leaves the
  // old gDate unused.
  gDateFixe = date != nullptr;
  if (date) gDate = *date;
}

void TexteDate(char* texte, size_t taille) {
  if (!texte || taille == 0) return;
  const DateTimeRec date = CurrentDate();
  const int16_t langue = LangueInterface;
  char jour[256], mois[256];
  // Each language has its own list, found by adding its code to 210 for days and 200 for months.
  CopyItem(jour, sizeof jour, static_cast<int16_t>(210 + langue), date.dayOfWeek);
  CopyItem(mois, sizeof mois, static_cast<int16_t>(200 + langue), date.month);
  switch (langue) {
    case kLangueFrancais:
    case kLangueItalien:
    case kLangueAllemand:
      std::snprintf(texte, taille, "%s %d %s %d", jour, date.day, mois, date.year);
      break;
    case kLangueEspagnol:
      std::snprintf(texte, taille, "%s %d de %s de %d", jour, date.day, mois, date.year);
      break;
    // Year first and weekday last; the texts put after the year and day numbers come from fixed
    // lists, not offset by language.
    case kLangueJaponais: {
      char annee[256], jourSuffixe[256];
      CopyItem(annee, sizeof annee, 9999, 1);
      CopyItem(jourSuffixe, sizeof jourSuffixe, 9998, 1);
      std::snprintf(texte, taille, "%d%s %s %d%s %s", date.year, annee, mois, date.day,
                    jourSuffixe, jour);
      break;
    }
    default:
      std::snprintf(texte, taille, "%s, %s %d, %d", jour, mois, date.day, date.year);
      break;
  }
}

void TexteHeure(char* texte, size_t taille) {
  if (!texte || taille == 0) return;
  const DateTimeRec date = CurrentDate();
  // The hour is padded with a space, not a zero: 9, 5, 3 gives " 9:05:03", eight characters.
  std::snprintf(texte, taille, "%2d:%02d:%02d", date.hour, date.minute, date.second);
}

const char* TexteDateHeure() {
  static char texte[128];
  char date[128], heure[32];
  TexteDate(date, sizeof date);
  TexteHeure(heure, sizeof heure);
  // The date is cut, when it must be, so that the time always fits.
  const int n = std::snprintf(texte, sizeof texte, "%.118s ", date);
  // At most 118 date characters, a space and 8 for the time make 127, leaving one byte for the
  // terminator.
  std::snprintf(texte + n, sizeof texte - static_cast<size_t>(n), "%.8s", heure);
  return texte;
}
