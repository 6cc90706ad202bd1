// Test helpers of TextEdit: records with fixed-width measuring, scripted keys, mouse and clock, and the text as a string.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tests/text/text_fixture.h"
#include "toolkit/text/text_edit.h"

// Every character (UTF-8 sequence) is 10 points wide; lines are 12 high (ascent 9).
inline float MonoMeasure(TEHandle te, int32_t, const char* text, int32_t first, int32_t count) {
  int32_t chars = 0;
  for (int32_t i = first; i < first + count; ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if ((*te)->encoding != 4 || c < 0x80 || c >= 0xC0) ++chars;
  }
  return static_cast<float>(chars) * 10.0f;
}
inline void MonoFontInfo(float info[4]) {
  info[0] = 9.0f;
  info[1] = 3.0f;
  info[2] = 10.0f;
  info[3] = 0.0f;
}

// What the scripted event hooks answer.
struct Script {
  bool shift = false;
  bool command = false;
  int16_t button = 0;
  uint32_t tick = 1000;
  std::deque<Point> drag;  // mouse positions while the button stays down
  Point mouse{0, 0};       // where it is when the drag is over
  int16_t menuChoice = 0;
  int delays = 0;
};
inline Script& TheScript() {
  static Script script;
  return script;
}

inline void SetKeyBit(uint32_t map[4], int16_t key) { map[key >> 5] |= 1u << ((key & 31) ^ 24); }

inline void InstallScript() {
  TheScript() = Script{};
  KivoResetTEEventHooks();
  KivoTEEventHooks& h = KivoGetTEEventHooks();
  h.getKeys = [](uint32_t map[4]) {
    map[0] = map[1] = map[2] = map[3] = 0;
    if (TheScript().shift) SetKeyBit(map, 56);
    if (TheScript().command) SetKeyBit(map, 55);
  };
  h.button = [] { return TheScript().button; };
  h.stillDown = [] { return !TheScript().drag.empty(); };
  h.getMouse = [](Point* pt) {
    Script& s = TheScript();
    if (!s.drag.empty()) {
      s.mouse = s.drag.front();
      s.drag.pop_front();
    }
    *pt = s.mouse;
  };
  h.tickCount = [] { return TheScript().tick; };
  h.delayTicks = [](uint32_t ticks) {
    TheScript().tick += ticks;
    ++TheScript().delays;
  };
  h.contextualMenu = [](Point) { return TheScript().menuChoice; };
}

class TextEditTest : public TextLayer {
 protected:
  void SetUp() override {
    TextLayer::SetUp();
    port_ = std::make_unique<TestPort>(200, 120);
    InstallScript();
    KivoTEInsertMode = 1;
  }
  void TearDown() override {
    for (TEHandle te : records_) TEDispose(te);
    port_.reset();
    KivoResetTEEventHooks();
    KivoTEInsertMode = 1;
    TextLayer::TearDown();
  }
  // A record `width` points wide at the origin with the text, measured by the fixed-width hooks.
  TEHandle Mono(const std::string& text, int16_t width = 200, bool styled = false) {
    const Rect r{0, 0, 200, width};
    TEHandle te = styled ? TEStyleNew(&r, &r) : TENew(&r, &r);
    EXPECT_NE(te, nullptr);
    (*te)->hooks.measure = MonoMeasure;
    (*te)->hooks.fontInfo = MonoFontInfo;
    TextStyle style{};
    TESetStyle(doAll, &style, false, te);  // plain records take the fixed metrics
    TESetText(text.data(), static_cast<int32_t>(text.size()), te);
    records_.push_back(te);
    return te;
  }
  TEHandle Keep(TEHandle te) {
    records_.push_back(te);
    return te;
  }
  static std::string Text(TEHandle te) { return std::string(*(*te)->hText, static_cast<size_t>((*te)->teLength)); }
  static std::vector<int32_t> Starts(TEHandle te) {
    return std::vector<int32_t>((*te)->lineStarts, (*te)->lineStarts + (*te)->nLines + 1);
  }
  static std::vector<std::pair<int32_t, int16_t>> Runs(TEHandle te) {
    std::vector<std::pair<int32_t, int16_t>> runs;
    TEStyleHandle s = (*te)->styleRec;
    for (int32_t i = 0; i <= (*s)->nRuns; ++i) runs.emplace_back((*s)->runs[i].start, (*s)->runs[i].styleIndex);
    return runs;
  }
  static void Keys(TEHandle te, const std::vector<int16_t>& keys) {
    for (int16_t k : keys) TEKey(k, te);
  }
  static void Type(TEHandle te, const std::string& text) {
    for (char c : text) TEKey(static_cast<uint8_t>(c), te);
  }

  std::unique_ptr<TestPort> port_;

 private:
  std::vector<TEHandle> records_;
};
