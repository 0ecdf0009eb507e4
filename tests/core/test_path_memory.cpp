// The expanded-node memory's map of paths: entries found from an instance (through its father's
// entry and its own component) and from the path as a string are one and the same, however the
// string's components are split; the whole string is made only for a walk over the map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KelMetaClass.h"
#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"
#include "KelNavigPathMemory.h"
#include "KitModelObject.h"

namespace {

class PathMemoryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (auto it = instances.rbegin(); it != instances.rend(); ++it) (*it)->Release();
    instances.clear();
    models.clear();
    EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
  }
  // An instance over a new model object with these strings, below `father` (null: a root).
  KelNavigInstance* Instance(const std::vector<std::string>& strings, KelNavigInstance* father = nullptr) {
    models.push_back(KitModelObject::New(strings));
    instances.push_back(new KelNavigInstance(KelBaseUnknown_var(models.back().get()), father));
    return instances.back();
  }
  static std::vector<std::string> Paths(const KelNavigPathMemory& memory) {
    std::vector<std::string> paths;
    for (const auto& entry : memory) paths.push_back(entry.first.Str());
    return paths;
  }

  std::vector<KitModelObject_var> models;
  std::vector<KelNavigInstance*> instances;
  int marker = 0;
};

TEST_F(PathMemoryTest, AnInstanceAndItsPathAsAStringAreOneKey) {
  KelNavigInstance* doc = Instance({"Doc", "1"});
  KelNavigInstance* part = Instance({"Part", "A"}, doc);
  KelNavigInstance* leaf = Instance({"x"}, part);
  KelNavigPathMemory memory;
  EXPECT_TRUE(memory.Insert(doc, &marker));
  EXPECT_TRUE(memory.Insert(leaf, &marker));  // its father's entry is made, unrecorded
  EXPECT_EQ(memory.Size(), 2);
  EXPECT_EQ(Paths(memory), (std::vector<std::string>{"Doc1", "Doc1!-!PartA!-!x"}));
  EXPECT_EQ(memory.Locate(part), nullptr);
  EXPECT_EQ(memory.Locate(KelUnicodeString("Doc1!-!PartA")), nullptr);
  EXPECT_FALSE(memory.Insert(KelUnicodeString("Doc1!-!PartA!-!x"), nullptr));
  ASSERT_NE(memory.Locate(KelUnicodeString("Doc1!-!PartA!-!x")), nullptr);
  EXPECT_EQ(memory.Locate(KelUnicodeString("Doc1!-!PartA!-!x")), memory.Locate(leaf));
  EXPECT_TRUE(memory.Insert(KelUnicodeString("Doc1!-!PartA"), nullptr));
  EXPECT_NE(memory.Locate(part), nullptr);
  EXPECT_EQ(memory.Size(), 3);

  EXPECT_TRUE(memory.Remove(doc));
  EXPECT_FALSE(memory.Remove(doc));
  EXPECT_NE(memory.Locate(leaf), nullptr) << "a father's removal leaves its children recorded";
  EXPECT_TRUE(memory.Remove(KelUnicodeString("Doc1!-!PartA!-!x")));
  EXPECT_TRUE(memory.Remove(part));
  EXPECT_EQ(memory.Size(), 0);
  EXPECT_TRUE(Paths(memory).empty());
}

