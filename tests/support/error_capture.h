// Test helper: captures the toolkit's error messages instead of showing them.
#pragma once

#include <string>
#include <vector>

#include "toolkit/base/error_message.h"

// Puts its own procedure in place of the toolkit's fatal alert one while it lives; the texts go to
// one list shared by all instances, so a nested capture empties the outer one's.
class ErrorCapture {
 public:
  ErrorCapture() { previous_ = KivoSetFatalAlertProc(&ErrorCapture::Record); Messages().clear(); }
  // Nested captures must end innermost first, as each puts back the procedure it found.
  ~ErrorCapture() { KivoSetFatalAlertProc(previous_); Messages().clear(); }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  const std::vector<std::string>& messages() const { return Messages(); }
  void clear() { Messages().clear(); }

 private:
  // Static because Record, a plain callback, has no object to reach.
  static std::vector<std::string>& Messages() {
    static std::vector<std::string> messages;
    return messages;
  }
  static void Record(const char* text) { Messages().emplace_back(text); }
  KivoFatalAlertProc previous_;
};
