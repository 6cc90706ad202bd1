// Scans with SANE's test backend into files: sizes from the resolution, grey
// kept grey, black and white as one-bit grey, device errors and cancels that
// leave no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "companions/scanner/rexton_scan.h"
#include "tests/scanner/support/image_files.h"
#include "tests/scanner/support/sane_test_device.h"
#include "tests/support/step_watch.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The test picture "Grid": squares of 10 mm, the top-left one white. At 100
// dpi their centres fall 39.37 pixels apart from (20, 20).
void ExpectGrid(const DecodedImage& image, int tolerance) {
  ASSERT_TRUE(image.ok);
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 5; ++column) {
      const int x = 20 + column * 3937 / 100, y = 20 + row * 3937 / 100;
      const int expected = (row + column) % 2 == 0 ? 255 : 0;
      EXPECT_NEAR(image.grey[static_cast<size_t>(y) * image.width + x], expected, tolerance) << x << "," << y;
    }
  }
}

// Every file of the folder, hidden ones included.
std::vector<std::string> Files(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ScanTest : public ::testing::Test {
 protected:
  // Opens the device of the configuration; scans go to a fresh folder.
  void Open(const std::string& options = "") {
    device_ = std::make_unique<SaneTestDevice>(options);
    ASSERT_TRUE(device_->Start());
    std::vector<RextonScanner> scanners;
    std::string message;
    ASSERT_EQ(RextonListScanners(&scanners, &message), kRextonScanDone) << message;
    ASSERT_EQ(scanners.size(), 1u);
    EXPECT_EQ(scanners[0].name, "test:0");
    ASSERT_EQ(RextonOpenSession(scanners[0].name, &session_, &message), kRextonScanDone) << message;
    settings_.destPath = folder_.path().string();
    settings_.destName = "page";
  }
  void TearDown() override { RextonCloseSession(&session_); }

  int16_t Scan(std::string* path, std::string* message) {
    return RextonScanToFile(&session_, &settings_, &counter_, path, message);
  }

  TempFolder folder_;
  std::unique_ptr<SaneTestDevice> device_;
  RextonSession session_;
  RextonSettings settings_;
  int16_t counter_ = 0;
};

TEST(ScannerList, TwoScannersOfOneModelShowTheirDeviceNames) {
  struct Case {
    const char* configuration;
    bool backend;
    std::vector<std::string> labels;
    std::string status;
  };
  const Case cases[] = {
      {"number_of_devices 2", true, {"Noname frontend-tester (test:0)", "Noname frontend-tester (test:1)"}, ""},
      {"", false, {}, "No scanner found. Connect one, switch it on and press Refresh."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configuration);
    SaneTestDevice device(c.configuration, c.backend);
    ASSERT_TRUE(device.Start());
    std::vector<RextonScanner> scanners;
    std::string message;
    ASSERT_EQ(RextonListScanners(&scanners, &message), kRextonScanDone) << message;
    std::vector<std::string> labels;
    for (const RextonScanner& s : scanners) labels.push_back(s.label);
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(RextonListingStatus(scanners), c.status);
  }
}

TEST_F(ScanTest, GreyPNGOfTheSizeTheResolutionGives) {
  Open();
  settings_.kind = kRextonKindGray;
  settings_.resolution = 100;
  settings_.fileType = "png";
  std::string path, message;
  ASSERT_EQ(Scan(&path, &message), kRextonScanDone) << message;
  EXPECT_EQ(path, folder_.file("page.png"));
  EXPECT_EQ(Files(folder_.path()), std::vector<std::string>{"page.png"});
  const DecodedImage image = ReadPNG(path);
  EXPECT_EQ(image.width, 200);  // 51 mm at 100 dpi
  EXPECT_EQ(image.height, 200);
  EXPECT_EQ(image.channels, 1);
  EXPECT_EQ(image.bitsPerSample, 8);
  ExpectGrid(image, 0);
}

TEST_F(ScanTest, EveryFileTypeKeepsGreyGreyAndColourColour) {
  Open();
  settings_.resolution = 100;
  struct Case {
    const char* fileType;
    int32_t kind;
    const char* file;
    DecodedImage (*read)(const std::string&);
    int channels;
    int tolerance;
  };
  const Case cases[] = {
      {"png", 2, "page.png", ReadPNG, 3, 0},       {"tiff", 1, "page.tiff", ReadTIFF, 1, 0},
      {"tif", 2, "page.tif", ReadTIFF, 3, 0},      {"", 1, "page.tiff", ReadTIFF, 1, 0},
      {"jpeg", 1, "page.jpeg", ReadJPEG, 1, 8},    {"jpg", 2, "page.jpg", ReadJPEG, 3, 8},
      {"bmp", 1, "page.bmp", ReadBMP, 1, 0},       {"bmp", 2, "page.bmp", ReadBMP, 3, 0},
      {"JPG", 1, "page.tiff", ReadTIFF, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fileType) + " kind " + std::to_string(c.kind));
    fs::remove_all(folder_.path());
    settings_.fileType = c.fileType;
    settings_.kind = c.kind;
    std::string path, message;
    ASSERT_EQ(Scan(&path, &message), kRextonScanDone) << message;
    EXPECT_EQ(Files(folder_.path()), std::vector<std::string>{c.file});
    const DecodedImage image = c.read(path);
    EXPECT_EQ(image.width, 200);
    EXPECT_EQ(image.height, 200);
    EXPECT_EQ(image.channels, c.channels);
    ExpectGrid(image, c.tolerance);
  }
}

