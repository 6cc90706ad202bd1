// Built-in string lists of the windowless shell: date names and conversion messages.
#include "app/app_strings.h"

#include <cstdio>
#include <cstring>

// English until other code sets it. The lookups below add it to a list base, so value 1 reads
// alerts from list 1041 and interface strings from 1001. A value with no list of its own is
// harmless to them: the search finds nothing and the English list is read instead.
int16_t LangueInterface = kLangueAnglais;

namespace {

// One row of the lookup table. The count is the only bound GetChaineIndex checks before it reads
// items, so it must never exceed the length of the array.
struct ListeChaines {
  int16_t id;
  const char* const* items;
  int16_t count;
};

// Month names: lists 200 + language; weekday names (1 = Sunday): 210 + language.
const char* const kMoisFr[] = {"janvier", "f\u00e9vrier", "mars", "avril", "mai", "juin",
                               "juillet", "ao\u00fbt", "septembre", "octobre", "novembre",
                               "d\u00e9cembre"};
const char* const kMoisEn[] = {"January", "February", "March", "April", "May", "June", "July",
                               "August", "September", "October", "November", "December"};
const char* const kMoisIt[] = {"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno",
                               "luglio", "agosto", "settembre", "ottobre", "novembre",
                               "dicembre"};
const char* const kMoisDe[] = {"Januar", "Februar", "M\u00e4rz", "April", "Mai", "Juni", "Juli",
                               "August", "September", "Oktober", "November", "Dezember"};
const char* const kMoisEs[] = {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio",
                               "agosto", "septiembre", "octubre", "noviembre", "diciembre"};
const char* const kMoisJa[] = {"1\u6708", "2\u6708", "3\u6708", "4\u6708", "5\u6708",
                               "6\u6708", "7\u6708", "8\u6708", "9\u6708", "10\u6708",
                               "11\u6708", "12\u6708"};
const char* const kMoisPt[] = {"janeiro", "fevereiro", "mar\u00e7o", "abril", "maio", "junho",
                               "julho", "agosto", "setembro", "outubro", "novembro",
                               "dezembro"};
const char* const kMoisNl[] = {"januari", "februari", "maart", "april", "mei", "juni", "juli",
                               "augustus", "september", "oktober", "november", "december"};

const char* const kJoursFr[] = {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi",
                                "samedi"};
const char* const kJoursEn[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday",
                                "Friday", "Saturday"};
const char* const kJoursIt[] = {"domenica", "luned\u00ec", "marted\u00ec", "mercoled\u00ec",
                                "gioved\u00ec", "venerd\u00ec", "sabato"};
const char* const kJoursDe[] = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag",
                                "Freitag", "Samstag"};
const char* const kJoursEs[] = {"domingo", "lunes", "martes", "mi\u00e9rcoles", "jueves",
                                "viernes", "s\u00e1bado"};
const char* const kJoursJa[] = {"\u65e5\u66dc\u65e5", "\u6708\u66dc\u65e5", "\u706b\u66dc\u65e5",
                                "\u6c34\u66dc\u65e5", "\u6728\u66dc\u65e5", "\u91d1\u66dc\u65e5",
                                "\u571f\u66dc\u65e5"};
const char* const kJoursPt[] = {"domingo", "segunda-feira", "ter\u00e7a-feira", "quarta-feira",
                                "quinta-feira", "sexta-feira", "s\u00e1bado"};
const char* const kJoursNl[] = {"zondag", "maandag", "dinsdag", "woensdag", "donderdag",
                                "vrijdag", "zaterdag"};

// Japanese date suffixes: after the year (9999) and after the day (9998).
const char* const kSuffixeAnnee[] = {"\u5e74"};
const char* const kSuffixeJour[] = {"\u65e5"};

// Alert lists 1040 + language: message 2 is the conversion status line.
const char* const kAlertesFr[] = {"Musique \u00e9crite dans '%s'", "Conversion de '%s'"};
// Item 1 and item 2 each keep their '%s' through the lookup, because GetChaineIndex copies the
// text as an argument and not as a format. The caller fills it in.
const char* const kAlertesEn[] = {"Music written to '%s'", "Converting '%s'"};

// The save question of a changed document, 2000 + language: the buttons save,
// cancel and don't save, the question (one "%s", the document's name) and its title.
const char* const kSauvegardeFr[] = {"Enregistrer", "Annuler", "Ne pas enregistrer",
                                     "Voulez-vous enregistrer les modifications du document \u00ab %s \u00bb ?",
                                     "Document modifi\u00e9"};
// Same order as the French list, since items are found by position only. GetChaineIndex has no
// fallback of its own: list 2003, for instance, gives empty texts.
const char* const kSauvegardeEn[] = {"Save", "Cancel", "Don't Save",
                                     "Do you want to save the changes made to the document \u201c%s\u201d?",
                                     "Document changed"};

