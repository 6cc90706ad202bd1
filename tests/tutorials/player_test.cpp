// The project player: frame unpacking and difference frames, the cursor
// image, the copy into a window, and the timing of steps, tick by tick.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/resource_fixture.h"
#include "tests/tutorials/support/tutorials_fixture.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/offscreen_pixels.h"
#include "toolkit/ui/sound.h"
#include "tutorials/player.h"

namespace {

using project_writer::Bytes;
using project_writer::Chunks;
using project_writer::Pixel16;
using project_writer::Tag;

// Stands in for the system clock, in ticks of 1/60 second. It moves by one per Tick() call, so a
// test counts player steps exactly and never waits.
uint32_t gNow = 0;
uint32_t Now() { return gNow; }
std::vector<int16_t> gSounds;
void RecordSound(int16_t id) { gSounds.push_back(id); }
std::string gMusic;
// Reads the file's content during the call, because the exported file is gone by the time
// ExporteMusiqueEtape returns.
void RecordMusic(const char* path) { gMusic = TutorialsTest::ReadFile(path); }

constexpr int16_t kW = 40;
constexpr int16_t kH = 30;

// Drops the top byte, so tests compare plain 0xRRGGBB. Frame colours have 5 bits per channel,
// shifted up by 3: a full channel of 31 reads back as 0xF8, not 0xFF.
uint32_t PixelAt(KivoOffscreen* off, int32_t x, int32_t y) {
  const KivoOffscreenPixels v = KivoPixelsOfOffscreen(off);
  return v.row(y)[x] & 0x00FFFFFFu;
}

// The caller owns the result. Tests dispose the handles they keep for themselves, but not those
// they store in a step of projet_.
Handle HandleOf(const Bytes& b) {
  Handle h = NewHandle(static_cast<int32_t>(b.size()), FourCC("test"));
  if (!b.empty()) std::memcpy(*h, b.data(), b.size());
  return h;
}

// Adds a clock, a sound recorder and step helpers to the tutorials fixture, whose projet_ the
// tests fill in. The base SetUp has to run first, as it prepares the project.
class Player : public TutorialsTest {
 protected:
  void SetUp() override {
    TutorialsTest::SetUp();
    gNow = 1000;
    gSounds.clear();
    gMusic.clear();
    DefinitHorlogeLecteur(Now);
    DefinitJoueurSons(RecordSound);
  }
  // A step of a solid frame with the given flags.
  LigneVueTexte* AddStep(const Bytes& frame, int32_t flags) {
    // 9999 is past the end of these short projects, so steps land in the order they are added and
    // tests can number them from 0. Callers finish with the returned pointer before they insert
    // another step.
    const int16_t i = InsereLigneVueTexte(&projet_, 9999);
    LigneVueTexte* l = LigneVueTexteIndex(&projet_, i);
    l->image = HandleOf(frame);
    l->drapeauxImage = flags;
    l->chargee = 1;
    return l;
  }
  // Call this once the steps exist: the visible maximum is taken from their count. The jump to
  // step 0 leaves the player paused, so the resume has to come last.
  void Start() {
    projet_.largeur = kW;
    projet_.hauteur = kH;
    projet_.etapeMaxLisible = NbLignesVueTexte(&projet_);
    AjusteFinsCurseur(&projet_);
    ReinitialiseLecteur(&projet_);
    PauseLecteur(&projet_);
    AllerEtapeLecteur(&projet_, 0);
    RepriseLecteur(&projet_);
  }
  // Runs the player at the current time and then advances the clock, so the first call after
  // Start() still sees the starting tick, 1000.
  void Tick() {
    TickLecteurProjet(&projet_);
    ++gNow;
  }
};

std::vector<uint16_t> Solid(uint16_t p) { return std::vector<uint16_t>(kW * kH, p); }

TEST_F(Player, PackedRunsAndLiteralPixels) {
  struct Case {
    const char* name;
    Bytes data;
    std::vector<uint16_t> expected;  // the first pixels; the rest are 0
  };
  // A four-byte big-endian size in bytes comes first, then 16-bit pixels. 0x8000 starts a run: the
  // next byte is the pixel count less one, then the pixel value. So 80 00 03 7C 00 gives four
  // pixels of 0x7C00, while a count of 0 means a single literal 0x8000 with no value after it.
  const Case cases[] = {
      {"run of four red", {0, 0, 0, 8, 0x80, 0x00, 0x03, 0x7C, 0x00}, {0x7C00, 0x7C00, 0x7C00, 0x7C00, 0}},
      {"escaped 0x8000", {0, 0, 0, 4, 0x80, 0x00, 0x00, 0x12, 0x34}, {0x8000, 0x1234, 0}},
      {"declared size limits the pixels", {0, 0, 0, 2, 0x11, 0x11, 0x22, 0x22}, {0x1111, 0}},
      {"run past the frame is clipped", {0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0xFF, 0x7F, 0xFF}, {0x7FFF, 0x7FFF}},
      {"cut inside a run", {0, 0, 0, 8, 0x80, 0x00, 0x03, 0x7C}, {0}},
      {"size word cut", {0, 0}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Handle h = HandleOf(c.data);
    // Five pixels of frame and a sixth as a guard. The 0xEEEE fill also shows that pixels the data
    // does not reach are set to 0 and not left as they were.
    std::vector<uint16_t> pixels(6, 0xEEEE);
    // Cut or oversized data still counts as success and yields a partly blank frame; a null
    // handle, checked after the loop, is refused.
    ASSERT_TRUE(DecompacteImageEtape(h, true, 5, pixels.data()));
    for (size_t i = 0; i < c.expected.size() && i < 5; ++i) EXPECT_EQ(pixels[i], c.expected[i]) << i;
    EXPECT_EQ(pixels[5], 0xEEEE);  // never past the frame
    DisposeHandle(h);
  }
  EXPECT_FALSE(DecompacteImageEtape(nullptr, true, 5, nullptr));
}

TEST_F(Player, FrameOfFourRedPixels) {
  projet_.largeur = 4;
  projet_.hauteur = 1;
  AddStep({0, 0, 0, 8, 0x80, 0x00, 0x03, 0x7C, 0x00}, kImageCompactee);
  KivoOffscreen* f = ImageEtape(&projet_, 0);
  ASSERT_NE(f, nullptr);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(f, x, 0), 0xF80000u);
  KivoDisposeOffscreen(f);
}

TEST_F(Player, DifferenceFrames) {
  projet_.largeur = kW;
  projet_.hauteur = kH;
  std::vector<uint16_t> base = Solid(Pixel16(0, 0, 255));
  base[5] = Pixel16(255, 255, 0);
  AddStep(project_writer::PackFrame(base), kImageCompactee);
  // Differences are combined by XOR, so a frame of zeros reproduces the step before it.
  AddStep(project_writer::PackFrame(Solid(0)), kImageCompactee | kImageDiffPrecedente);  // nothing changes
  std::vector<uint16_t> change = Solid(0);
  change[0] = Pixel16(255, 0, 0);
  AddStep(project_writer::RawFrame(change), kImageDiffPrecedente);
  // This frame holds the same change as step 2 but names step 0 as its base. Built over step 2 by
  // mistake, red XOR red would cancel and pixel 0 would read plain blue, 0x0000F8.
  LigneVueTexte* ref = AddStep(project_writer::PackFrame(change), kImageCompactee | kImageDiffReference);
  ref->etapeReference = 0;
  KivoOffscreen* f0 = ImageEtape(&projet_, 0);
  KivoOffscreen* f1 = ImageEtape(&projet_, 1);
  KivoOffscreen* f2 = ImageEtape(&projet_, 2);
  KivoOffscreen* f3 = ImageEtape(&projet_, 3);
  ASSERT_TRUE(f0 && f1 && f2 && f3);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) ASSERT_EQ(PixelAt(f1, x, y), PixelAt(f0, x, y));
  EXPECT_EQ(PixelAt(f0, 5, 0), 0xF8F800u);
  EXPECT_EQ(PixelAt(f2, 0, 0), 0xF800F8u);  // red XOR blue
  EXPECT_EQ(PixelAt(f2, 1, 0), 0x0000F8u);
  EXPECT_EQ(PixelAt(f3, 0, 0), 0xF800F8u);  // over step 0, not step 2
  // The cache index follows the step built last. The earlier frames still hold their own pixels at
  // this point, so a later call does not draw over an image already returned.
  EXPECT_EQ(projet_.indexImageCache, 3);
  // The caller disposes what ImageEtape returns.
  for (KivoOffscreen* f : {f0, f1, f2, f3}) KivoDisposeOffscreen(f);
  EXPECT_EQ(ImageEtape(&projet_, -1), nullptr);
  EXPECT_EQ(ImageEtape(&projet_, 4), nullptr);
}