// The bound of a scan test's steps: a step past it is named, and the test
// ends with a failure then, not at ctest's timeout.
TEST(ScanStepBound, AStepPastItsBoundIsNamedAndEndsTheTest) {
  EXPECT_EXIT(
      {
        StepWatch watch(1);
        watch.Step("a scan that never ends");
        std::this_thread::sleep_for(std::chrono::seconds(30));
      },
      ::testing::ExitedWithCode(1), "the step \"a scan that never ends\" has not ended after 1 s");
  StepWatch quick(1);
  quick.Step("a step that ends");
}

TEST(ScanFrames, EveryFrameLayoutGivesTheSameGrid) {
  // The device's own ways of sending an image: one-bit and 16-bit samples,
  // three frames of one colour each, wasted pixels at each line's end, and a
  // hand scanner that does not know the height beforehand.
  struct Case {
    const char* name;
    const char* options;
    int32_t kind;
    int32_t bits;
    const char* fileType;
    DecodedImage (*read)(const std::string&);
    int channels;
    int bitsPerSample;
    int width;   // the device's pixels a line, without the wasted ones
    int height;  // -1: not checked
    int tolerance;
  };
  const Case cases[] = {
      {"one bit to PNG", "", 1, 1, "png", ReadPNG, 1, 1, 200, 200, 0},
      {"one bit to TIFF", "", 1, 1, "tiff", ReadTIFF, 1, 1, 200, 200, 0},
      {"one bit to BMP", "", 1, 1, "bmp", ReadBMP, 1, 1, 200, 200, 0},
      {"one bit to JPEG", "", 1, 1, "jpeg", ReadJPEG, 1, 8, 200, 200, 8},
      {"16-bit grey", "", 1, 16, "png", ReadPNG, 1, 8, 200, 200, 0},
      {"16-bit colour", "", 2, 16, "tiff", ReadTIFF, 3, 8, 200, 200, 0},
      {"three frames", "three-pass true", 2, 8, "png", ReadPNG, 3, 8, 200, 200, 0},
      {"three frames, blue first", "three-pass true\nthree-pass-order BGR", 2, 8, "png", ReadPNG, 3, 8, 200, 200, 0},
      {"wasted pixels", "ppl-loss 7", 1, 8, "png", ReadPNG, 1, 8, 193, 200, 0},
      {"hand scanner (11 cm wide)", "hand-scanner true", 1, 8, "png", ReadPNG, 1, 8, 433, -1, 0},
  };
  // Each case takes a fraction of a second: one that hangs in the backend
  // says where, in seconds.
  StepWatch watch(60);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    watch.Step(std::string(c.name) + ": starting SANE");
    SaneTestDevice device(c.options);
    ASSERT_TRUE(device.Start());
    RextonSession session;
    std::string message;
    watch.Step(std::string(c.name) + ": opening the device");
    ASSERT_EQ(RextonOpenSession("test:0", &session, &message), kRextonScanDone) << message;
    TempFolder folder;
    RextonSettings settings;
    settings.destPath = folder.path().string();
    settings.destName = "page";
    settings.kind = c.kind;
    settings.nbBits = c.bits;
    settings.resolution = 100;
    settings.fileType = c.fileType;
    int16_t counter = 0;
    std::string path;
    watch.Step(std::string(c.name) + ": scanning");
    ASSERT_EQ(RextonScanToFile(&session, &settings, &counter, &path, &message), kRextonScanDone) << message;
    watch.Step(std::string(c.name) + ": closing the device");
    RextonCloseSession(&session);
    watch.Step(std::string(c.name) + ": reading the file");
    const DecodedImage image = c.read(path);
    EXPECT_EQ(image.channels, c.channels);
    EXPECT_EQ(image.bitsPerSample, c.bitsPerSample);
    EXPECT_EQ(image.width, c.width);
    if (c.height > 0) {
      EXPECT_EQ(image.height, c.height);
    }
    if (image.height >= 200 && image.width >= 200) ExpectGrid(image, c.tolerance);
    watch.Step(std::string(c.name) + ": ending SANE");
  }
}