// Interface strings 1000 + language; only the ones the engine shows are built in
// (16 and 17 head the recent-files menu's documents and images).
const char* const kInterfaceFr[] = {
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "Listes de pages", "Images", "", "", "",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "Les lignes de port\u00e9e sont trop serr\u00e9es : la r\u00e9solution de l'image est trop faible.",
    "Aucune port\u00e9e n'a \u00e9t\u00e9 trouv\u00e9e sur cette page."};
// The empty entries hold the positions: "Page lists" must stay at index 15 to be string 16, and
// the two staff messages at 56 and 57 to be strings 57 and 58. An empty entry reads exactly like a
// missing one.
const char* const kInterfaceEn[] = {
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "Page lists", "Images", "", "", "",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "The staff lines are too close together: the image resolution is too low.",
    "No staff was found on this page."};

// Searched from the top by number. Months and weekdays cover languages 0 to 7, the other language
// lists only 0 and 1. Weekday 2 in German is list 210 + 3 = 213, item 2, "Montag". A new array
// stays unreachable until it has a row here with its exact count.
const ListeChaines kListes[] = {
    {1000, kInterfaceFr, 58}, {1001, kInterfaceEn, 58},
    {200, kMoisFr, 12}, {201, kMoisEn, 12}, {202, kMoisIt, 12}, {203, kMoisDe, 12},
    {204, kMoisEs, 12}, {205, kMoisJa, 12}, {206, kMoisPt, 12}, {207, kMoisNl, 12},
    {210, kJoursFr, 7}, {211, kJoursEn, 7}, {212, kJoursIt, 7}, {213, kJoursDe, 7},
    {214, kJoursEs, 7}, {215, kJoursJa, 7}, {216, kJoursPt, 7}, {217, kJoursNl, 7},
    {9999, kSuffixeAnnee, 1}, {9998, kSuffixeJour, 1},
    {1040, kAlertesFr, 2}, {1041, kAlertesEn, 2},
    {2000, kSauvegardeFr, 5}, {2001, kSauvegardeEn, 5},
};

// The one result buffer of all the lookups. Each call overwrites it, so a caller that needs two
// strings at once must copy the first before asking for the second.
char gChaine[256];

}  // namespace

// Never returns null: an unknown list or an item out of range gives an empty string, which the two
// functions below use as their sign to fall back.
const char* GetChaineIndex(int16_t liste, int16_t n) {
  // Cleared before the search, or a failed lookup would return the text of the previous call.
  gChaine[0] = 0;
  for (const ListeChaines& l : kListes) {
    if (l.id != liste) continue;
    // Items count from 1, so list 203 with n = 3 reads items[2], the German March. Zero and
    // negative numbers fail the first test. A text over 255 bytes is cut, still with its final
    // null.
    if (n >= 1 && n <= l.count) std::snprintf(gChaine, sizeof gChaine, "%s", l.items[n - 1]);
    break;
  }
  return gChaine;
}

// With language 3 the list is 1043, which has no row, so message 2 comes from 1041. A number
// outside both lists stays empty after the second try.
const char* GetChaineAlerte(int16_t n) {
  const int16_t liste = static_cast<int16_t>(1040 + LangueInterface);
  const char* texte = GetChaineIndex(liste, n);
  // The second lookup reuses the buffer texte points to; nothing is lost, as the fallback runs
  // only when that buffer is empty.
  if (!*texte) texte = GetChaineIndex(1041, n);  // languages without their own list
  return texte;
}

const char* GetChaineLangue(int16_t n) {
  const char* texte = GetChaineIndex(static_cast<int16_t>(1000 + LangueInterface), n);
  // This also catches the empty placeholders of the French list, not just absent lists. They are
  // empty in English too, so such a number still returns an empty string.
  if (!*texte) texte = GetChaineIndex(1001, n);  // languages without their own list
  return texte;
}

// Leaves a valid empty string behind the false result; a null buffer or a zero size is left alone.
bool GetTexteVersion(char* texte, size_t taille) {
  // No version resource is open in the windowless shell.
  if (texte && taille) texte[0] = 0;
  return false;
}

// Works in place; the extension is given without its dot. "song.tif" with "mid" keeps 4
// characters, so total is 4 + 1 + 3 = 8 and the buffer must hold 9 bytes.
bool ChangeExtension(char* nom, size_t taille, const char* extension) {
  if (!nom || !extension) return false;
  const size_t longueur = std::strlen(nom);
  const char* point = std::strrchr(nom, '.');
  // Length of the part that is kept: up to the last dot, so "a.b.tif" keeps "a.b", or the whole
  // name when it has no dot.
  const size_t base = point ? static_cast<size_t>(point - nom) : longueur;
  const size_t total = base + 1 + std::strlen(extension);
  // Tested before the first write, so a refused change leaves the name as it was. The extra 1 is
  // the final null.
  if (total + 1 > taille) return false;
  nom[base] = '.';
  // The + 1 copies the extension's null too, which cuts off what remains of a longer old
  // extension. memcpy needs separate memory: the extension must not point into the name.
  std::memcpy(nom + base + 1, extension, std::strlen(extension) + 1);
  return true;
}