TEST_F(Player, DifferenceToItselfOrALaterStepIsRefused) {
  projet_.largeur = kW;
  projet_.hauteur = kH;
  AddStep(project_writer::PackFrame(Solid(1)), kImageCompactee);
  // A reference has to name an earlier step. Step 1 names itself, step 2 names step 3, and step 3
  // names a negative index; all three give no image.
  AddStep(project_writer::PackFrame(Solid(2)), kImageCompactee | kImageDiffReference)->etapeReference = 1;
  AddStep(project_writer::PackFrame(Solid(3)), kImageCompactee | kImageDiffReference)->etapeReference = 3;
  AddStep(project_writer::PackFrame(Solid(4)), kImageCompactee | kImageDiffReference)->etapeReference = -2;
  for (int16_t i = 1; i <= 3; ++i) EXPECT_EQ(ImageEtape(&projet_, i), nullptr) << i;
  KivoOffscreen* f = ImageEtape(&projet_, 0);
  EXPECT_NE(f, nullptr);
  KivoDisposeOffscreen(f);
}

TEST_F(Player, CursorImagePlanes) {
  projet_.largeur = 8;
  projet_.hauteur = 4;
  AddStep(project_writer::PackFrame(std::vector<uint16_t>(32, Pixel16(0, 255, 0))), kImageCompactee);
  KivoOffscreen* f = ImageEtape(&projet_, 0);
  ASSERT_NE(f, nullptr);
  // Mask 0: black; second plane 1: inverted; a cursor partly off the frame is clipped.
  Handle cursor = HandleOf(project_writer::CursorImage({".#", "##"}, {"..", ".#"}));
  // Rect order is top, left, bottom, right, so the 2 x 2 cursor covers x 6..7 and y 2..3, the
  // frame's bottom right corner.
  const Rect r{2, 6, 4, 8};
  DessineCurseurEtape(f, cursor, &r);
  EXPECT_EQ(PixelAt(f, 6, 2), 0x000000u);
  EXPECT_EQ(PixelAt(f, 7, 2), 0x00F800u);
  // Both planes are 1 here, so green 0x00F800 is inverted to 0xFF07FF. At (7, 2) the mask is 1 and
  // the second plane 0, which leaves the green alone.
  EXPECT_EQ(PixelAt(f, 7, 3), 0xFF07FFu);
  // Just one pixel of this rectangle, (7, 3), lies inside the 8 x 4 frame.
  const Rect off{3, 7, 5, 9};
  DessineCurseurEtape(f, cursor, &off);
  // A cursor image shorter than its planes draws nothing.
  SetHandleSize(cursor, 2);
  const Rect at{0, 0, 2, 2};
  DessineCurseurEtape(f, cursor, &at);
  // The cursor's top left mask bit is 0 and would have painted this pixel black, so green proves
  // that nothing was drawn.
  EXPECT_EQ(PixelAt(f, 0, 0), 0x00F800u);
  DisposeHandle(cursor);
  KivoDisposeOffscreen(f);
}

