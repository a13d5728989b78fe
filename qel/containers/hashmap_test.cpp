/*
 * Checks TStringHashMap with both traits, through growth, iteration that stops early and the
 * freeing callback. Except in the last test, the values are small integers disguised as pointers,
 * which are compared but not dereferenced.
 */
#include "qel/containers/hashmap.h"

#include <gtest/gtest.h>

#include <map>

#include "qel/core/object.h"

namespace qel {
namespace {

void* tag(std::intptr_t value) { return reinterpret_cast<void*>(value); }

TEST(StringHashMap, CaseTraitsDecideWhetherKeysDiffer) {
  TStringHashMap insensitive(CaseInsensitiveTraits(), 19);
  insensitive.Add("IFDEF", tag(1));
  insensitive.Add("ifdef", tag(2));  // the same key: replaced
  // The bytes C3 89 are a capital E with acute in UTF-8. The lookup below uses the small letter,
  // C3 A9, so it needs folding beyond ASCII.
  insensitive.Add("\xC3\x89T\xC3\x89", tag(3));
  void* data = nullptr;
  EXPECT_TRUE(insensitive.Find("IfDef", data));
  EXPECT_EQ(data, tag(2));
  EXPECT_TRUE(insensitive.Find("\xC3\xA9t\xC3\xA9", data));
  EXPECT_EQ(insensitive.GetCount(), 2u);

  // A single bucket puts both keys together, so they are told apart by comparison, not by
  // position.
  TStringHashMap sensitive(CaseSensitiveTraits(), 1);
  sensitive.Add("x", tag(1));
  sensitive.Add("X", tag(2));
  EXPECT_EQ(sensitive.GetCount(), 2u);
  EXPECT_EQ(sensitive.Remove("X"), tag(2));
  EXPECT_EQ(sensitive.Remove("X"), nullptr);
  EXPECT_FALSE(sensitive.Has("X"));
  EXPECT_TRUE(sensitive.Has("x"));
}

TEST(StringHashMap, GrowsAndIterates) {
  TStringHashMap map(CaseInsensitiveTraits(), 3);
  // Starting from 3 buckets this grows seven times, to 511, where 1000 keys stay under the limit
  // of 1022.
  for (int i = 0; i < 1000; ++i) map.Add("Key" + std::to_string(i), tag(i + 1));
  EXPECT_EQ(map.GetCount(), 1000u);
  void* data;
  ASSERT_TRUE(map.Find("KEY999", data));
  EXPECT_EQ(data, tag(1000));
  std::map<std::string, void*> seen;
  map.Iterate(&seen, [](void* user, const std::string& key, void* value) {
    (*static_cast<std::map<std::string, void*>*>(user))[key] = value;
    return true;
  });
  EXPECT_EQ(seen.size(), 1000u);
  int visited = 0;
  // The counter reaches 10 on the tenth call, which returns false and ends the walk.
  map.Iterate(&visited, [](void* user, const std::string&, void*) { return ++*static_cast<int*>(user) < 10; });
  EXPECT_EQ(visited, 10);
  map.Clear();
  EXPECT_EQ(map.GetCount(), 0u);
  EXPECT_FALSE(map.Has("Key1"));
}

struct Counted : TObject {
  explicit Counted(int* counter) : counter(counter) {}
  ~Counted() override { ++*counter; }
  int* counter;
};

TEST(StringHashMap, IterateFreeObjectsDestroysEveryValue) {
  int destroyed = 0;
  TStringHashMap map(CaseInsensitiveTraits(), 127);
  // Iterate_FreeObjects casts the void pointer back to TObject*, so it must be made from exactly
  // that type.
  for (const char* key : {"a", "b", "c"}) map.Add(key, static_cast<TObject*>(new Counted(&destroyed)));
  map.Iterate(nullptr, Iterate_FreeObjects);
  map.Clear();
  EXPECT_EQ(destroyed, 3);
}

}  // namespace
}  // namespace qel
