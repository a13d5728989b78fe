/*
 * Checks the list, the maps and the stack: indexing, key order, independent clones and ownership.
 * Iterators are emptied through drain, which also compares GetString with each string Next
 * returned, and Level objects count themselves so that a leaked or wrongly deleted object shows in
 * the number.
 */
#include "qel/containers/containers.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

std::vector<std::string> drain(IQelUnicodeStrIterator& it) {
  std::vector<std::string> out;
  while (it.HasNext()) {
    out.push_back(it.Next());
    EXPECT_EQ(it.GetString(), out.back());
  }
  return out;
}

TEST(UnicodeStrArrayList, ListOperationsAndSubLists) {
  std::shared_ptr<IQelUnicodeStrList> list = std::make_shared<TQelUnicodeStrArrayList>(16);
  for (const char* s : {"Param1", "Param2", "body %0:s %1:s"}) list->Add(s);
  EXPECT_EQ(list->Size(), 3);
  EXPECT_EQ(list->GetString(2), "body %0:s %1:s");
  EXPECT_EQ(list->IndexOf("Param2"), 1);
  EXPECT_EQ(list->IndexOf("param2"), -1);
  EXPECT_EQ(drain(*list->SubList(0, 2)->First()), (std::vector<std::string>{"Param1", "Param2"}));
  EXPECT_EQ(list->SubList(2, 10)->Size(), 1);
  EXPECT_THROW(list->GetString(3), EListError);
  EXPECT_THROW(list->Insert(5, "x"), EListError);
  list->Insert(0, "first");
  list->Delete(3);
  EXPECT_EQ(drain(*list->First()), (std::vector<std::string>{"first", "Param1", "Param2"}));
}

TEST(UnicodeStrHashMap, KeysValuesAndOrder) {
  TObject a, b;
  TQelUnicodeStrHashMap map(16, false);
  map.PutValue("DEBUG", &a);
  map.PutValue("Win32", &b);
  map.PutValue("debug", &b);  // case-insensitive map: the same key
  EXPECT_EQ(map.Size(), 2);
  EXPECT_EQ(map.GetValue("Debug"), &b);
  EXPECT_EQ(map.GetValue("absent"), nullptr);
  // Storing under "debug" replaced the value but kept the first spelling and position of the key.
  EXPECT_EQ(drain(*map.KeySet()), (std::vector<std::string>{"DEBUG", "Win32"}));
  EXPECT_EQ(map.Remove("DEBUG"), &b);
  EXPECT_EQ(map.Remove("DEBUG"), nullptr);
  EXPECT_FALSE(map.ContainsKey("debug"));
  for (int i = 0; i < 100; ++i) map.PutValue("k" + std::to_string(i), &a);
  // Closes the gaps three times, each time the removed count passes half of the entries: 102
  // entries shrink to 50, then 24, then 11. The lookups below therefore use rebuilt positions.
  for (int i = 0; i < 90; ++i) map.Remove("k" + std::to_string(i));
  EXPECT_EQ(map.Size(), 11);
  EXPECT_EQ(drain(*map.KeySet()).front(), "Win32");
  EXPECT_EQ(map.GetValue("k95"), &a);
}

TEST(Containers, ClonesShareNoState) {
  auto list = std::make_shared<TQelUnicodeStrArrayList>();
  list->Add("a");
  // IntfClone returns IQelInterface, a virtual base, from which static_cast cannot go down, so the
  // cast must be dynamic.
  auto listCopy = std::dynamic_pointer_cast<IQelUnicodeStrList>(list->IntfClone());
  listCopy->Add("b");
  list->SetString(0, "changed");
  EXPECT_EQ(list->Size(), 1);
  EXPECT_EQ(listCopy->GetString(0), "a");

  TObject object;
  auto map = std::make_shared<TQelUnicodeStrHashMap>();
  map->PutValue("x", &object);
  auto mapCopy = std::dynamic_pointer_cast<IQelUnicodeStrMap>(map->IntfClone());
  mapCopy->Remove("x");
  mapCopy->PutValue("y", nullptr);
  EXPECT_EQ(map->GetValue("x"), &object);
  EXPECT_FALSE(map->ContainsKey("y"));

  auto macros = std::make_shared<TQelUnicodeStrIntfHashMap>();
  macros->PutValue("M", list);
  auto macrosCopy = std::dynamic_pointer_cast<IQelUnicodeStrIntfMap>(macros->IntfClone());
  // Cloning copied the reference, so both maps held the same list; replacing the value in the
  // clone leaves the original's entry alone.
  macrosCopy->PutValue("M", listCopy);
  EXPECT_EQ(macros->GetValue("M"), list);
}

struct Level : TQelCloneableObject {
  explicit Level(int depth, int* alive) : depth(depth), alive(alive) { ++*alive; }
  ~Level() override { --*alive; }
  // Goes through the counting constructor; the implicit copy constructor would make an object that
  // is counted only when it dies.
  std::unique_ptr<TObject> CloneObject() const override { return std::make_unique<Level>(depth, alive); }
  int depth;
  int* alive;
};

TEST(QelStack, OwnsItsObjects) {
  int alive = 0;
  {
    auto stack = std::make_shared<TQelStack>(16, true);
    EXPECT_TRUE(stack->Empty());
    EXPECT_EQ(stack->Pop(), nullptr);
    stack->Push(new Level(1, &alive));
    stack->Push(new Level(2, &alive));
    EXPECT_EQ(static_cast<Level*>(stack->Peek())->depth, 2);
    auto copy = std::dynamic_pointer_cast<IQelStack>(stack->IntfClone());
    // Two originals and two clones. The Pop below leaves three, and the end of the block destroys
    // the extracted object, the one left in copy and the one left in stack.
    EXPECT_EQ(alive, 4);
    EXPECT_EQ(stack->Pop(), nullptr);  // an owning stack destroys what it pops
    EXPECT_EQ(alive, 3);
    EXPECT_EQ(copy->Size(), 2);
    std::unique_ptr<TObject> top = copy->Extract();
    EXPECT_EQ(static_cast<Level*>(top.get())->depth, 2);
  }
  EXPECT_EQ(alive, 0);
  TQelStack borrowed(16, false);
  // Not created with new, so a stack that owned it could not delete it; the borrowed one just
  // hands the pointer back.
  TObject plain;
  borrowed.Push(&plain);
  EXPECT_EQ(borrowed.Pop(), &plain);
}

}  // namespace
}  // namespace qel