TEST_F(Player, CopyReducesAndCentresNeverEnlarges) {
  KivoOffscreen* frame = KivoNewOffscreen(20, 10, 32, 1);
  KivoOffscreen* window = KivoNewOffscreen(30, 30, 32, 1);
  const KivoOffscreenPixels fp = KivoPixelsOfOffscreen(frame);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) fp.row(y)[x] = 0xFF0000F8u;
  // Smaller than the destination: full size at its top-left corner, grey around.
  const Rect big{0, 0, 30, 30};
  CopieImageFenetre(frame, nullptr, window, &big);
  EXPECT_EQ(PixelAt(window, 0, 0), 0x0000F8u);
  EXPECT_EQ(PixelAt(window, 19, 9), 0x0000F8u);
  EXPECT_EQ(PixelAt(window, 20, 0), 0xA0A0A0u);
  EXPECT_EQ(PixelAt(window, 0, 10), 0xA0A0A0u);
  // Larger: halved into 10 x 5 and centred in a 10 x 9 destination.
  const Rect small{0, 0, 9, 10};
  // The width sets the scale: 20 into 10 halves the frame to 10 x 5. The 4 spare rows of 9 are
  // split evenly, so the image fills rows 2 to 6 with grey above and below.
  CopieImageFenetre(frame, nullptr, window, &small);
  EXPECT_EQ(PixelAt(window, 5, 0), 0xA0A0A0u);
  EXPECT_EQ(PixelAt(window, 5, 1), 0xA0A0A0u);
  EXPECT_EQ(PixelAt(window, 5, 2), 0x0000F8u);
  EXPECT_EQ(PixelAt(window, 5, 6), 0x0000F8u);
  EXPECT_EQ(PixelAt(window, 5, 7), 0xA0A0A0u);
  KivoDisposeOffscreen(frame);
  KivoDisposeOffscreen(window);
}

