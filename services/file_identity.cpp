// A file's identity: its device and inode, from its status.
#include "services/file_identity.h"

// Turns a stat result into a known device and inode pair, so files compare by numbers.
IdentiteFichier IdentiteDeEtat(const struct stat& etat) {
  return {static_cast<uint64_t>(etat.st_dev), static_cast<uint64_t>(etat.st_ino), true};
}

bool MemeIdentite(const IdentiteFichier& a, const IdentiteFichier& b) {
  return a.Connue && b.Connue && a.Peripherique == b.Peripherique && a.Inode == b.Inode;
}

IdentiteFichier LitIdentiteFichier(const char* chemin) {
  struct stat etat {};
  // A null or empty path, or a failed stat, leaves Connue false, which matches nothing.
  if (!chemin || !chemin[0] || stat(chemin, &etat) != 0) return {};
  return IdentiteDeEtat(etat);
}
