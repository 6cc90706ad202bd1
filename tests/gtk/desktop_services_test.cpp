// Tests of notifications (an argument vector, never a shell), the language code and the forced appearance.
#include "toolkit/gtk/desktop_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/gtk/support/desktop_environment.h"
#include "tests/gtk/support/gtk_on_xvfb.h"
#include "tests/support/temp_folder.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/gtk/gtk_platform_ui.h"

#include <gtk/gtk.h>

namespace fs = std::filesystem;

namespace {

using Args = std::vector<std::string>;

// Compares the argument vector built for the notifier with the expected one, text by text. A
// missing title becomes "ZInT", a sound turns into a hint, and a subtitle is joined to the message
// by a line break in a single argument. An empty subtitle counts as none, so no stray line break
// appears.
TEST(Notify, ArgumentsTable) {
  KivoSetNotifyProgram(nullptr);
  struct Case {
    const char* name;
    const char *message, *title, *subtitle, *sound;
    Args args;
  };
  const Case cases[] = {
      {"everything", "/docs/a.lfs", "ZInT", "End of  process.", "glass",
       {"notify-send", "--app-name=ZInT", "--hint=string:sound-name:glass", "ZInT", "End of  process.\n/docs/a.lfs"}},
      {"a title and no subtitle or sound: one title, nothing else", "done", "ZInT", "", nullptr,
       {"notify-send", "--app-name=ZInT", "ZInT", "done"}},
      {"no title", "done", nullptr, nullptr, nullptr, {"notify-send", "--app-name=ZInT", "ZInT", "done"}},
      {"quotes stay text", "it's \"done\"; rm -rf ~", "a'b", nullptr, nullptr,
       {"notify-send", "--app-name=ZInT", "a'b", "it's \"done\"; rm -rf ~"}},
      {"nothing to say", nullptr, "T", nullptr, nullptr, {"notify-send", "--app-name=ZInT", "T"}},
  };
  for (const Case& c : cases) EXPECT_EQ(KivoNotifyArguments(c.message, c.title, c.subtitle, c.sound), c.args) << c.name;
}

TEST(Notify, TheNotifierGetsEveryTextAsOneArgument) {
  const fs::path folder = fs::path(TestDesktopRoot()) / "notifier";
  fs::create_directories(folder);
  const fs::path record = folder / "args.txt";
  const fs::path program = folder / "notifier";
  {
    // The inner block closes the script before it is run; Linux refuses to execute a file that is
    // still open for writing. The script writes each argument followed by a line "--", so joined
    // or split arguments would show, and ends with 3, a status unlikely to come from anything
    // else.
    std::ofstream script(program);
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n--\\n' \"$a\"; done > '" << record.string()
           << "'\nexit 3\n";
  }
  fs::permissions(program, fs::perms::owner_all);
  // Removes the record of an earlier run, which could otherwise be taken for this one's.
  fs::remove(record);
  KivoSetNotifyProgram(program.c_str());
  const fs::path victim = folder / "victim";
  std::ofstream(victim) << "x";
  // Three ways to make a shell delete the victim file: a substitution, backticks and a command
  // after a semicolon.
  const std::string message = "$(rm " + victim.string() + ") `rm " + victim.string() + "`; rm " + victim.string();
  EXPECT_EQ(KivoNotify(message.c_str(), "ZInT", "End of  process.", nullptr), 3) << "the program's status";
  EXPECT_TRUE(fs::exists(victim)) << "no shell ever read the text";
  std::ifstream in(record);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "--app-name=ZInT\n--\nZInT\n--\nEnd of  process.\n" + message + "\n--\n");
  // A program that cannot be started gives -1, apart from any status a started one returns.
  KivoSetNotifyProgram((folder / "missing").c_str());
  EXPECT_EQ(KivoNotify("m", "t", nullptr, nullptr), -1);
  KivoSetNotifyProgram(nullptr);
}

TEST(Language, CodeTable) {
  struct Case {
    const char* name;
    int16_t result;
    const char* code;
  };
  // The first two letters are taken and put in lower case, so "EN_us" gives "en". "C" and "POSIX"
  // name no language, "x" is too short and "1a" does not start with two letters.
  const Case cases[] = {
      {"fr-FR", 1, "fr"}, {"fr_FR.UTF-8", 1, "fr"}, {"de", 1, "de"}, {"EN_us", 1, "en"}, {"C", 0, ""},
      {"C.UTF-8", 0, ""}, {"POSIX", 0, ""},       {"x", 0, ""},      {"", 0, ""},         {"1a", 0, ""},
  };
  for (const Case& c : cases) {
    // Filled with "zz" so that the empty string expected after a refusal must have been written by
    // the call.
    char buffer[8] = "zz";
    EXPECT_EQ(KivoLanguageCodeFrom(c.name, buffer), c.result) << c.name;
    EXPECT_STREQ(buffer, c.code) << c.name;
  }
  char buffer[8];
  EXPECT_EQ(KivoLanguageCodeFrom(nullptr, buffer), 0);
  const char* old = std::getenv("LANGUAGE");
  // Copied, because the pointer from getenv may no longer be valid once setenv has changed the
  // variable.
  const std::string saved = old ? old : "";
  setenv("LANGUAGE", "fr-FR", 1);
  setenv("LC_ALL", "fr_FR.UTF-8", 1);
  EXPECT_EQ(KivoGetPreferredLanguageCode(buffer), 1);
  EXPECT_STREQ(buffer, "fr");
  unsetenv("LC_ALL");
  if (old)
    setenv("LANGUAGE", saved.c_str(), 1);
  else
    unsetenv("LANGUAGE");
}