// Two steps of 1000 ms: step 0 with a balloon for exactly 60 ticks, then the
// cursor glides 4 pixels a tick to where step 1's starts, then step 1.
TEST_F(Player, StepTimingObjectsAndCursorGlide) {
  LigneVueTexte* s0 = AddStep(project_writer::PackFrame(Solid(Pixel16(0, 0, 255))), kImageCompactee);
  s0->curseurDebut = Rect{0, 0, 2, 2};
  s0->imageCurseur = HandleOf(project_writer::CursorImage({"..", ".."}, {"..", ".."}));
  s0->son = 3;
  const int16_t o = AjouteStyleLigne(s0);
  StyleLigne* balloon = StyleLigneIndex(s0, o);
  // Covers x 5..34 and y 5..24, so the point (15, 15) sampled below lies inside the balloon and
  // away from the cursor's path along the top edge.
  balloon->rect = Rect{5, 5, 25, 35};
  LigneVueTexte* s1 = AddStep(project_writer::PackFrame(Solid(Pixel16(0, 255, 0))), kImageCompactee);
  s1->curseurDebut = Rect{0, 20, 2, 22};
  Start();
  KivoOffscreen* window = KivoNewOffscreen(kW, kH, 32, 1);
  DefinitPortLecteur(window);
  // The destination has the frame's own size, so window and frame coordinates agree.
  projet_.destination = Rect{0, 0, kH, kW};

  int ticksWithBalloon = 0;
  std::vector<int16_t> cursorLefts;
  // The limit of 90 ticks leaves room for 60 of display and 6 of glide, and ends the loop if the
  // player never moves on.
  for (int t = 0; t < 90 && NbLignesVueTexte(&projet_) > 0; ++t) {
    Tick();
    if (projet_.etapeCourante != 0) break;
    if (PixelAt(window, 15, 15) == 0xFFF9C7u) ++ticksWithBalloon;
    // tickFin is 0 once the display time is over, so this records the glide alone.
    if (projet_.tickFin == 0) cursorLefts.push_back(projet_.curseur.left);
  }
  EXPECT_EQ(ticksWithBalloon, 60);
  // Five moves of 4 pixels reach 20, and the cursor then rests there for one more tick before the
  // step changes.
  EXPECT_EQ(cursorLefts, std::vector<int16_t>({4, 8, 12, 16, 20, 20}));
  EXPECT_EQ(projet_.etapeCourante, 1);
  EXPECT_EQ(PixelAt(window, 15, 15), 0x00F800u);
  EXPECT_EQ(gSounds, std::vector<int16_t>({128, 129}));
  // The last step ends the player, which keeps what it showed.
  for (int t = 0; t < 70; ++t) Tick();
  EXPECT_EQ(projet_.arrete, 1);
  EXPECT_EQ(PixelAt(window, 15, 15), 0x00F800u);
  // Detach the window before disposing it, so that the player does not keep a port that no longer
  // exists.
  DefinitPortLecteur(nullptr);
  KivoDisposeOffscreen(window);
}