// There is no escaping: components holding the separator make the same strings as more levels do.
TEST_F(PathMemoryTest, PathsSplitOtherwiseAreTheSamePath) {
  KelNavigInstance* a = Instance({"a"});
  KelNavigInstance* b = Instance({"b"}, a);
  KelNavigInstance* joined = Instance({"a!-!b"});
  KelNavigInstance* odd = Instance({"a!", "!-b"});  // "a!!-b": not the same
  struct Case {
    const char* name;
    bool insertInstance;  // insert `b` (else the string "a!-!b")
  };
  for (const Case c : {Case{"child inserted", true}, Case{"string inserted", false}}) {
    KelNavigPathMemory memory;
    ASSERT_TRUE(c.insertInstance ? memory.Insert(b, &marker) : memory.Insert(KelUnicodeString("a!-!b"), &marker))
        << c.name;
    EXPECT_EQ(memory.Locate(b), &*memory.Locate(KelUnicodeString("a!-!b"))) << c.name;
    EXPECT_NE(memory.Locate(joined), nullptr) << c.name;
    EXPECT_EQ(memory.Locate(odd), nullptr) << c.name;
    EXPECT_EQ(memory.Locate(a), nullptr) << c.name;
    EXPECT_FALSE(memory.Insert(joined, nullptr)) << c.name;
    EXPECT_EQ(Paths(memory), std::vector<std::string>{"a!-!b"}) << c.name;
    EXPECT_TRUE(memory.Remove(joined)) << c.name;
    EXPECT_EQ(memory.Locate(b), nullptr) << c.name;
  }
}

