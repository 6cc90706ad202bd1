// The program's temporary files, made in the temporary folder with no name there, and the user's files set aside while another takes their name.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdio>

#include "services/file_identity.h"
#include "services/partial_files.h"
#include "toolkit/base/types.h"

// Creates and opens ("wb+") a file in the application's temporary folder
// (the system's before the application's folders are made) that has no name
// there: nothing of it outlives the program, however the program ends, and
// no start has any to remove. (Where the file system can't make such a file,
// it is made as "Zint<n>.tmp", never over a file that is there, and unnamed
// at once.) Shows "Can't open temporary file" and returns null when none can
// be had.
FILE* CreeFichierTemporaire();
// Closes a file made by CreeFichierTemporaire, which takes it off the disk;
// null or a file that is not one of them does nothing.
void DisposeFichierTemporaire(FILE* fichier);
// Length of an open file, -1 for none; the file position is kept.
int32_t TailleFichier(FILE* fichier);
// Deletes every partial file still open with its record and puts back every
// file set aside that may go back (below: one that may not stays aside with
// its record, for the next start), with calls safe in a signal handler (the
// open files themselves are left to the ending process).
void EffaceFichiersTemporairesSurSignal();
// SIGTERM and SIGINT delete the partial files still open, put back the
// files set aside, end the program tied to them (below), then end the
// program as they would have (one the starter ignores stays ignored).
void EffaceFichiersTemporairesAuxSignaux();
// A program this one started that must not outlive it (the scanner program
// while it runs), or 0 for none: SIGTERM and SIGINT send it SIGTERM, when it
// is still a running child of this process.
void LieProgrammeAuxSignaux(pid_t pid);

// A user's file set aside while another file takes its name: renamed to
// ".NAME.replaced-XXXXXX" beside it, until the new file is kept (the file set
// aside is then removed) or given up (it goes back under its name). It is
// recorded as a partial file is: SIGTERM and SIGINT put it back, and a record
// in the application's temporary folder ("Replaced-XXXXXX"; the system's
// temporary folder before the application's folders are made), locked by the
// process for as long as the file stays aside, lets the next start put back
// one that a kill or a crash left there. The record is text: the path of the
// file set aside, then, once the new file has the name, a line with that
// file's identity.
//
// A file set aside goes back under its name only where no file has that
// name, or over the very file its record names as the one that took it, as
// it was then (the same device, inode and change time: a file saved there
// since, or changed since, is the user's newer work), and never over a file
// saved there while it goes back. Otherwise it is left beside that file
// under a name the user sees, "NAME (earlier).EXT" (or "NAME (earlier
// 2).EXT" and on, never over a file), and the user is told, once. (So is it
// on a file system that can't exchange two names in one step: there it never
// goes back over a file.)
// The file that took a set-aside file's name, as it was then: its identity
// and its change time.
struct RemplacantMisDeCote {
  IdentiteFichier identite;
  int64_t sec = 0;
  int64_t nsec = 0;
};
// That rule, from what has the name (`tenant`, null when no file has it) and
// the file that took it (`remplacant`, null when it is not known): back
// under its name, back over that file, or beside the file that has the
// name. Safe in a signal handler.
enum class RemiseMisDeCote : int8_t { SousSonNom, SurLeRemplacant, ACote };
RemiseMisDeCote DecideRemise(const RemplacantMisDeCote* tenant, const RemplacantMisDeCote* remplacant);
struct FichierMisDeCote {
  int fd = -1;                           // the record's descriptor, which holds its lock
  char chemin[kTailleCheminPartiel]{};   // the file's own path
  char cote[kTailleCheminPartiel]{};     // where it stands aside meanwhile
  char record[kTailleCheminPartiel]{};   // its record
  bool remplacantConnu = false;          // the file that took its name is recorded:
  RemplacantMisDeCote remplacant{};      // this one
};
// Sets aside the file of the absolute path `chemin` (never over another
// file); false, with nothing moved and nothing recorded, when it can't be.
bool MetFichierDeCote(const char* chemin, FichierMisDeCote* mis);
// Learns which file now has the name (the new file, once renamed into
// place; `ecrit`, when given, the identity of the file the program wrote
// there, which the file at the name must be): kept for this run's own
// put-back and its signal handler's, then written into the record, on the
// disk before it returns, for a start after a kill. False when the record
// could not be told (the run still knows it when the file at the name is
// the one it wrote: only a start after a kill does not, and puts the file
// set aside back only where the name is free), or when that file is not the
// one written (then nobody knows it).
bool NoteRemplacantMisDeCote(FichierMisDeCote* mis, const IdentiteFichier* ecrit = nullptr);
// Ends it: put back under its name when `remet` (as said above: otherwise
// left beside the file that has the name, and said), else removed. Its
// record goes with it, but for a file that could not be moved at all: that
// one stays for the next start. True when it is back, or removed.
bool TermineFichierMisDeCote(FichierMisDeCote* mis, bool remet);
// Puts back the files of the folder's records (the temporary folder at
// start-up) that no running program holds: those a run ended by a kill or a
// crash left aside. Each such record goes. A record that is not such a
// text, with no NUL, naming a file this program set aside (".NAME.replaced-"
// and the record's own six letters, in an absolute folder), is no record of
// this program's: it moves nothing and stays as it is (logged).
// What can't go back under its name, and a file set aside whose folder is
// gone, wait to be said by SignaleFichiersNonRemis.
void RemetFichiersMisDeCote(const char* dossier);
// Shows the alerts of the files RemetFichiersMisDeCote could not put back
// (where they are now), one each, and forgets them: called once the alerts
// can be seen.
void SignaleFichiersNonRemis();
// Holds SIGINT and SIGTERM back in this thread for its lifetime: a step that
// the handler must see whole (a new file taking a name and its record
// learning which file it is) is done under it.
class SignauxFinRetenus {
 public:
  SignauxFinRetenus();
  ~SignauxFinRetenus();
  SignauxFinRetenus(const SignauxFinRetenus&) = delete;
  SignauxFinRetenus& operator=(const SignauxFinRetenus&) = delete;

 private:
  sigset_t avant_;
};
// The files set aside now (for the tests).
int32_t NbFichiersMisDeCote();
// Entries of the table (10 at the first use, 10 more whenever all are taken).
int32_t NbEntreesFichiersTemporaires();
// The folder an open temporary file was made in; null for a file not in the
// table.
const char* DossierFichierTemporaire(FILE* fichier);
// Number of temporary files open now (for the tests).
int32_t NbFichiersTemporaires();
