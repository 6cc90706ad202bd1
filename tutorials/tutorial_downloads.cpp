// Tutorial downloads over HTTP through libcurl's easy interface, and copies
// from the installation volume.
#include "tutorials/tutorial_downloads.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "services/app_strings.h"
#include "services/error_reporting.h"
#include "toolkit/base/error_message.h"
#include "toolkit/base/file_writes.h"
#include "toolkit/base/files.h"
#include "toolkit/base/memory.h"
#include "tutorials/download_window.h"
#include "tutorials/tutorial_folders.h"
#include "tutorials/tutorial_script.h"

namespace {

bool gCurlPret = false;
char gVersionCurl[255] = {};
bool gBavard = true;
bool gInjoignable = false;  // the last transfer had no answer at all
bool (*gAnnule)() = nullptr;
bool (*gAccepte)(const char*) = nullptr;

struct Reception {
  Handle donnees;
  bool echec;  // the buffer could not grow
};

size_t write_data(void* data, size_t size, size_t count, void* contexte) {
  Reception* r = static_cast<Reception*>(contexte);
  const size_t n = size * count;
  if (n > 0x7FFFFFFF || PtrAndHand(data, r->donnees, static_cast<int32_t>(n)) != noErr) {
    r->echec = true;
    return 0;  // stops the transfer
  }
  return n;
}

// Cancel from the test hook or the download window stops the transfer.
int Progression(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return (gAnnule && gAnnule()) || TesteAnnulationTelechargement() ? 1 : 0;
}

// Says why a tutorial's file was not written: what stands at its name (a
// folder, a device, a pipe, a link), or that it can't be written; nothing
// for noErr (a copy that failed on its source's side).
void SignaleNonEcrit(const std::string& chemin, OSErr raison) {
  if (raison == noErr) return;
  if (!SignaleFichierRefuse(chemin.c_str(), raison, kAlerteSuiteRienEcrit, "nothing is written there"))
    AfficheErreur("Can't write the file '%s'", chemin.c_str());
}

}  // namespace

void DefinitProcAnnulationTelechargement(bool (*annule)()) { gAnnule = annule; }
void DefinitProcQuestionTelechargement(bool (*accepte)(const char*)) { gAccepte = accepte; }
void DefinitTelechargementBavard(bool bavard) { gBavard = bavard; }

void InitCurl() {
  if (gCurlPret) return;
  if (gBavard) SystemDependantLog("InitCurl");
  gCurlPret = true;
  curl_global_init(CURL_GLOBAL_ALL);
  std::snprintf(gVersionCurl, sizeof gVersionCurl, "%s", curl_version());
}

Handle GetHttpHandle(const char* host, const char* path, bool terminate, bool, const char* cookie, Handle cookiesOut) {
  Handle resultat = NewHandle(0, FourCC("http"));
  if (!resultat) return nullptr;
  InitCurl();
  if (gBavard) SystemDependantLog("GetHttpHandle on %s%s", host, path);
  char url[2000];
  std::snprintf(url, sizeof url, "http://%s/%s", host, path);
  std::string adresse;
  for (const char* p = url; *p; ++p) {
    if (*p == ' ') adresse += "%20";
    else adresse += *p;
  }
  OuvreFenetreTelechargement(host, false);
  AfficheEtatTelechargement("%s", GetChaineIndex(static_cast<int16_t>(2090 + LangueInterface), 1));
  Reception reception{resultat, false};
  bool reussi = false;
  gInjoignable = false;
  if (CURL* curl = curl_easy_init()) {
    curl_easy_setopt(curl, CURLOPT_URL, adresse.c_str());
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progression);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write_data);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reception);
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    if (cookie) curl_easy_setopt(curl, CURLOPT_COOKIE, cookie);
    const CURLcode code = curl_easy_perform(curl);
    long statut = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &statut);
    // Only a whole transfer answered with 200 counts: an error page, a
    // cancelled or failed transfer brings nothing.
    reussi = code == CURLE_OK && statut == 200 && !reception.echec;
    gInjoignable = statut == 0 && code != CURLE_OK && code != CURLE_ABORTED_BY_CALLBACK && code != CURLE_WRITE_ERROR;
    if (gBavard && !reussi)
      SystemDependantLog("GetHttpHandle failed: %s, status %ld", curl_easy_strerror(code), statut);
    if (reussi && cookiesOut) {
      const char zero = 0;
      PtrAndHand(&zero, cookiesOut, 1);
      struct curl_slist* cookies = nullptr;
      if (curl_easy_getinfo(curl, CURLINFO_COOKIELIST, &cookies) == CURLE_OK) {
        for (struct curl_slist* c = cookies; c; c = c->next) {
          // domain, flag, path, secure, expiry, name, value
          const char* champ = c->data;
          for (int k = 0; k < 5 && champ; ++k) {
            champ = std::strchr(champ, '\t');
            if (champ) ++champ;
          }
          if (!champ) continue;
          const char* tab = std::strchr(champ, '\t');
          if (!tab) continue;
          PtrAndHand(champ, cookiesOut, static_cast<int32_t>(tab - champ));
          PtrAndHand("=", cookiesOut, 1);
          const char* valeur = tab + 1;
          const char* fin = std::strchr(valeur, '\t');
          PtrAndHand(valeur, cookiesOut, static_cast<int32_t>(fin ? fin - valeur : std::strlen(valeur)));
          PtrAndHand(";", cookiesOut, 1);
        }
        curl_slist_free_all(cookies);
      }
    }
    curl_easy_cleanup(curl);
  }
  if (!reussi || GetHandleSize(resultat) == 0) {
    DisposeHandle(resultat);
    resultat = nullptr;
  } else if (terminate) {
    const char zero = 0;
    if (PtrAndHand(&zero, resultat, 1) != noErr) {
      DisposeHandle(resultat);
      resultat = nullptr;
    }
  }
  FermeFenetreTelechargement();
  if (gBavard)
    SystemDependantLog("GetHttpHandle end (%d bytes received)", resultat ? static_cast<int>(GetHandleSize(resultat)) : 0);
  return resultat;
}

