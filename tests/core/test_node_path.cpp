// Node paths: built from the model objects' identification strings, cached per instance,
// concatenated from the root down, and invalidated per controller.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "CoreListedController.h"
#include "KelListPtrKelNavigInstance.h"
#include "KelMetaClass.h"
#include "KelNavigController.h"
#include "KelNavigControllerPrivateData.h"
#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"
#include "KitModelObject.h"
#include "arx_cst.h"

namespace {

using Strings = std::vector<std::string>;

std::string NodePath(KelNavigInstance* instance, unsigned char force = 0, const GUID* iid = nullptr) {
  return KelNavigInstancePrivateData::GetNodePath(instance, force, iid).Str();
}
std::string ChainPath(KelNavigInstance* instance, unsigned char force = 0, const GUID* iid = nullptr) {
  return KelNavigInstancePrivateData::GetConcanetedNodePath(instance, force, iid).Str();
}

// A model object and the root instance over it, released together.
struct Root {
  explicit Root(const Strings& identifiers) : model(KitModelObject::New(identifiers)) {
    instance = new KelNavigInstance(KelBaseUnknown_var(model), nullptr);
  }
  ~Root() { instance->Release(); }
  Root(const Root&) = delete;
  Root& operator=(const Root&) = delete;
  KitModelObject_var model;
  KelNavigInstance* instance;
};

// A root and its child.
struct Pair {
  Pair(const Strings& rootIdentifiers, const Strings& childIdentifiers)
      : root(KitModelObject::New(rootIdentifiers)), childModel(KitModelObject::New(childIdentifiers)) {
    rootInstance = new KelNavigInstance(KelBaseUnknown_var(root), nullptr);
    child = new KelNavigInstance(KelBaseUnknown_var(childModel), rootInstance);
  }
  ~Pair() {
    child->Release();
    rootInstance->Release();
  }
  Pair(const Pair&) = delete;
  Pair& operator=(const Pair&) = delete;
  KitModelObject_var root;
  KitModelObject_var childModel;
  KelNavigInstance* rootInstance;
  KelNavigInstance* child;
};

class NodePathTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport(); }
};

TEST_F(NodePathTest, PathsJoinTheStringsAndTheChainFromTheRootDown) {
  struct Case {
    const char* name;
    Strings root;
    Strings child;
    const char* rootPath;
    const char* childPath;
    const char* childChain;
  };
  const Case cases[] = {
      {"two strings over one", {"a", "b"}, {"c"}, "ab", "c", "ab!-!c"},
      {"the example", {"Doc", "1"}, {"Part", "A"}, "Doc1", "PartA", "Doc1!-!PartA"},
      {"empty root", {}, {"c"}, "", "c", "!-!c"},
      {"empty child", {"a"}, {}, "a", "", "a!-!"},
      {"separator inside a string is not escaped", {"x!-!y"}, {"z"}, "x!-!y", "z", "x!-!y!-!z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair pair(c.root, c.child);
    EXPECT_EQ(NodePath(pair.rootInstance), c.rootPath);
    EXPECT_EQ(ChainPath(pair.rootInstance), c.rootPath);  // a root has no leading separator
    EXPECT_EQ(NodePath(pair.child), c.childPath);
    EXPECT_EQ(ChainPath(pair.child), c.childChain);
  }
}

TEST_F(NodePathTest, NullInstanceOrMissingNavigateObjectGivesTheEmptyPath) {
  EXPECT_EQ(NodePath(nullptr), "");
  EXPECT_EQ(ChainPath(nullptr), "");

  KelBaseUnknown_var plain = KelMake<KelBaseUnknown>();
  auto* silent = new KelNavigInstance(plain, nullptr);
  KelNavigInstancePrivateData* paths = silent->GetPvtData();
  EXPECT_EQ(NodePath(silent), "");
  EXPECT_EQ(paths->IsPathToUpdate(), 1);  // nothing answered: still obsolete, tried again next time
  EXPECT_EQ(std::unique_ptr<KelListValKelUnicodeString>(paths->GetNodePathsAsKelList(0, nullptr)), nullptr);
  silent->Release();
}

TEST_F(NodePathTest, StringListsTellNullFromEmpty) {
  Root answersNull({"a"});
  answersNull.model->SetNullIdentifiers(true);
  EXPECT_EQ(std::unique_ptr<KelListValKelUnicodeString>(
                answersNull.instance->GetPvtData()->GetNodePathsAsKelList(0, nullptr)),
            nullptr);

  Root answersEmpty({});
  const std::unique_ptr<KelListValKelUnicodeString> empty(
      answersEmpty.instance->GetPvtData()->GetNodePathsAsKelList(0, nullptr));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Size(), 0);
  EXPECT_EQ(answersEmpty.instance->GetPvtData()->IsPathToUpdate(), 0);

  // A valid path keeps its strings when a forced recomputation finds no list, one string or more.
  for (const Strings& strings : {Strings{"k", "l"}, Strings{"k"}}) {
    Root known(strings);
    EXPECT_EQ(NodePath(known.instance), strings.size() == 1 ? "k" : "kl");
    known.model->SetNullIdentifiers(true);
    EXPECT_EQ(NodePath(known.instance, 1), "");
    const std::unique_ptr<KelListValKelUnicodeString> kept(
        known.instance->GetPvtData()->GetNodePathsAsKelList(0, nullptr));
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->Size(), static_cast<int>(strings.size()));
    for (std::size_t i = 0; i < strings.size(); ++i) EXPECT_EQ((*kept)[static_cast<int>(i) + 1], strings[i].c_str());
  }
}