TEST_F(Player, EqualCursorEndsFinishAtOnceAndGoToWhilePaused) {
  AddStep(project_writer::PackFrame(Solid(Pixel16(255, 0, 0))), kImageCompactee)->duree = 100;  // 6 ticks
  AddStep(project_writer::PackFrame(Solid(Pixel16(0, 255, 0))), kImageCompactee)->duree = 100;
  AddStep(project_writer::PackFrame(Solid(Pixel16(0, 0, 255))), kImageCompactee)->duree = 100;
  Start();
  for (int t = 0; t < 6; ++t) Tick();
  EXPECT_EQ(projet_.etapeCourante, 0);
  Tick();  // end of the display time, the cursor does not move
  Tick();  // step finished
  Tick();
  EXPECT_EQ(projet_.etapeCourante, 1);
  // Go to step 2 while paused: shown once, and the player stays paused.
  AllerEtapeLecteur(&projet_, 7);
  // Step 7 does not exist, so the jump is clamped to the last step, 2.
  EXPECT_EQ(EtapeAfficheeLecteur(&projet_), 2);
  // Twenty ticks are well past the step's 6, so a running player would have finished by now.
  for (int t = 0; t < 20; ++t) Tick();
  EXPECT_EQ(projet_.etapeCourante, 2);
  EXPECT_TRUE(LecteurEnPause(&projet_));
  EXPECT_EQ(PixelAt(projet_.affichage, 1, 1), 0x0000F8u);
  RepriseLecteur(&projet_);
  for (int t = 0; t < 20; ++t) Tick();
  EXPECT_EQ(projet_.arrete, 1);
}

TEST_F(Player, SoundsAndStepMusic) {
  // Sounds 3 and 4 are sequences: both basic sounds in turn, once or twice. Numbers without a
  // sound, such as 0 and 8, play nothing.
  const std::pair<int16_t, std::vector<int16_t>> cases[] = {
      {1, {128}}, {2, {129}}, {3, {128, 129}}, {4, {128, 129, 128, 129}},
      {5, {131}}, {6, {132}}, {7, {133}}, {8, {}}, {0, {}},
  };
  for (const auto& [n, ids] : cases) {
    gSounds.clear();
    JoueSonEtape(n);
    EXPECT_EQ(gSounds, ids) << n;
  }
  LigneVueTexte* l = AddStep({}, 0);
  const int16_t o = AjouteStyleLigne(l);
  StyleLigneIndex(l, o)->type = kObjetMusique;
  StyleLigneIndex(l, o)->donnees = HandleOf({'M', 'S', 'F'});
  DefinitLecteurMusique(RecordMusic);
  // The music object's bytes go to a temporary file, whose path is handed to the music player; the
  // check on VLBuilder.mus shows that it is removed afterwards.
  ExporteMusiqueEtape(&projet_, 0);
  EXPECT_EQ(gMusic, "MSF");
  EXPECT_FALSE(std::filesystem::exists(Path("VLBuilder.mus")));
}

// The sound player's double: what reaches it.
struct PlayedWave {
  std::string head;  // the image's first four bytes
  int32_t size;
  bool async;
};
std::vector<PlayedWave> gPlayed;
// Copies four bytes out, so the image must hold at least that many, and keeps no pointer to it
// after the call.
bool RecordWave(const void* bytes, int32_t size, bool async) {
  gPlayed.push_back({std::string(static_cast<const char*>(bytes), 4), size, async});
  return true;
}