int16_t TelechargeFichier(const char* host, const char* path, const char* file) {
  Handle h = GetHttpHandle(host, path, false, false, nullptr, nullptr);
  if (!h) return -3;
  // Written whole beside its name and renamed over it (KivoWriteWholeFile).
  HLock(h);
  const OSErr ecrit = KivoWriteWholeFile(file, *h, static_cast<size_t>(GetHandleSize(h)));
  HUnlock(h);
  DisposeHandle(h);
  return ecrit == noErr ? 0 : -43;
}

bool MetAJourScriptTutoriels(bool offer) {
  if (DossierVideo().empty()) return false;
  const std::string script = CheminDans(DossierVideo(), kScriptTutoriels);
  // A list whose name stands for no file (a folder, a device, a pipe, a
  // link) is said for what it is, and the network is not asked: nothing
  // that came could be put there.
  const OSErr nom = KivoJudgeNameToWrite(script.c_str());
  if (nom != noErr && nom != fnfErr) {
    KivoLogFileNotWritten(script.c_str(), nom);
    SignaleFichierRefuse(script.c_str(), nom, kAlerteSuiteListeTutoriels, "the list of tutorials can't be read");
    return false;
  }
  char chemin[256];
  std::snprintf(chemin, sizeof chemin, "video/%s", kScriptTutoriels);
  // Judged in memory first: only a whole list with its end marker replaces
  // the one there.
  bool installe = false, valide = false;
  OSErr ecrit = noErr;
  if (Handle recu = GetHttpHandle(ServeurTutoriels(), chemin, false, false, nullptr, nullptr)) {
    HLock(recu);
    const auto taille = static_cast<size_t>(GetHandleSize(recu));
    if (Handle texte = LitTexteListe(*recu, taille, kFinScript)) {
      DisposeHandle(texte);
      valide = true;
      installe = (ecrit = KivoWriteWholeFile(script.c_str(), *recu, taille)) == noErr;
    }
    HUnlock(recu);
    DisposeHandle(recu);
  }
  if (installe) {
    LitScriptTutoriels();
    bool manquant = false;
    for (int16_t i = 0; i < NbLignesTutoriels(); ++i) {
      const LigneTutoriel* l = LigneTutorielIndex(i);
      if (l->type == kLigneTutoriel && !l->present) manquant = true;
    }
    if (offer && manquant) TelechargeTutorielsManquants();
  } else if (valide) {
    // Received whole, but not written: said with why.
    if (!SignaleFichierRefuse(script.c_str(), ecrit, kAlerteSuiteListeTutoriels, "the list of tutorials can't be read"))
      AfficheErreur("Can't write the file '%s'", script.c_str());
  } else if (gInjoignable) {
    // Offline, or the server down: nothing came back to be judged.
    const std::string format = GetChaineMessage(kMessageServeurTutoriels);
    AfficheErreur(format.c_str(), kScriptTutoriels, ServeurTutoriels());
  } else {
    const std::string format = GetChaineMessage(kMessageFichierTutorielInvalide);
    AfficheErreur(format.c_str(), "TU006", kScriptTutoriels);
  }
  return installe;
}