TEST_F(NodePathTest, TheCacheAnswersUntilForcedResetOrAskedWithAnotherIdentifier) {
  // Two equal identifiers at two addresses: identifiers are told apart by address.
  static const GUID kOne = {0x5a5a, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  static const GUID kSame = kOne;
  Root root({"a"});
  KelNavigInstancePrivateData* paths = root.instance->GetPvtData();
  struct Step {
    const char* name;
    unsigned char force;
    const GUID* iid;
    bool reset;
    int callsAfter;
  };
  const Step steps[] = {
      {"first request", 0, nullptr, false, 1},
      {"cached", 0, nullptr, false, 1},
      {"forced", 1, nullptr, false, 2},
      {"cached after forcing", 0, nullptr, false, 2},
      {"another identifier", 0, &kOne, false, 3},
      {"cached for it", 0, &kOne, false, 3},
      {"equal value elsewhere", 0, &kSame, false, 4},
      {"back to none", 0, nullptr, false, 5},
      {"after ResetPath", 0, nullptr, true, 6},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.reset) paths->ResetPath();
    // An identifier the object does not answer falls back to its own navigate object.
    EXPECT_EQ(paths->GetNodePath(step.force, step.iid).Str(), "a");
    EXPECT_EQ(root.model->GetIdentifiersCalls(), step.callsAfter);
    EXPECT_EQ(paths->IsPathToUpdate(), 0);
  }
}

