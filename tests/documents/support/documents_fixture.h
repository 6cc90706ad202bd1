// Test support of the documents area: a private folder for the preferences and
// output files, captured error messages, and builders of staff records.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/conversion.h"
#include "recognition/page_analysis.h"
#include "recognition/staff_record.h"

// Points XDG_CONFIG_HOME and HOME at a fresh temporary folder, makes its
// "out" sub-folder the output folder, captures the error dialog's messages,
// and restores the defaults of every global the documents area reads.
class DocumentsTest : public ::testing::Test {
 public:
  static std::vector<std::string>& Errors();

 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
  std::string PreferencesPath(const std::string& name) const;
  static std::string ReadFile(const std::string& path);
  static void WriteFile(const std::string& path, const std::string& contents);
  static bool Exists(const std::string& path);

  std::string root_;
};

// Builds the current page's staff table by hand.
struct StaffBuilder {
  explicit StaffBuilder(AnalysePageRecord* page);
  ~StaffBuilder();
  // Appends a staff and returns its index.
  int16_t AddStaff(int16_t place, float interline, int16_t firstBar);
  Portee& Staff(int16_t index);
  NotePortee& AddNote(int16_t staff, uint32_t id, int32_t glyph, int16_t x, int16_t position);
  MesurePortee& AddBar(int16_t staff, int16_t x);
  void Dispose();

  AnalysePageRecord* page;
};

// Builds the conversion model directly.
void NewModel(int16_t parts, int16_t bars);
MesureConversion* Bar(int16_t part, int16_t bar);
NoteConversion& AddModelNote(int16_t part, int16_t bar, int32_t base, int16_t posMesure,
                             int16_t divisions = 0, int16_t dots = 0, int16_t tuplet = 0);
std::vector<int32_t> Durations(int16_t part, int16_t bar);
