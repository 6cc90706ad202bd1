// A SANE configuration of the test's own: SANE's "test" backend alone, with
// one device whose bed is 51 mm square (200 pixels at 100 dpi) and options
// the test chooses.
#pragma once

#include <string>

class SaneTestDevice {
 public:
  // Extra lines of test.conf (later lines win), e.g. "read-status-code \"SANE_STATUS_IO_ERROR\"".
  // Without the backend, SANE finds no scanner at all (the test backend
  // itself cannot be given none).
  explicit SaneTestDevice(const std::string& extraOptions = "", bool withBackend = true);
  ~SaneTestDevice();
  SaneTestDevice(const SaneTestDevice&) = delete;
  SaneTestDevice& operator=(const SaneTestDevice&) = delete;

  const std::string& folder() const { return folder_; }
  // Starts SANE in this process with the configuration (sane_exit on destruction).
  bool Start();

 private:
  std::string folder_;
  bool started_ = false;
};

// The LD_PRELOAD value that keeps the test backend loaded in a program the
// test starts, so that its leak checker can name the backend (the
// sanitizer's runtime comes first where it is a library of its own); empty
// in a build without the sanitizers.
std::string SaneTestBackendPreload();