// A path of several strings and the identifier it was read through are kept together: the cache
// answers the strings for that identifier until the strings or the identifier change.
TEST_F(NodePathTest, TheStringsAndTheIdentifierTheyWereReadThroughStayTogether) {
  static const GUID kOne = {0x6b6b, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  Root root({"a"});
  KelNavigInstancePrivateData* paths = root.instance->GetPvtData();
  struct Step {
    const char* name;
    Strings model;  // the model's strings from this step on
    bool reset;
    const GUID* iid;
    Strings expected;
    int callsAfter;
  };
  const Step steps[] = {
      {"several through one", {"x", "y"}, false, &kOne, {"x", "y"}, 1},
      {"cached for it", {"x", "y"}, false, &kOne, {"x", "y"}, 1},
      {"one through it", {"z"}, true, &kOne, {"z"}, 2},
      {"one cached", {"z"}, false, &kOne, {"z"}, 2},
      {"several through none", {"p", "q", "r"}, false, nullptr, {"p", "q", "r"}, 3},
      {"cached without one", {"p", "q", "r"}, false, nullptr, {"p", "q", "r"}, 3},
      {"back to one", {"p", "q", "r"}, false, &kOne, {"p", "q", "r"}, 4},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    root.model->SetIdentifiers(step.model);
    if (step.reset) paths->ResetPath();
    const std::unique_ptr<KelListValKelUnicodeString> strings(paths->GetNodePathsAsKelList(0, step.iid));
    ASSERT_NE(strings, nullptr);
    Strings texts;
    for (const KelUnicodeString& each : *strings) texts.push_back(each.Str());
    EXPECT_EQ(texts, step.expected);
    EXPECT_EQ(root.model->GetIdentifiersCalls(), step.callsAfter);
    std::string joined;
    for (const std::string& each : step.expected) joined += each;
    EXPECT_EQ(paths->GetNodePath(0, step.iid).Str(), joined);
    EXPECT_EQ(root.model->GetIdentifiersCalls(), step.callsAfter);
  }
}

// The strings of a path of several and the identifier they were read through live beside the
// cache: each copy has its own, and each goes with its cache.
TEST_F(NodePathTest, ACopyOfTheCacheKeepsItsOwnStringsAndIdentifier) {
  static const GUID kOne = {0x6b6c, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  const auto texts = [](KelNavigInstancePrivateData& paths, const GUID* iid) {
    const std::unique_ptr<KelListValKelUnicodeString> strings(paths.GetNodePathsAsKelList(0, iid));
    Strings result;
    if (strings)
      for (const KelUnicodeString& each : *strings) result.push_back(each.Str());
    return result;
  };
  Root root({"x", "y"});
  KelNavigInstancePrivateData* paths = root.instance->GetPvtData();
  EXPECT_EQ(texts(*paths, &kOne), (Strings{"x", "y"}));
  {
    KelNavigInstancePrivateData copy(*paths);
    KelListValKelUnicodeString other;
    other.Append("p");
    other.Append("q");
    paths->SetPaths(other);  // the original changes, the copy keeps what it was given
    EXPECT_EQ(texts(copy, &kOne), (Strings{"x", "y"}));
    EXPECT_EQ(root.model->GetIdentifiersCalls(), 1);
    EXPECT_EQ(texts(*paths, &kOne), (Strings{"p", "q"}));

    KelNavigInstancePrivateData assigned(nullptr);
    assigned = copy;
    EXPECT_EQ(texts(assigned, &kOne), (Strings{"x", "y"}));
    copy = assigned;  // a cache given what it holds already
    EXPECT_EQ(texts(copy, &kOne), (Strings{"x", "y"}));
    EXPECT_EQ(root.model->GetIdentifiersCalls(), 1);
  }
  // The copies are gone: the original's strings and identifier are still its own.
  EXPECT_EQ(texts(*paths, &kOne), (Strings{"p", "q"}));
  EXPECT_EQ(paths->GetNodePath(0, &kOne).Str(), "pq");
  EXPECT_EQ(root.model->GetIdentifiersCalls(), 1);
}

TEST_F(NodePathTest, AChangedIdentificationShowsAfterResetPath) {
  Root root({"old"});
  KelNavigInstancePrivateData* paths = root.instance->GetPvtData();
  EXPECT_EQ(NodePath(root.instance), "old");
  root.model->SetIdentifiers({"new", "er"});
  EXPECT_EQ(NodePath(root.instance), "old");
  paths->ResetPath();
  EXPECT_EQ(paths->GetCachedPath().Str(), "old");  // the old path stays until recomputed
  EXPECT_EQ(NodePath(root.instance), "newer");
}

TEST_F(NodePathTest, SetPathAndSetPathsMakeTheCacheValid) {
  Root root({"model"});
  KelNavigInstancePrivateData* paths = root.instance->GetPvtData();
  paths->SetPath("given");
  EXPECT_EQ(NodePath(root.instance), "given");
  KelListValKelUnicodeString strings;
  strings.Append("x");
  strings.Append("y");
  paths->SetPaths(strings);
  EXPECT_EQ(NodePath(root.instance), "xy");
  const std::unique_ptr<KelListValKelUnicodeString> back(paths->GetNodePathsAsKelList(0, nullptr));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(*back, strings);
  EXPECT_EQ(root.model->GetIdentifiersCalls(), 0);
}

TEST_F(NodePathTest, TheChainIsNamedLeafFirstAndForcingReachesEveryAncestor) {
  Pair pair({"r"}, {"c"});
  EXPECT_EQ(ChainPath(pair.child), "r!-!c");
  EXPECT_EQ(ChainPath(pair.child), "r!-!c");
  EXPECT_EQ(pair.root->GetIdentifiersCalls(), 1);
  EXPECT_EQ(pair.childModel->GetIdentifiersCalls(), 1);

  pair.root->SetIdentifiers({"R"});
  EXPECT_EQ(ChainPath(pair.child, 1), "R!-!c");
  EXPECT_EQ(pair.root->GetIdentifiersCalls(), 2);
  EXPECT_EQ(pair.childModel->GetIdentifiersCalls(), 2);
}

TEST_F(NodePathTest, TheIdentifierAppliesToTheLeafOnly) {
  static const GUID kOther = {0x7e7e, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  Pair pair({"r"}, {"c"});
  EXPECT_EQ(ChainPath(pair.child), "r!-!c");
  EXPECT_EQ(ChainPath(pair.child, 0, &kOther), "r!-!c");
  EXPECT_EQ(pair.childModel->GetIdentifiersCalls(), 2);  // a new identifier for the leaf
  EXPECT_EQ(pair.root->GetIdentifiersCalls(), 1);        // the root is still asked without one
}

TEST_F(NodePathTest, ACycleInTheFatherChainEndsWithAnEmptyComponent) {
  Pair pair({"a"}, {"b"});
  pair.rootInstance->SetFather(pair.child);  // a's father is b, b's father is a
  EXPECT_EQ(ChainPath(pair.child), "!-!a!-!b");
  EXPECT_EQ(ChainPath(pair.rootInstance), "!-!b!-!a");
  EXPECT_EQ(ChainPath(pair.child), "!-!a!-!b");  // the visited set is empty again between calls
  pair.rootInstance->SetFather(nullptr);
  EXPECT_EQ(ChainPath(pair.child), "a!-!b");
}

// A root, a middle node and two leaves under it.
struct Chain {
  Chain()
      : rootModel(KitModelObject::New({"r"})),
        middleModel(KitModelObject::New({"m"})),
        firstModel(KitModelObject::New({"a"})),
        secondModel(KitModelObject::New({"b"})) {
    root = new KelNavigInstance(KelBaseUnknown_var(rootModel), nullptr);
    middle = new KelNavigInstance(KelBaseUnknown_var(middleModel), root);
    first = new KelNavigInstance(KelBaseUnknown_var(firstModel), middle);
    second = new KelNavigInstance(KelBaseUnknown_var(secondModel), middle);
  }
  ~Chain() {
    for (KelNavigInstance* each : {second, first, middle, root}) each->Release();
  }
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;
  void ResetCalls() {
    for (KitModelObject* each : {rootModel.get(), middleModel.get(), firstModel.get(), secondModel.get()})
      each->ResetCalls();
  }
  KitModelObject_var rootModel, middleModel, firstModel, secondModel;
  KelNavigInstance* root;
  KelNavigInstance* middle;
  KelNavigInstance* first;
  KelNavigInstance* second;
};

TEST_F(NodePathTest, ASiblingsPathIsBuiltOnTheFathersWithoutAskingTheAncestorsAgain) {
  Chain chain;
  EXPECT_EQ(ChainPath(chain.first), "r!-!m!-!a");
  EXPECT_EQ(ChainPath(chain.second), "r!-!m!-!b");
  EXPECT_EQ(ChainPath(chain.middle), "r!-!m");
  EXPECT_EQ(chain.rootModel->GetIdentifiersCalls(), 1);
  EXPECT_EQ(chain.middleModel->GetIdentifiersCalls(), 1);
  EXPECT_EQ(chain.secondModel->GetIdentifiersCalls(), 1);
}

// Each way a father's path goes stale, and the path of a leaf read after it.
struct StaleFatherCase {
  const char* name;
  void (*change)(Chain&);
  const char* expected;
  int rootCalls;    // the root's model asked again
  int middleCalls;  // the middle node's model asked again
};

// GoogleTest shows a case by its name, never by the bytes of the struct (padding included).
void PrintTo(const StaleFatherCase& c, std::ostream* os) { *os << c.name; }

class StaleFather : public NodePathTest, public ::testing::WithParamInterface<StaleFatherCase> {};

TEST_P(StaleFather, TheLeafsPathShowsTheChange) {
  Chain chain;
  ASSERT_EQ(ChainPath(chain.second), "r!-!m!-!b");
  chain.ResetCalls();
  GetParam().change(chain);
  EXPECT_EQ(ChainPath(chain.second), GetParam().expected);
  EXPECT_EQ(ChainPath(chain.second), GetParam().expected);
  EXPECT_EQ(chain.rootModel->GetIdentifiersCalls(), GetParam().rootCalls);
  EXPECT_EQ(chain.middleModel->GetIdentifiersCalls(), GetParam().middleCalls);
  EXPECT_EQ(chain.secondModel->GetIdentifiersCalls(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StaleFather,
    ::testing::Values(
        StaleFatherCase{"middle_reset",
                        [](Chain& c) {
                          c.middleModel->SetIdentifiers({"M"});
                          c.middle->GetPvtData()->ResetPath();
                        },
                        "r!-!M!-!b", 0, 1},
        StaleFatherCase{"root_reset",
                        [](Chain& c) {
                          c.rootModel->SetIdentifiers({"R"});
                          c.root->GetPvtData()->ResetPath();
                        },
                        "R!-!m!-!b", 1, 0},
        StaleFatherCase{"root_set", [](Chain& c) { c.root->GetPvtData()->SetPath("S"); }, "S!-!m!-!b", 0, 0},
        StaleFatherCase{"middle_read_through_an_identifier",
                        [](Chain& c) {
                          static const GUID kOther = {0x7e7f, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
                          c.middleModel->SetIdentifiers({"M"});
                          KelNavigInstancePrivateData::GetNodePath(c.middle, 0, &kOther);
                          c.middleModel->ResetCalls();
                        },
                        "r!-!M!-!b", 0, 1},
        StaleFatherCase{"middle_moved_to_the_root", [](Chain& c) { c.middle->SetFather(nullptr); }, "m!-!b", 0, 0},
        StaleFatherCase{"root_given_a_father",
                        [](Chain& c) {
                          auto* top = new KelNavigInstance(KelBaseUnknown_var(KitModelObject::New({"t"})), nullptr);
                          c.root->SetFather(top);
                          top->Release();  // held by the root now
                        },
                        "t!-!r!-!m!-!b", 0, 0}),
    [](const ::testing::TestParamInfo<StaleFatherCase>& info) { return info.param.name; });

// A model object that throws while naming itself.
class ThrowingModel : public KitModelObject {
 public:
  using KitModelObject::KitModelObject;
  KelListValKelUnicodeString* GetIdentifiers() override { throw std::runtime_error("no name"); }
};

TEST_F(NodePathTest, AThrowingAncestorLeavesNoInstanceMarkedAsVisited) {
  KitModelObject_var leafModel = KitModelObject::New({"c"});
  KelVar<ThrowingModel> rootModel = KelMake<ThrowingModel>();
  auto* root = new KelNavigInstance(KelBaseUnknown_var(rootModel), nullptr);
  auto* child = new KelNavigInstance(KelBaseUnknown_var(leafModel), root);
  EXPECT_THROW(ChainPath(child), std::runtime_error);
  root->SetFather(nullptr);
  child->SetFather(nullptr);
  EXPECT_EQ(ChainPath(child), "c");  // had the leaf stayed marked, it would answer ""
  child->Release();
  root->Release();
}

// A model object that names itself with the concatenated path of an instance, asked for while
// its own strings are being read.
class PathNamingModel : public KitModelObject {
 public:
  using KitModelObject::KitModelObject;
  KelListValKelUnicodeString* GetIdentifiers() override {
    auto* strings = new KelListValKelUnicodeString;
    strings->Append("c");
    if (named) strings->Append(KelUnicodeString("(" + ChainPath(named) + ")"));
    return strings;
  }
  KelNavigInstance* named = nullptr;
};

// Asked for from inside a walk, the path of an instance that walk is reading is the empty one,
// forced or not: never a cache of it from before the walk.
TEST_F(NodePathTest, APathAskedForFromInsideAWalkSeesTheWalkInProgress) {
  KitModelObject_var rootModel = KitModelObject::New({"r"});
  KelVar<PathNamingModel> childModel = KelMake<PathNamingModel>();
  auto* root = new KelNavigInstance(KelBaseUnknown_var(rootModel), nullptr);
  auto* child = new KelNavigInstance(KelBaseUnknown_var(childModel.get()), root);
  childModel->named = child;
  EXPECT_EQ(ChainPath(child), "r!-!c()");
  EXPECT_EQ(ChainPath(child, 1), "r!-!c()");
  childModel->named = nullptr;
  child->Release();
  root->Release();
}

TEST_F(NodePathTest, TheNextRequestOfAnyInstanceFlushesTheObsoleteControllers) {
  ASSERT_TRUE(arx_cst::NewPathManagement()) << "plain entries run with every switch unset";
  KitModelObject_var model = KitModelObject::New({"m"});
  ListedController first;
  ListedController second;
  KelNavigInstance* ofFirst = first.List(model);
  KelNavigInstance* ofSecond = second.List(model);
  EXPECT_EQ(NodePath(ofFirst), "m");
  EXPECT_EQ(NodePath(ofSecond), "m");

  EXPECT_EQ(KelNavigInstancePrivateData::RegisterPathOfControllerAsObsolete(first.Data()), 0);
  EXPECT_EQ(KelNavigInstancePrivateData::RegisterPathOfControllerAsObsolete(first.Data()), 1);
  EXPECT_EQ(ofFirst->GetPvtData()->IsPathToUpdate(), 0);  // deferred until a path is asked for
  model->ResetCalls();
  EXPECT_EQ(NodePath(ofSecond), "m");  // an instance of the other controller
  EXPECT_EQ(model->GetIdentifiersCalls(), 0);
  EXPECT_EQ(ofFirst->GetPvtData()->IsPathToUpdate(), 1);
  EXPECT_EQ(ofSecond->GetPvtData()->IsPathToUpdate(), 0);
  EXPECT_EQ(KelNavigInstancePrivateData::RegisterPathOfControllerAsObsolete(first.Data()), 0);  // the list was emptied

  // A registered instance of the flushed controller is recomputed in the very call that flushes.
  EXPECT_EQ(NodePath(ofFirst), "m");
  EXPECT_EQ(model->GetIdentifiersCalls(), 1);
  EXPECT_EQ(ofFirst->GetPvtData()->IsPathToUpdate(), 0);
}

TEST_F(NodePathTest, ADestroyedControllerIsNeverNotified) {
  KitModelObject_var model = KitModelObject::New({"m"});
  ListedController survivor;
  KelNavigInstance* kept = survivor.List(model);
  EXPECT_EQ(NodePath(kept), "m");
  {
    ListedController doomed;
    doomed.List(model);
    EXPECT_EQ(KelNavigInstancePrivateData::RegisterPathOfControllerAsObsolete(doomed.Data()), 0);
  }
  // A stand-in over the survivor's controller: once destroyed, it must leave the list.
  {
    KelNavigControllerPrivateData standIn(*survivor.Data());
    EXPECT_EQ(KelNavigInstancePrivateData::RegisterPathOfControllerAsObsolete(&standIn), 0);
  }
  EXPECT_EQ(NodePath(kept), "m");  // would touch both destroyed records if they were still listed
  EXPECT_EQ(kept->GetPvtData()->IsPathToUpdate(), 0);
  EXPECT_EQ(model->GetIdentifiersCalls(), 1);
}

TEST_F(NodePathTest, AControllersMarkReachesTheListedFatherOfACachedPath) {
  ASSERT_TRUE(arx_cst::NewPathManagement()) << "plain entries run with every switch unset";
  KitModelObject_var rootModel = KitModelObject::New({"r"});
  KitModelObject_var leafModel = KitModelObject::New({"c"});
  ListedController controller;
  KelNavigInstance* root = controller.List(rootModel);
  auto* leaf = new KelNavigInstance(KelBaseUnknown_var(leafModel), root);
  EXPECT_EQ(ChainPath(leaf), "r!-!c");
  rootModel->SetIdentifiers({"R"});
  EXPECT_EQ(ChainPath(leaf), "r!-!c");  // nothing said the root changed

  controller.Data()->NotifyAllPathsToUpdate();
  EXPECT_EQ(ChainPath(leaf), "R!-!c");
  EXPECT_EQ(rootModel->GetIdentifiersCalls(), 2);
  EXPECT_EQ(leafModel->GetIdentifiersCalls(), 1);  // the leaf is not listed: its own path stays
  leaf->Release();
}

}  // namespace
