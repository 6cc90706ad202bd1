// The current port kept for a scope: saved on entry (and another one made current when given), put back on exit.
#pragma once

#include "toolkit/graphics/quickdraw.h"

class KivoPortScope {
 public:
  KivoPortScope() { GetPort(&saved_); }
  // A null port leaves the current one as it is.
  explicit KivoPortScope(KivoPort* port) : KivoPortScope() {
    if (port) SetPort(port);
  }
  ~KivoPortScope() {
    if (saved_) SetPort(saved_);
  }
  KivoPortScope(const KivoPortScope&) = delete;
  KivoPortScope& operator=(const KivoPortScope&) = delete;

 private:
  KivoPort* saved_ = nullptr;
};