bool TelechargeTutoriel(int16_t i) {
  LigneTutoriel* l = LigneTutorielIndex(i);
  if (!l || l->type != kLigneTutoriel) return false;
  std::string dossier;
  if (!EntreDossierLangue(i, &dossier)) {
    const std::string format = GetChaineMessage(kMessageDossierTutoriels);
    AfficheErreur(format.c_str(), "TU002", NomDossierLangue(i));
    return false;
  }
  const std::string fichier(l->fichier);
  const std::string serveur(l->serveur);
  const std::string cible = CheminDans(dossier, fichier);
  char chemin[512];
  std::snprintf(chemin, sizeof chemin, "cgi-bin/videocount.pl?f=%s&t=%s", NomDossierLangue(i), fichier.c_str());
  // The counter: its answer is not used.
  if (Handle compte = GetHttpHandle(ServeurTutoriels(), chemin, false, false, nullptr, nullptr)) DisposeHandle(compte);
  std::snprintf(chemin, sizeof chemin, "video/%s/%s", NomDossierLangue(i), fichier.c_str());
  Handle recu = GetHttpHandle(serveur.c_str(), chemin, false, false, nullptr, nullptr);
  if (!recu) return false;  // nothing came: nothing to say
  bool reussi = false;
  const auto taille = static_cast<size_t>(GetHandleSize(recu));
  if (taille < static_cast<size_t>(kTailleMinTutoriel)) {
    const std::string format = GetChaineMessage(kMessageFichierTutorielInvalide);
    AfficheErreur(format.c_str(), "TU001", fichier.c_str());
  } else {
    // Written whole beside its name and renamed over it.
    HLock(recu);
    const OSErr ecrit = KivoWriteWholeFile(cible.c_str(), *recu, taille);
    HUnlock(recu);
    reussi = ecrit == noErr;
    if (reussi) LigneTutorielIndex(i)->present = 1;
    SignaleNonEcrit(cible, ecrit);
  }
  DisposeHandle(recu);
  return reussi;
}

bool CopieTutorielVolume(int16_t i) {
  LigneTutoriel* l = LigneTutorielIndex(i);
  std::string dossier;
  if (!l || l->type != kLigneTutoriel || !EntreDossierLangue(i, &dossier)) return false;
  char source[1025];
  std::snprintf(source, sizeof source, "%s/Video/%s/%s", VolumeTutoriels(), NomDossierLangue(i), l->fichier);
  FILE* entree = KivoFOpen(source, "rb");
  if (!entree) return false;
  // Copied beside the tutorial first, then renamed over its name: a partial
  // copy never takes its place, and what is no file at the name stays.
  const std::string cible = CheminDans(dossier, l->fichier);
  KivoFileWrite ecriture;
  OSErr raison = noErr;
  FILE* sortie = KivoBeginFileWrite(cible.c_str(), &ecriture, &raison);
  bool complet = sortie != nullptr;
  if (sortie) {
    char tampon[65536];
    size_t n;
    while (complet && (n = std::fread(tampon, 1, sizeof tampon, entree)) > 0)
      complet = std::fwrite(tampon, 1, n, sortie) == n;
    complet = complet && !std::ferror(entree);
    if (complet) {
      raison = KivoEndFileWrite(&ecriture);
      complet = raison == noErr;
    } else {
      KivoAbandonFileWrite(&ecriture);
    }
  }
  std::fclose(entree);
  if (!complet) SignaleNonEcrit(cible, raison);
  if (complet) l->present = 1;
  return complet;
}

bool TelechargeTutorielsManquants() {
  if (gAccepte && !gAccepte(GetChaineLangue(66))) return true;
  SauveConfigTutoriels();
  bool dernier = true;
  for (int16_t i = 0; i < NbLignesTutoriels() && dernier; ++i) {
    if (gAnnule && gAnnule()) {
      dernier = false;  // stopped by the user: not everything came
      break;
    }
    const LigneTutoriel* l = LigneTutorielIndex(i);
    if (l->type != kLigneTutoriel || l->present) continue;
    if (!gEtatTutoriels.multiLangue && l->langue != LangueInterface) continue;
    dernier = TelechargeTutoriel(i);
  }
  LitScriptTutoriels();
  return dernier;
}
