// msb2msf: converts a recognition result file into a music file.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "documents/conversion.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/preferences.h"
#include "documents/recognition_settings.h"
#include "services/app_strings.h"
#include "toolkit/base/regular_files.h"
#include "toolkit/base/user_folders.h"
#include "tools/tool_messages.h"

namespace {

void Usage(FILE* stream) {
  std::fprintf(stream,
               "usage: msb2msf RESULT.msb MUSIC.msf\n"
               "  Converts a result file written by the recognition into a music file.\n"
               "  The music file is written whole or not at all.\n"
               "  --help shows this text, --version the program's version.\n"
               "  Exit status: 0 converted, 1 the conversion failed, 2 a usage error.\n");
}

int UsageError(const char* format, const char* value) {
  std::fprintf(stderr, "msb2msf: ");
  std::fprintf(stderr, format, value);
  std::fprintf(stderr, "\nTry 'msb2msf --help' for more information.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  KivoIgnoreRelativeXdgFolders();
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help")) {
      Usage(stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("msb2msf (ZInT) %s\n", ZINT_VERSION);
      return 0;
    }
    if (argv[i][0] == '-' && argv[i][1] != 0) return UsageError("unknown option '%s'", argv[i]);
  }
  if (argc != 3) return UsageError("%s", argc < 3 ? "a result file and a music file are needed" : "too many arguments");
  const char* result = argv[1];
  const char* music = argv[2];
  // The result file is read as every file is: a regular file only, told at
  // once for what it is otherwise (a pipe would be waited on for ever, a
  // device read without end).
  int descripteur = -1;
  const OSErr etat = KivoOpenRegularFile(result, &descripteur, nullptr);
  const int pourquoi = errno;
  if (etat == noErr) close(descripteur);
  if (etat == kKivoFolderNotFileErr || etat == kKivoDeviceNotFileErr || etat == kKivoPipeNotFileErr) {
    const char* autre = etat == kKivoFolderNotFileErr   ? "a folder"
                        : etat == kKivoDeviceNotFileErr ? "a device"
                                                        : "a pipe or a socket";
    std::fprintf(stderr, "msb2msf: %s is %s, not a result file\n", result, autre);
    return 1;
  }
  if (etat != noErr) {
    if (etat == fnfErr && (pourquoi == ENOENT || pourquoi == ENOTDIR))
      std::fprintf(stderr, "msb2msf: not found: %s\n", result);
    else std::fprintf(stderr, "msb2msf: can't read %s: %s\n", result, std::strerror(pourquoi));
    return 1;
  }
  struct stat s {};
  // The music file's folder is checked first, so that its absence is said
  // as such.
  const char* barre = std::strrchr(music, '/');
  const std::string dossier = !barre ? std::string(".") : barre == music ? std::string("/")
                                                                          : std::string(music, static_cast<size_t>(barre - music));
  const bool dossierLa = stat(dossier.c_str(), &s) == 0;
  if (!dossierLa || !S_ISDIR(s.st_mode)) {
    std::fprintf(stderr, dossierLa ? "msb2msf: can't write the music file %s: %s is not a folder\n"
                                   : "msb2msf: can't write the music file %s: the folder %s does not exist\n",
                 music, dossier.c_str());
    return 1;
  }
  InstalleMessagesOutil("msb2msf");
  // Settings are the defaults, not the user's files; the paths are taken as given.
  InitPreferences(&PreferencesApplication);
  InitConfigReconnaissance(&ListePages.Config);
  LangueInterface = kLangueAnglais;
  // The date names of the music file come from the application's resources.
  if (OuvreFichierRessources(ZINT_APP_DIR "/zint.rsr") < 0)
    std::fprintf(stderr, "msb2msf: can't open %s\n", ZINT_APP_DIR "/zint.rsr");
  const bool ok = ConvertitFichierIntermediaire(result, music, kCheminDonne);
  LibereTablesConversion();
  if (!ok) {
    std::fprintf(stderr, "msb2msf: can't convert %s into %s: it is no whole result file, or %s can't be written\n",
                 result, music, music);
    return 1;
  }
  return 0;
}
