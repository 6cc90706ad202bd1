// System services: folders by type, Gestalt, the operating-system version,
// folder path creation, renaming and the platform hook table.
#include "toolkit/base/system_services.h"
#include "toolkit/base/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "toolkit/base/system_services_testing.h"
#include "toolkit/base/user_folders.h"

namespace {

// Returns an empty string when getcwd fails, for example when the path does not fit in 1024 bytes.
std::string CurrentFolder() {
  char buffer[1024];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// stat follows symbolic links, so a link to a folder counts as a folder, and a missing path gives
// false.
bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A scratch folder with HOME and the XDG variables pointing into it.
class SystemServicesTest : public ::testing::Test {
 protected:
  // Gives each test its own folder and points the variables into it, so no test reads or writes
  // the user's real settings. The old values are kept before the first setenv; otherwise TearDown
  // would restore the test's own values.
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kivo-system-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so it needs the string's writable
    // buffer.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    Keep("HOME");
    Keep("XDG_CONFIG_HOME");
    Keep("XDG_DATA_HOME");
    Keep("XDG_STATE_HOME");
    Keep("TMPDIR");
    setenv("HOME", root_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    // Left unset on purpose: the tests then see the defaults below HOME, .local/share and
    // .local/state.
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_STATE_HOME");
    setenv("TMPDIR", root_.c_str(), 1);
    mkdir((root_ + "/config").c_str(), 0775);
    // Taken before the test body runs and compared in TearDown, so each test must end in the
    // folder it started in.
    start_ = CurrentFolder();
  }

  // Puts back every variable that Keep recorded, including those a test added itself, and removes
  // the scratch folder.
  void TearDown() override {
    EXPECT_EQ(CurrentFolder(), start_) << "the current folder moved";
    for (auto& [name, value] : kept_) {
      if (value.second) {
        setenv(name.c_str(), value.first.c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    std::error_code error;
    // With an error code passed in, a failed removal does not throw.
    std::filesystem::remove_all(root_, error);
  }

  // Records a variable's value and whether it was set at all. Call it before changing the
  // variable, and once per name: a second record would hold the changed value and be restored
  // last.
  void Keep(const char* name) {
    const char* value = std::getenv(name);
    kept_.push_back({name, {value ? value : "", value != nullptr}});
  }

  std::string root_;
  std::string start_;
  // Each entry is the name, then the old value with a flag that is false for a variable that was
  // not set.
  std::vector<std::pair<std::string, std::pair<std::string, bool>>> kept_;
};

// The folder's path as the directory-id table holds it, without its final '/'.
std::string FoundPath(int32_t dirID) {
  char path[kKivoPathBufferSize];
  EXPECT_EQ(KivoGetDirPath(dirID, path), 1);
  std::string found = path;
  // The size check keeps the root folder "/" from turning into an empty path.
  if (found.size() > 1 && found.back() == '/') found.pop_back();
  return found;
}

// All three domains lead to the user's one configuration folder. It was made in SetUp, so the
// lookup succeeds with the create argument at 0.
TEST_F(SystemServicesTest, PreferencesFolderInEveryDomain) {
  for (int16_t domain : {kUserDomain, kOnSystemDisk, kLocalDomain}) {
    int16_t vRefNum = 0;
    int32_t dirID = 0;
    ASSERT_EQ(FindFolder(domain, FourCC("pref"), 0, &vRefNum, &dirID), noErr);
    // Both outputs carry the same number, so a directory id has to fit in the 16 bits of vRefNum.
    EXPECT_EQ(vRefNum, dirID);
    EXPECT_EQ(FoundPath(dirID), root_ + "/config");
  }
}

TEST_F(SystemServicesTest, UnknownTypeIsLoggedAndRefused) {
  // Preset to 7 so that the checks below can show that a refused call leaves both outputs alone.
  int16_t vRefNum = 7;
  int32_t dirID = 7;
  EXPECT_EQ(FindFolder(kUserDomain, FourCC("xxxx"), 1, &vRefNum, &dirID), -1);
  EXPECT_EQ(vRefNum, 7);
  EXPECT_EQ(dirID, 7);
  std::ifstream log(root_ + "/config/LogKivo.txt");
  std::stringstream text;
  text << log.rdbuf();
  // The second number is the type code in decimal: four 'x' bytes, 0x78787878, are 2021161080. The
  // log lies in the configuration folder, so SetUp must have created that first.
  EXPECT_NE(text.str().find("SystemDependantFindFolder err on '-32763' '2021161080'"), std::string::npos)
      << text.str();
}

// The entries come in two forms, one starting with $HOME, which is expanded, and one with a full
// path that contains a blank.
TEST_F(SystemServicesTest, UserFoldersFollowUserDirs) {
  std::ofstream(root_ + "/config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                  << "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                                                  << "XDG_DOCUMENTS_DIR=\"" << root_ << "/Mes documents\"\n";
  int16_t vRefNum;
  int32_t dirID;
  // Missing folders are not found unless asked to be created.
  EXPECT_EQ(FindFolder(kUserDomain, FourCC("desk"), 0, &vRefNum, &dirID), -1);
  EXPECT_EQ(FindFolder(kUserDomain, FourCC("desk"), 1, &vRefNum, &dirID), noErr);
  EXPECT_EQ(FoundPath(dirID), root_ + "/Bureau");
  EXPECT_EQ(FindFolder(kUserDomain, FourCC("docs"), 1, &vRefNum, &dirID), noErr);
  EXPECT_EQ(FoundPath(dirID), root_ + "/Mes documents");

  // With the file gone the next lookup falls back to Documents in the home folder, so the file's
  // earlier content is not held on to.
  unlink((root_ + "/config/user-dirs.dirs").c_str());
  EXPECT_EQ(FindFolder(kUserDomain, FourCC("docs"), 1, &vRefNum, &dirID), noErr);
  EXPECT_EQ(FoundPath(dirID), root_ + "/Documents");
}

// Only the path text is asked for here, so the folders need not exist: nothing creates
// .local/share/fonts, and the call still returns noErr.
TEST_F(SystemServicesTest, FolderTypePaths) {
  struct Case {
    int16_t domain;
    const char* type;
    std::string path;
  };
  // A relative value must count as unset, so the "logs" row still expects the default
  // .local/state.
  setenv("XDG_STATE_HOME", "relative/is/ignored", 1);
  const Case cases[] = {
      {kUserDomain, "temp", root_},
      {kOnSystemDisk, "temp", root_},
      {kUserDomain, "fntf", root_ + "/.local/share/fonts"},
      {kOnSystemDisk, "fntf", "/usr/share/fonts"},
      {kLocalDomain, "fntf", "/usr/local/share/fonts"},
      {kUserDomain, "aplg", root_ + "/.local/share/Audio/Plug-ins"},
      {kUserDomain, "logs", root_ + "/.local/state"},
      {kOnSystemDisk, "logs", "/var/log"},
      {kUserDomain, "apps", root_ + "/.local/bin"},
      {kOnSystemDisk, "apps", "/usr/bin"},
      {kUserDomain, "macs", "/usr"},
  };
  for (const Case& c : cases) {
    char path[512];
    // FourCC takes an array of five characters, as a literal has, so the pointer is viewed as one.
    // This holds because every type in the table is four characters plus the terminator.
    const OSType type = FourCC(*reinterpret_cast<const char(*)[5]>(c.type));
    ASSERT_EQ(KivoFolderTypePath(c.domain, type, path, sizeof path), noErr) << c.type;
    EXPECT_EQ(path, c.path) << c.type << ' ' << c.domain;
  }
  // Eight bytes can't hold the fonts path. The call fails and leaves an empty string, not a cut
  // path.
  char tiny[8];
  EXPECT_EQ(KivoFolderTypePath(kUserDomain, FourCC("fntf"), tiny, sizeof tiny), -1);
  EXPECT_STREQ(tiny, "");
  EXPECT_EQ(KivoFolderTypePath(kUserDomain, FourCC("xxxx"), tiny, sizeof tiny), -1);
}

// A relative XDG value names no folder (the XDG rule): the preferences fall
// back to ~/.config, and a program's first call drops every relative value
// before a library reads it.
TEST_F(SystemServicesTest, RelativeXdgValuesAreIgnored) {
  // SetUp does not record these four, and the test changes them, so they are added to the list
  // that TearDown restores.
  for (const char* name : {"XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) Keep(name);
  char path[512];
  setenv("XDG_CONFIG_HOME", "rel", 1);
  ASSERT_EQ(KivoGetUserPreferencesPath(path, sizeof path), noErr);
  EXPECT_EQ(std::string(path), root_ + "/.config");
  // A leading "./" is relative as well and gives the same fallback.
  setenv("XDG_CONFIG_HOME", "./config", 1);
  ASSERT_EQ(KivoFolderTypePath(kUserDomain, FourCC("pref"), path, sizeof path), noErr);
  EXPECT_EQ(std::string(path), root_ + "/.config");

  // A single relative value is unset. Lists are filtered entry by entry:
  // "rel/share:/usr/local/share::/usr/share:share" loses two relative entries and the empty one,
  // and two remain. A list with nothing left is unset. "~/.cache" counts as relative, since nobody
  // expands the tilde in a variable's value.
  struct Case {
    const char* name;
    const char* value;
    const char* kept;  // null: unset
  } const cases[] = {
      {"XDG_CONFIG_HOME", "rel", nullptr},
      {"XDG_DATA_HOME", "data/here", nullptr},
      {"XDG_CACHE_HOME", "~/.cache", nullptr},
      {"XDG_STATE_HOME", "/abs/state", "/abs/state"},
      {"XDG_RUNTIME_DIR", "run", nullptr},
      {"XDG_DATA_DIRS", "rel/share:/usr/local/share::/usr/share:share", "/usr/local/share:/usr/share"},
      {"XDG_CONFIG_DIRS", "etc/xdg", nullptr},
  };
  // All values are set first, so that one call has to deal with every variable.
  for (const Case& c : cases) setenv(c.name, c.value, 1);
  KivoIgnoreRelativeXdgFolders();
  for (const Case& c : cases) {
    const char* now = std::getenv(c.name);
    if (c.kept) {
      EXPECT_STREQ(now, c.kept) << c.name;
    } else {
      EXPECT_EQ(now, nullptr) << c.name << " = " << now;
    }
  }
}

// The result is 1 when the whole path exists afterwards, whether folders were made or were already
// there, and 0 when a component can't be made.
TEST_F(SystemServicesTest, MakePathFoldersCreatesEachComponent) {
  const std::string a = root_ + "/a";
  mkdir(a.c_str(), 0775);
  EXPECT_EQ(KivoMakePathFolders((a + "/b/c").c_str()), 1);
  EXPECT_TRUE(IsFolder(a + "/b"));
  EXPECT_TRUE(IsFolder(a + "/b/c"));
  EXPECT_EQ(KivoMakePathFolders((a + "//b/c/").c_str()), 1);  // existing, doubled and final slashes

  // A file in the way can be neither entered nor made.
  std::ofstream(a + "/file") << "x";
  EXPECT_EQ(KivoMakePathFolders((a + "/file/d").c_str()), 0);
  EXPECT_EQ(KivoMakePathFolders("q:/nowhere"), 0);

  // Relative paths start from the current folder.
  ASSERT_EQ(chdir(root_.c_str()), 0);
  EXPECT_EQ(KivoMakePathFolders("r/s"), 1);
  // The relative call must leave the current folder where it was.
  EXPECT_EQ(CurrentFolder(), root_);
  EXPECT_TRUE(IsFolder(root_ + "/r/s"));
  // Back to the first folder, which TearDown checks for.
  ASSERT_EQ(chdir(start_.c_str()), 0);
}

TEST_F(SystemServicesTest, Rename) {
  const std::string from = root_ + "/old name";
  std::ofstream(from) << "x";
  EXPECT_EQ(KivoRename(from.c_str(), nullptr, (root_ + "/new").c_str()), noErr);
  // The first call moved the file, so the same source is now missing and fnfErr is returned.
  EXPECT_EQ(KivoRename(from.c_str(), nullptr, (root_ + "/again").c_str()), fnfErr);
}

// The version is packed one byte per part: 10.13.6 gives 0x0A, 0x0D and 0x06, so 0x000A0D06.
// Missing parts are 0, "04" is read as decimal 4, and a file without VERSION_ID gives 0.
TEST_F(SystemServicesTest, OSVersionFromOSRelease) {
  struct Case {
    const char* text;
    uint32_t version;
  };
  const Case cases[] = {
      {"NAME=\"Test\"\nVERSION_ID=\"10.13.6\"\n", 0x000A0D06},
      {"VERSION_ID=11.2\n", 0x000B0200},
      {"VERSION_ID=\"12\"\nID=debian\n", 0x000C0000},
      {"VERSION_ID=\"24.04\"\n", 0x00180400},
      {"ID=debian\n", 0},
  };
  const std::string file = root_ + "/os-release";
  for (const Case& c : cases) {
    std::ofstream(file) << c.text;
    // Setting the path also drops a version read before; without this call each case would see the
    // first one's answer.
    KivoSetOSReleasePath(file.c_str());
    EXPECT_EQ(SystemDependantGetOSVersion(), c.version) << c.text;
  }
  // A version once read is kept; 0 is read again.
  std::ofstream(file) << "VERSION_ID=3\n";
  // The last case above ended with 0, which is not kept, so the new file is read without setting
  // the path again.
  EXPECT_EQ(SystemDependantGetOSVersion(), 0x00030000u);
  std::ofstream(file) << "VERSION_ID=4\n";
  EXPECT_EQ(SystemDependantGetOSVersion(), 0x00030000u);
  // Null goes back to the system's own files. The check then expects 0 exactly when neither of the
  // two can be read.
  KivoSetOSReleasePath(nullptr);
  EXPECT_EQ(SystemDependantGetOSVersion() == 0, access("/etc/os-release", R_OK) != 0 &&
                                                    access("/usr/lib/os-release", R_OK) != 0);
}

TEST(Gestalt, Answers) {
  struct Case {
    OSType selector;
    int32_t response;
  };
  const Case cases[] = {{1, 1},          {2, 1},          {3, 10},          {FourCC("appr"), 1}, {FourCC("evnt"), 1},
                        {FourCC("apvr"), 0x200}, {FourCC("cbon"), 0x140}, {FourCC("drag"), 0}, {FourCC("qdtf"), 4},
                        {FourCC("sysv"), 0x999}};
  for (const Case& c : cases) {
    // A preset that no row expects, so an answer that was never written is noticed.
    int32_t response = -7;
    EXPECT_EQ(Gestalt(c.selector, &response), noErr);
    EXPECT_EQ(response, c.response) << c.selector;
  }
  int32_t response = -7;
  // An unknown selector returns an error and leaves the response as it was.
  EXPECT_EQ(Gestalt(FourCC("abcd"), &response), gestaltUndefSelectorErr);
  EXPECT_EQ(response, -7);
}

// The first two checks rely on the initial state, 0 with value 1. The getter returns the mode and
// writes the value through the pointer, which may be null.
TEST(ModeGlobals, SetAndGet) {
  int16_t value = 0;
  EXPECT_EQ(KivoGetModeGlobals(&value), 0);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(KivoSetModeGlobals(1, 4), noErr);
  EXPECT_EQ(KivoGetModeGlobals(nullptr), 1);
  EXPECT_EQ(KivoGetModeGlobals(&value), 1);
  EXPECT_EQ(value, 4);
  // The state outlives the test, so the initial pair is put back.
  KivoSetModeGlobals(0, 1);
}

// The hook is a plain function pointer and can't capture anything, so the fake leaves the path it
// was given here.
std::string gOpened;
int32_t FakeOpen(const char* path) {
  gOpened = path;
  return 0;
}

// With no table installed, each call gives a fixed answer of its own, and these differ: opening a
// document gives -1, showing in a folder gives 1. With a table, a call goes to its member if that
// is set.
TEST(PlatformHooks, HeadlessAnswersAndInstalledTable) {
  KivoSetPlatformServices(nullptr);
  EXPECT_EQ(SystemDependantOpenDocument("/tmp/x"), -1);
  EXPECT_EQ(SystemDependantOpenURL("https://example.invalid/"), 0);
  EXPECT_EQ(SystemDependantPlaySoundFile("Finish.aif", 1), 0);
  EXPECT_EQ(KivoShowInFolder("/tmp/x"), 1);
  EXPECT_EQ(SystemDependantPlaySoundBuffer("", 0, 0), 0);
  EXPECT_EQ(SystemDependantStopSound(), 0);
  EXPECT_EQ(SystemDependantSetIdleCallback(nullptr), -1);
  EXPECT_EQ(SystemDependantEventFilter(nullptr), 0);
  EXPECT_EQ(KivoIsUnixDesktop(), 0);

  // Zeroed first, so every member other than the one set next is null and falls back to the
  // headless answer.
  KivoPlatformServices services{};
  services.openDocument = FakeOpen;
  KivoSetPlatformServices(&services);
  // The quote, the blank and "$HOME" must arrive unchanged, so the path may not pass through a
  // shell on its way to the hook.
  EXPECT_EQ(SystemDependantOpenDocument("/tmp/it's $HOME"), 0);
  EXPECT_EQ(gOpened, "/tmp/it's $HOME");
  EXPECT_EQ(SystemDependantOpenURL("https://example.invalid/"), 0);  // no member: headless
  // Takes the table out again, since services ends with this test.
  KivoSetPlatformServices(nullptr);
}

}  // namespace