TEST_F(ScanTest, NoResolutionTakesTheFirstOf300OrMoreAndDefaultNamesCount) {
  Open();
  settings_.destName.clear();
  settings_.kind = kRextonKindGray;
  std::string path, message;
  ASSERT_EQ(Scan(&path, &message), kRextonScanDone) << message;
  EXPECT_EQ(path, folder_.file("image_1.tiff"));
  const DecodedImage image = ReadTIFF(path);
  EXPECT_EQ(image.width, 602);  // 51 mm at 300 dpi
  ASSERT_EQ(Scan(&path, &message), kRextonScanDone) << message;
  EXPECT_EQ(path, folder_.file("image_2.tiff"));
}

// The test device has no line-art mode; its grey mode takes one bit a
// sample, which is black and white: the first scan in black and white is
// one, not a refusal.
TEST_F(ScanTest, BlackAndWhiteIsOneBitGreyOnAScannerWithoutLineArt) {
  Open();
  settings_.kind = kRextonKindBlackAndWhite;
  settings_.resolution = 100;
  settings_.fileType = "png";
  std::string path, message;
  ASSERT_EQ(Scan(&path, &message), kRextonScanDone) << message;
  EXPECT_EQ(settings_.kind, kRextonKindBlackAndWhite) << "no step-up";
  EXPECT_EQ(Files(folder_.path()), std::vector<std::string>{"page.png"});
  const DecodedImage image = ReadPNG(path);
  EXPECT_EQ(image.channels, 1);
  EXPECT_EQ(image.bitsPerSample, 1);
  ExpectGrid(image, 0);
  // Grey afterwards is eight bits again, and black and white after it one.
  settings_.kind = kRextonKindGray;
  ASSERT_EQ(Scan(&path, &message), kRextonScanDone) << message;
  EXPECT_EQ(ReadPNG(path).bitsPerSample, 8);
  settings_.kind = kRextonKindBlackAndWhite;
  ASSERT_EQ(Scan(&path, &message), kRextonScanDone) << message;
  EXPECT_EQ(ReadPNG(path).bitsPerSample, 1);
  // The overview in black and white too.
  RextonImage overview;
  ASSERT_EQ(RextonOverview(&session_, &settings_, &overview, &message), kRextonScanDone) << message;
  EXPECT_EQ(overview.depth, 1);
}

TEST_F(ScanTest, DeviceErrorIsReportedAndWritesNothing) {
  // The test device's feeder is empty after ten scans: the eleventh fails
  // when it starts. (An error injected into the reads would have the
  // device's reader thread cancelled at any point of its work.)
  Open();
  settings_.resolution = 10;
  settings_.kind = kRextonKindGray;
  ASSERT_EQ(RextonSelectSource(&session_, "Automatic Document Feeder"), kRextonScanDone);
  std::string path, message;
  for (int page = 1; page <= 10; ++page) {
    settings_.destName = "page" + std::to_string(page);
    ASSERT_EQ(Scan(&path, &message), kRextonScanDone) << message;
  }
  settings_.destName = "page11";
  EXPECT_EQ(Scan(&path, &message), kRextonScanFailed);
  EXPECT_EQ(message, "Document feeder out of documents");
  EXPECT_TRUE(path.empty());
  EXPECT_EQ(Files(folder_.path()).size(), 10u);
  EXPECT_FALSE(fs::exists(folder_.file("page11.tiff")));
}

