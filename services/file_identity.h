// A file as the system tells files apart: the device and the inode its status gives, read once and compared as numbers.
#pragma once

#include <sys/stat.h>

#include <cstdint>

// Connue is false when the file could not be reached (missing, or a folder
// of its path unreadable).
struct IdentiteFichier {
  uint64_t Peripherique = 0;
  uint64_t Inode = 0;
  bool Connue = false;
};

// The identity a file's status gives (safe in a signal handler).
IdentiteFichier IdentiteDeEtat(const struct stat& etat);
// True when both identities are known and are one file: the same inode on
// the same device (an inode number is unique on its device only). Safe in a
// signal handler.
bool MemeIdentite(const IdentiteFichier& a, const IdentiteFichier& b);
// The identity of the file the path reaches, links followed to their file.
IdentiteFichier LitIdentiteFichier(const char* chemin);