// A row below a father whose entry is known to have no child entry (or to be absent) is answered
// without its own component's hash, while every recorded path is split into entries as its
// separators split it. A component that can make a separator across a join (one that holds it,
// starts with "-!", ends with "!-", or is "-") records a path the father's entry does not show:
// it is still found, on every look-up.
TEST_F(PathMemoryTest, APathRecordedThroughAnotherSplitIsFoundBelowAFatherWithoutEntry) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> recorded;  // a chain of instances from the root down, or
    const char* recordedString;                      // the path as a string
    std::vector<std::vector<std::string>> looked;    // the chain of the instance looked up
  };
  const Case cases[] = {
      {"string holding the separator", {}, "a!-!b", {{"a"}, {"b"}}},
      {"component ending in !-", {{"a!-"}, {"!b"}}, nullptr, {{"a"}, {"-!!b"}}},
      {"component starting with -!", {{"a"}, {"-!x"}}, nullptr, {{"a!-"}, {"x"}}},
      {"component - alone", {{"a"}, {"-"}, {"b"}}, nullptr, {{"a!-"}, {"-!b"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KelNavigPathMemory memory;
    if (c.recordedString) {
      ASSERT_TRUE(memory.Insert(KelUnicodeString(c.recordedString), &marker));
    } else {
      KelNavigInstance* father = nullptr;
      for (const std::vector<std::string>& strings : c.recorded) father = Instance(strings, father);
      ASSERT_TRUE(memory.Insert(father, &marker));
    }
    KelNavigInstance* father = Instance(c.looked[0]);
    KelNavigInstance* looked = Instance(c.looked[1], father);
    KelNavigInstance* sibling = Instance({"other"}, father);
    EXPECT_EQ(memory.Locate(father), nullptr);
    EXPECT_EQ(memory.Locate(sibling), nullptr);
    const KelUnicodeString path = KelNavigInstancePrivateData::GetConcanetedNodePath(looked, 0, nullptr);
    ASSERT_NE(memory.Locate(path), nullptr) << path.Str();
    for (int lookUp = 1; lookUp <= 2; ++lookUp)
      EXPECT_EQ(memory.Locate(looked), memory.Locate(path)) << "look-up " << lookUp;
  }
}

// The father's entry, once found, answers for its children as they are recorded and removed.
TEST_F(PathMemoryTest, ChildrenBelowARecordedFatherFollowItsRecords) {
  KelNavigInstance* root = Instance({"r"});
  KelNavigInstance* first = Instance({"a"}, root);
  KelNavigInstance* second = Instance({"b"}, root);
  KelNavigPathMemory memory;
  ASSERT_TRUE(memory.Insert(root, &marker));
  ASSERT_NE(memory.Locate(root), nullptr);
  struct Step {
    const char* name;
    KelNavigInstance* inserted;
    KelNavigInstance* removed;
    bool firstFound, secondFound;
  };
  for (const Step step :
       {Step{"none", nullptr, nullptr, false, false}, Step{"first in", first, nullptr, true, false},
        Step{"second in", second, nullptr, true, true}, Step{"first out", nullptr, first, false, true},
        Step{"second out", nullptr, second, false, false}}) {
    if (step.inserted) {
      EXPECT_TRUE(memory.Insert(step.inserted, &marker)) << step.name;
    }
    if (step.removed) {
      EXPECT_TRUE(memory.Remove(step.removed)) << step.name;
    }
    for (int lookUp = 1; lookUp <= 2; ++lookUp) {
      EXPECT_EQ(memory.Locate(first) != nullptr, step.firstFound) << step.name << ", look-up " << lookUp;
      EXPECT_EQ(memory.Locate(second) != nullptr, step.secondFound) << step.name << ", look-up " << lookUp;
    }
  }
  EXPECT_EQ(Paths(memory), std::vector<std::string>{"r"});
}

TEST_F(PathMemoryTest, ARenamedFatherMovesItsChildsPath) {
  KelNavigInstance* root = Instance({"r"});
  KelNavigInstance* child = Instance({"c"}, root);
  KelNavigPathMemory memory;
  ASSERT_TRUE(memory.Insert(child, &marker));
  ASSERT_NE(memory.Locate(child), nullptr);
  models[0]->SetIdentifiers({"s"});
  root->GetPvtData()->ResetPath();
  EXPECT_EQ(memory.Locate(child), nullptr);
  EXPECT_NE(memory.Locate(KelUnicodeString("r!-!c")), nullptr);
  EXPECT_TRUE(memory.Insert(child, &marker));
  EXPECT_EQ(Paths(memory), (std::vector<std::string>{"r!-!c", "s!-!c"}));
}

// The father's path read again (so current, with no walk needed) under other strings: its
// children's look-ups use the new strings, and the old ones again once they come back.
TEST_F(PathMemoryTest, AFatherReadAgainUnderOtherStringsMovesItsChildsPath) {
  KelNavigInstance* root = Instance({"r"});
  KelNavigInstance* father = Instance({"m"}, root);
  KelNavigInstance* leaf = Instance({"x"}, father);
  KelNavigPathMemory memory;
  ASSERT_TRUE(memory.Insert(KelUnicodeString("r!-!n!-!x"), &marker));
  EXPECT_EQ(memory.Locate(leaf), nullptr);
  struct Step {
    const char* father;
    bool found;
  };
  for (const Step step : {Step{"n", true}, Step{"m", false}, Step{"n", true}}) {
    models[1]->SetIdentifiers({step.father});
    EXPECT_EQ(KelNavigInstancePrivateData::GetNodePath(father, 1, nullptr).Str(), step.father);
    EXPECT_EQ(memory.Locate(leaf) != nullptr, step.found) << "father " << step.father;
    EXPECT_EQ(KelNavigInstancePrivateData::GetConcanetedNodePath(leaf, 0, nullptr).Str(),
              std::string("r!-!") + step.father + "!-!x");
  }
}

TEST_F(PathMemoryTest, ACopyHoldsTheSamePathsAndValues) {
  KelNavigInstance* root = Instance({"r"});
  KelNavigInstance* child = Instance({"c"}, root);
  KelNavigPathMemory memory;
  ASSERT_TRUE(memory.Insert(child, &marker));
  ASSERT_TRUE(memory.Insert(KelUnicodeString("other"), nullptr));
  KelNavigPathMemory copy(memory);
  memory.RemoveAll();
  EXPECT_EQ(memory.Size(), 0);
  EXPECT_EQ(copy.Size(), 2);
  EXPECT_EQ(Paths(copy), (std::vector<std::string>{"r!-!c", "other"}));
  ASSERT_NE(copy.Locate(child), nullptr);
  EXPECT_EQ(*copy.Locate(child), &marker);
  KelNavigPathMemory assigned;
  assigned = copy;
  EXPECT_EQ(Paths(assigned), Paths(copy));
}

}  // namespace