TEST_F(ScanTest, UnwritableFolderIsReportedAndLeavesNothing) {
  Open();
  settings_.resolution = 50;
  std::ofstream(folder_.file("taken")) << "a file where the folder should be";
  settings_.destPath = folder_.file("taken");
  std::string path, message;
  EXPECT_EQ(Scan(&path, &message), kRextonScanFailed);
  EXPECT_NE(message.find("Can't create a file in"), std::string::npos) << message;
  EXPECT_EQ(Files(folder_.path()), std::vector<std::string>{"taken"});
}

TEST_F(ScanTest, CancelledScanWritesNothing) {
  // Slow enough to be caught running: 0.2 s a buffer, about a second in all.
  Open("read-limit true\nread-limit-size 1000\nread-delay true\nread-delay-duration 200000");
  settings_.resolution = 300;
  std::string path, message;
  int16_t result = 0;
  std::thread scan([&] { result = Scan(&path, &message); });
  while (!session_.scanning.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  RextonCancelScan(&session_);
  scan.join();
  EXPECT_EQ(result, kRextonScanCancelled);
  EXPECT_TRUE(Files(folder_.path()).empty());
}

TEST_F(ScanTest, OverviewAt72DpiAndSources) {
  Open();
  RextonImage image;
  std::string message;
  ASSERT_EQ(RextonOverview(&session_, &settings_, &image, &message), kRextonScanDone) << message;
  EXPECT_EQ(image.width, 144);  // 51 mm at 72 dpi
  EXPECT_EQ(image.channels, 3);
  std::string current;
  const std::vector<std::string> sources = RextonSources(&session_, &current);
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(current, "Flatbed");
  EXPECT_EQ(RextonSelectSource(&session_, sources[1]), kRextonScanDone);
  RextonSources(&session_, &current);
  EXPECT_EQ(current, sources[1]);
  EXPECT_EQ(RextonSelectSource(&session_, "Film"), kRextonScanFailed);
}

TEST(RextonResolution, FirstOfTheMinimumOrMore) {
  struct Case {
    const char* name;
    SANE_Value_Type type;
    SANE_Constraint_Type constraint;
    std::vector<SANE_Word> words;  // a word list (count first) or min, max, quant
    int32_t minimum;
    SANE_Word expected;
  };
  const Case cases[] = {
      {"list with a larger value", SANE_TYPE_INT, SANE_CONSTRAINT_WORD_LIST, {4, 75, 150, 600, 1200}, 300, 600},
      {"list holding it", SANE_TYPE_INT, SANE_CONSTRAINT_WORD_LIST, {3, 100, 300, 600}, 300, 300},
      {"list all smaller: the largest", SANE_TYPE_INT, SANE_CONSTRAINT_WORD_LIST, {3, 150, 200, 100}, 300, 200},
      {"range stepping", SANE_TYPE_INT, SANE_CONSTRAINT_RANGE, {1, 1200, 7}, 300, 302},
      {"range without steps", SANE_TYPE_INT, SANE_CONSTRAINT_RANGE, {50, 1200, 0}, 300, 300},
      {"range above it", SANE_TYPE_INT, SANE_CONSTRAINT_RANGE, {400, 1200, 1}, 300, 400},
      {"range below it", SANE_TYPE_INT, SANE_CONSTRAINT_RANGE, {50, 200, 1}, 300, 200},
      {"fixed range", SANE_TYPE_FIXED, SANE_CONSTRAINT_RANGE, {SANE_FIX(1), SANE_FIX(1200), SANE_FIX(1)}, 72,
       SANE_FIX(72)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SANE_Option_Descriptor option{};
    option.type = c.type;
    option.constraint_type = c.constraint;
    SANE_Range range{};
    if (c.constraint == SANE_CONSTRAINT_RANGE) {
      range = {c.words[0], c.words[1], c.words[2]};
      option.constraint.range = &range;
    } else {
      option.constraint.word_list = c.words.data();
    }
    EXPECT_EQ(RextonFirstResolutionFrom(&option, c.minimum), c.expected);
  }
}

}  // namespace