// A format-1 'snd ' of one data type and one command, with a standard
// header over `samples` 8-bit samples at 11025 Hz.
std::string SndResource(uint32_t samples) {
  std::string b;
  // Appends the high byte first, as resources are big-endian. The braced list also keeps zero
  // bytes, which a C string would end at.
  const auto put16 = [&](uint16_t v) { b += {static_cast<char>(v >> 8), static_cast<char>(v)}; };
  const auto put32 = [&](uint32_t v) {
    put16(static_cast<uint16_t>(v >> 16));
    put16(static_cast<uint16_t>(v));
  };
  for (uint16_t v : {1, 1, 5}) put16(v);  // format 1, one data type: the sampled synthesizer,
  put32(0x80);                            // with its init
  for (uint16_t v : {1, 0x8051, 0}) put16(v);  // one buffer command
  // Offset of the standard header from the start of the resource: 10 bytes of format and data
  // type, 2 of command count, and 8 for this command including this field.
  put32(20);
  // A zero pointer means that the samples follow the header; then come the length, the rate as
  // 16.16 fixed point, and an empty loop.
  for (uint32_t v : {0u, samples, 11025u << 16, 0u, 0u}) put32(v);  // the standard header
  b += {0, 60};  // encoding 0, base note
  // 0x80 is the midpoint of unsigned 8-bit sound, which is silence.
  b.append(samples, static_cast<char>(0x80));
  return b;
}

TEST_F(Player, AStepSoundReachesTheSoundPlayerFromTheProjectsResourceFile) {
  WriteBytes(Path("sounds.rsr"), BuildResourceFile({{FourCC("snd "), 128, "", SndResource(100)},
                                                    {FourCC("snd "), 129, "", SndResource(300)}}));
  WriteBytes(Path("other.rsr"), BuildResourceFile({{FourCC("TEXT"), 1, "", "x"}}));
  const std::filesystem::path previous = std::filesystem::current_path();
  // The files are opened by bare name, so the working folder is switched for the two calls. It is
  // restored before the assertions, so a failed one cannot leave later tests in the wrong folder.
  std::filesystem::current_path(folder_);
  const int16_t file = OpenResFile("sounds.rsr");
  const int16_t other = OpenResFile("other.rsr");  // the current file is another one
  std::filesystem::current_path(previous);
  ASSERT_GT(file, 0);
  ASSERT_GT(other, 0);
  // Removes the recorder installed by SetUp, so that sounds take the real path through the
  // resource file to the platform's player.
  DefinitJoueurSons(nullptr);
  DefinitFichierRessourcesLecteur(file);
  const KivoSoundPlatform player{RecordWave, nullptr, nullptr};
  KivoSetSoundPlatform(&player);
  struct Case {
    int16_t sound;
    std::vector<int32_t> sizes;  // each a WAVE image of the samples and its header
  };
  // Sizes are sample counts. Sound 5 asks for resource 131, which the file lacks, so nothing
  // reaches the player.
  const Case cases[] = {{1, {100}}, {2, {300}}, {3, {100, 300}}, {5, {}}, {9, {}}};
  for (const Case& c : cases) {
    gPlayed.clear();
    JoueSonEtape(c.sound);
    ASSERT_EQ(gPlayed.size(), c.sizes.size()) << c.sound;
    for (size_t i = 0; i < gPlayed.size(); ++i) {
      EXPECT_EQ(gPlayed[i].head, "RIFF") << c.sound;
      // The image size less its samples must match the first image's, which checks for a constant
      // header without fixing its length here.
      EXPECT_EQ(gPlayed[i].size - c.sizes[i], gPlayed[0].size - c.sizes[0]) << c.sound << ": one header size";
      EXPECT_GT(gPlayed[i].size, c.sizes[i]) << c.sound;
      EXPECT_TRUE(gPlayed[i].async) << c.sound << ": the player does not wait for it";
    }
    EXPECT_EQ(CurResFile(), other) << c.sound << ": the current resource file comes back";
  }
  EXPECT_EQ(KivoQueuedSoundCount(), 0);
  EXPECT_FALSE(KivoSoundIsPlaying()) << "the channel is disposed after each sound";
  // `player` is a local, so it is unhooked before the test returns; the player's resource file is
  // likewise reset before the file is closed.
  KivoSetSoundPlatform(nullptr);
  DefinitFichierRessourcesLecteur(-1);
  CloseResFile(other);
  CloseResFile(file);
}

// With no steps, even the jump to step 0 in Start() has no target; the first tick then stops the
// player.
TEST_F(Player, EmptyProjectStops) {
  Start();
  Tick();
  EXPECT_EQ(projet_.arrete, 1);
}

}  // namespace
