// Sound files: playing returns at once, with 1 for a sound and 0 for a file
// that is no sound or an output that can't be had.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/gtk/support/desktop_environment.h"
#include "tests/support/test_deadline.h"
#include "toolkit/base/system_services.h"
#include "toolkit/gtk/platform_services.h"
#include "toolkit/gtk/sound_player_testing.h"

namespace {

void Put16(std::vector<char>& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>(v >> 8));
}
void Put32(std::vector<char>& b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v));
  Put16(b, static_cast<uint16_t>(v >> 16));
}

// A tenth of a second of 8-bit mono silence at 8 kHz, as the bytes of a
// WAVE image.
std::vector<char> WaveBytes() {
  const uint32_t samples = 800;
  std::vector<char> b;
  for (char c : std::string("RIFF")) b.push_back(c);
  Put32(b, 36 + samples);
  for (char c : std::string("WAVEfmt ")) b.push_back(c);
  Put32(b, 16);
  Put16(b, 1);     // PCM
  Put16(b, 1);     // mono
  Put32(b, 8000);  // rate
  Put32(b, 8000);  // bytes per second
  Put16(b, 1);     // block align
  Put16(b, 8);     // bits
  for (char c : std::string("data")) b.push_back(c);
  Put32(b, samples);
  b.insert(b.end(), samples, static_cast<char>(0x80));
  return b;
}

std::string WriteWave(const std::string& name) {
  const std::vector<char> b = WaveBytes();
  const std::string path = TestDesktopRoot() + "/" + name;
  std::ofstream(path, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
  return path;
}

class SoundPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KivoInstallPlatformServices();
    KivoSetSoundOutputElement("fakesink");
  }
  void TearDown() override {
    KivoGstStopAllSounds();
    KivoSetSoundOutputElement(nullptr);
    KivoSetPlatformServices(nullptr);
  }
};

TEST_F(SoundPlayerTest, WaveFilePlays) {
  const std::string wave = WriteWave("Finish.wav");
  EXPECT_EQ(SystemDependantPlaySoundFile(wave.c_str(), 1), 1);
  // A second sound while the first plays.
  EXPECT_EQ(SystemDependantPlaySoundFile(wave.c_str(), 1), 1);
}

// The application's own sounds, written at build time into the staged
// folder, are AIFF files that play; one cut short does not.
TEST_F(SoundPlayerTest, TheApplicationsSoundsPlay) {
  for (const char* name : {"Intro.aif", "error.aif", "Finish.aif"}) {
    const std::string path = std::string(ZINT_APP_DIR) + "/Sounds/" + name;
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(SystemDependantPlaySoundFile(path.c_str(), 1), 1) << name;
  }
  const std::string cut = TestDesktopRoot() + "/cut.aif";
  std::filesystem::copy_file(std::string(ZINT_APP_DIR) + "/Sounds/error.aif", cut,
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::resize_file(cut, 100);
  EXPECT_EQ(SystemDependantPlaySoundFile(cut.c_str(), 1), 0);
}

TEST_F(SoundPlayerTest, RelativePathInTheCurrentFolder) {
  WriteWave("beep.wav");
  char previous[1024];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(TestDesktopRoot().c_str()), 0);
  EXPECT_EQ(SystemDependantPlaySoundFile("beep.wav", 1), 1);
  ASSERT_EQ(chdir(previous), 0);
}

TEST_F(SoundPlayerTest, FilesThatAreNoSoundGiveZero) {
  const std::string text = TestDesktopRoot() + "/not-a-sound.wav";
  std::ofstream(text) << "this is text, not a sound\n";
  EXPECT_EQ(SystemDependantPlaySoundFile(text.c_str(), 1), 0);
  EXPECT_EQ(SystemDependantPlaySoundFile((TestDesktopRoot() + "/missing.wav").c_str(), 1), 0);
  EXPECT_EQ(SystemDependantPlaySoundFile("", 1), 0);

  // A truncated wave file (header cut short).
  const std::string wave = WriteWave("cut.wav");
  std::filesystem::resize_file(wave, 20);
  EXPECT_EQ(SystemDependantPlaySoundFile(wave.c_str(), 1), 0);
}

TEST_F(SoundPlayerTest, WaveImagesFromMemoryPlay) {
  std::vector<char> wave = WaveBytes();
  EXPECT_TRUE(SystemDependantPlayWave(wave.data(), static_cast<int32_t>(wave.size()), true));
  // The player keeps a copy of its own: the caller's bytes may go at once.
  std::fill(wave.begin(), wave.end(), 0);
  wave = WaveBytes();
  // Waited for: it returns once the sound ended.
  EXPECT_TRUE(SystemDependantPlayWave(wave.data(), static_cast<int32_t>(wave.size()), false));
  const std::string text = "this is text, not a sound";
  EXPECT_FALSE(SystemDependantPlayWave(text.data(), static_cast<int32_t>(text.size()), true));
  EXPECT_FALSE(SystemDependantPlayWave(wave.data(), 20, true)) << "a header cut short";
  EXPECT_FALSE(SystemDependantPlayWave(nullptr, 100, true));
  EXPECT_FALSE(SystemDependantPlayWave(wave.data(), 0, true));
}

TEST_F(SoundPlayerTest, DefaultOutputAnswersAtOnce) {
  // Whether or not this machine has an audio device, the call returns (its
  // wait for the output is bounded; here by the test's own bound, so that a
  // loaded machine cannot fail it): 1 when it plays, 0 when no output can
  // be had.
  KivoSetSoundOutputElement(nullptr);
  const std::string wave = WriteWave("device.wav");
  TestDeadline();
  const int32_t result = SystemDependantPlaySoundFile(wave.c_str(), 1);
  EXPECT_GT(TestMillisecondsLeft(), 0) << "the call came back";
  // Without any sound device or sound server the fake fallback output is
  // refused rather than reported as playing.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const bool server = std::getenv("PULSE_SERVER") ||
                      (runtime && std::filesystem::exists(std::string(runtime) + "/pulse/native"));
  if (!std::filesystem::exists("/dev/snd") && !server) {
    EXPECT_EQ(result, 0);
  } else {
    EXPECT_TRUE(result == 0 || result == 1);
  }
}

}  // namespace
