// The item lists of the application's resource file: no button lies over another item (other than a background holding it whole), so none is clipped or hides a value.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/app/support/settings_fixture.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"

namespace {

struct Item {
  int16_t top, left, bottom, right;
  uint8_t type;
};

int16_t Word(const uint8_t* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }

// The items of a 'DITL' as the resource holds them; empty when it is cut short.
std::vector<Item> Items(const uint8_t* data, int32_t size) {
  std::vector<Item> items;
  if (size < 2) return items;
  const int count = Word(data) + 1;
  int32_t at = 2;
  for (int i = 0; i < count; ++i) {
    if (at + 14 > size) return {};
    const uint8_t* p = data + at;
    items.push_back({Word(p + 4), Word(p + 6), Word(p + 8), Word(p + 10), p[12]});
    at += 14 + p[13] + (p[13] & 1);
  }
  return items;
}

bool Meet(const Item& a, const Item& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// An item holding the other whole: a background drawn under the items.
bool Holds(const Item& outer, const Item& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right && outer.bottom >= inner.bottom;
}

class DialogLayouts : public SettingsLayer {};

TEST_F(DialogLayouts, NoButtonLiesOverAnotherItem) {
  UseResFile(rsrc_);
  const int16_t lists = Count1Resources(FourCC("DITL"));
  ASSERT_GT(lists, 0);
  for (int16_t n = 1; n <= lists; ++n) {
    Handle h = Get1IndResource(FourCC("DITL"), n);
    ASSERT_NE(h, nullptr);
    int16_t id = 0;
    ResType type = 0;
    char name[256];
    GetResInfo(h, &id, &type, name);
    const std::vector<Item> items = Items(reinterpret_cast<const uint8_t*>(*h), GetHandleSize(h));
    EXPECT_FALSE(items.empty()) << "DITL " << id;
    for (size_t i = 0; i < items.size(); ++i) {
      if ((items[i].type & 127) != 4) continue;
      for (size_t j = 0; j < items.size(); ++j)
        EXPECT_FALSE(j != i && Meet(items[i], items[j]) && !Holds(items[j], items[i]))
            << "DITL " << id << ": button " << i + 1 << " meets item " << j + 1;
    }
    ReleaseResource(h);
  }
}

}  // namespace
