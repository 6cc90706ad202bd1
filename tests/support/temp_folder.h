// Test helper: a fresh temporary folder, removed with everything in it, that
// can stand in for the user's home and preferences folders.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// Gives a test a folder of its own and, built on that, a redirected home. TempFolder creates the
// folder when constructed and deletes it when destroyed; TempHome owns one, saves two environment
// variables, points them into it and restores them at its end. The environment belongs to the
// whole process, so overlapping TempHome objects must end in the reverse order of their making.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the six X's in place, so the pattern must be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "zint-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Points HOME and XDG_CONFIG_HOME at a temporary folder for the test's life.
class TempHome {
 public:
  TempHome() {
    Save("HOME", home_);
    Save("XDG_CONFIG_HOME", config_);
    std::filesystem::create_directories(folder_.path() / "config");
    setenv("HOME", folder_.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder_.path() / "config").c_str(), 1);
  }
  ~TempHome() {
    Restore("HOME", home_);
    Restore("XDG_CONFIG_HOME", config_);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  std::filesystem::path home() const { return folder_.path(); }
  std::filesystem::path preferences() const { return folder_.path() / "config"; }

 private:
  // `set` tells a variable that was absent from one that was set but empty; Restore unsets the
  // first and writes back the second.
  struct Saved {
    bool set = false;
    std::string value;
  };
  static void Save(const char* name, Saved& saved) {
    const char* v = std::getenv(name);
    saved.set = v != nullptr;
    if (v) saved.value = v;
  }
  static void Restore(const char* name, const Saved& saved) {
    if (saved.set) {
      setenv(name, saved.value.c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  TempFolder folder_;
  Saved home_;
  Saved config_;
};