TEST(Appearance, ForcedAnswers) {
  // A forced answer holds whatever the desktop says; unforced, the answer
  // is the desktop's (light without a display).
  KivoForceDarkAppearance(1);
  EXPECT_EQ(SystemDependantIsDarkMode(), 1);
  KivoForceDarkAppearance(0);
  EXPECT_EQ(SystemDependantIsDarkMode(), 0);
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing or cannot start";
  ASSERT_TRUE(StartGtkOn(server));
  GtkSettings* settings = gtk_settings_get_default();
  ASSERT_NE(settings, nullptr);
  struct Case {
    const char* name;
    gboolean preferDark;
    const char* theme;
    int16_t forced;  // -1: not forced
    int16_t answer;
  };
  // The rows build on each other: the last one follows a forced answer and shows that -1 hands the
  // decision back to the desktop. Either the preference or a dark theme name is enough for a dark
  // answer.
  const Case cases[] = {
      {"a light desktop", FALSE, "Adwaita", -1, 0},
      {"a desktop that prefers dark", TRUE, "Adwaita", -1, 1},
      {"a dark theme", FALSE, "Adwaita-dark", -1, 1},
      {"forced light on a dark desktop", TRUE, "Adwaita-dark", 0, 0},
      {"forced dark on a light desktop", FALSE, "Adwaita", 1, 1},
      {"no longer forced", TRUE, "Adwaita", -1, 1},
  };
  for (const Case& c : cases) {
    // Both settings are set in every row, so nothing is left over from the row before. The nullptr
    // ends the variable argument list.
    g_object_set(settings, "gtk-application-prefer-dark-theme", c.preferDark, "gtk-theme-name", c.theme, nullptr);
    KivoForceDarkAppearance(c.forced);
    EXPECT_EQ(SystemDependantIsDarkMode(), c.answer) << c.name;
  }
  // The forced answer is global; later tests need the desktop's own again.
  KivoForceDarkAppearance(-1);
}

// Every window's drawing asks for the appearance: the log gets what was read
// when it changes, not a line an answer.
TEST(Appearance, TheLogGetsAChangeNotEveryQuery) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing or cannot start";
  ASSERT_TRUE(StartGtkOn(server));
  GtkSettings* settings = gtk_settings_get_default();
  ASSERT_NE(settings, nullptr);
  // Gives the log a home folder of its own, so that lines written elsewhere are not counted.
  TempHome home;
  KivoForceDarkAppearance(-1);
  // Reads the log again at each call and keeps the lines that name the appearance query, since
  // other code may write there too.
  const auto logged = [&] {
    std::ifstream in(home.preferences() / "LogKivo.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      if (line.find("SystemDependantIsDarkMode") != std::string::npos) lines.push_back(line);
    return lines;
  };
  struct Step {
    const char* name;
    gboolean preferDark;
    const char* theme;
    size_t lines;  // logged so far
  };
  // The counts are running totals. A line is added when a dark reading differs from the one
  // before. While dark is preferred the line says [Dark] whatever the theme, so changing the theme
  // in the fifth step adds none; with the preference off the theme's name counts again and makes
  // it 3.
  const Step steps[] = {
      {"a dark theme", FALSE, "Adwaita-dark", 1},
      {"the same theme again", FALSE, "Adwaita-dark", 1},
      {"a light desktop logs nothing", FALSE, "Adwaita", 1},
      {"dark preferred", TRUE, "Adwaita", 2},
      {"another dark theme, still preferred", TRUE, "HighContrast-dark", 2},
      {"the preference off, the theme dark", FALSE, "HighContrast-dark", 3},
  };
  for (const Step& s : steps) {
    g_object_set(settings, "gtk-application-prefer-dark-theme", s.preferDark, "gtk-theme-name", s.theme, nullptr);
    // Fifty queries a step, so that a line for each answer would break the counts at once.
    for (int i = 0; i < 50; ++i) SystemDependantIsDarkMode();
    EXPECT_EQ(logged().size(), s.lines) << s.name;
  }
  const auto lines = logged();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("SystemDependantIsDarkMode [Adwaita-dark]"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("SystemDependantIsDarkMode [Dark]"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("SystemDependantIsDarkMode [HighContrast-dark]"), std::string::npos) << lines[2];
  // The settings object is shared by the whole process, so the light defaults are put back for
  // later tests.
  g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, "gtk-theme-name", "Adwaita", nullptr);
}

}  // namespace

namespace {

TEST(AlertIcons, NothingWithoutAnIconOrADisplay) {
  KivoPort* off = KivoNewOffscreen(32, 32, 32, 1);
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(CocoaDrawAlertIcon(5, 0, off), 0) << "a kind without icon";
  EXPECT_EQ(CocoaDrawAlertIcon(0, 0, nullptr), 0);
  // Checked at run time, because an earlier test in the same process may have opened a display,
  // and then an icon may well be drawn.
  if (!gdk_screen_get_default()) {
    EXPECT_EQ(CocoaDrawAlertIcon(0, 0, off), 0) << "no display";
  }
  KivoDisposeOffscreen(off);
}

}  // namespace
