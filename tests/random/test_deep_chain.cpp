// A chain of a thousand levels: expanded level by level through the view's events, or at once by
// a controller whose depth opens every level; then updated by redraws at the top and torn down.
// The recursions of node creation, update and removal must hold on the default stack, also under
// the sanitizers. A chain opens at once on a stack that holds a few hundred levels of recursion at
// most; models whose objects lead back to themselves open as far as the first repeat.
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "KelIGraphLink.h"
#include "KelIGraphNode.h"
#include "KelINavigElement.h"
#include "KelIRedrawEvent.h"
#include "KelMetaClass.h"
#include "KelNavigInstance.h"
#include "KelRedrawObject.h"
#include "KelTreeChecker.h"
#include "KitModelObject.h"
#include "KitTree.h"

namespace {

constexpr int kLevels = 1000;

class DeepChain : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int level = 0; level < kLevels; ++level)
      chain.push_back(KitModelObject::New({"level" + std::to_string(level)}));
    for (int level = 0; level + 1 < kLevels; ++level) chain[level]->SetChildren({chain[level + 1]});
  }
  void TearDown() override {
    tree.reset();
    chain.clear();
    replacement = nullptr;
    EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
  }

  int ExpandedLines() const {
    const std::string text = tree->view.Render();
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }
  // At the top, a new second level takes over the rest of the chain.
  void RedrawAtTheTop() {
    replacement = KitModelObject::New({"replacement"});
    replacement->SetChildren({chain[2]});
    chain[0]->SetChildren({replacement});
    KelIRedrawEvent_var(chain[0].get())->Redraw();
    tree->application.EndTransaction();
  }

  std::vector<KitModelObject_var> chain;
  KitModelObject_var replacement;
  std::unique_ptr<KitTree> tree = std::make_unique<KitTree>();
};

TEST_F(DeepChain, ExpandedLevelByLevelThroughTheViewThenRedrawnAtTheTopAndTornDown) {
  KelINavigContainer_var(tree->container)->AddRoot(KelBaseUnknown_var(chain[0].get()));
  KelBaseUnknown* node = tree->view.Roots()[0];
  for (int level = 0; level + 1 < kLevels; ++level) {
    ASSERT_EQ(tree->view.Expand(node), 1) << "level " << level;
    const auto link = KelIGraphLink_var::Adopt(KelIGraphNode_var(node)->GetChildLink(1));
    ASSERT_TRUE(link) << "level " << level;
    node = KelBaseUnknown_var::Adopt(link->GetChildNode())->GetImpl(0);  // the view keeps the node
  }
  tree->application.EndTransaction();
  EXPECT_EQ(ExpandedLines(), kLevels);
  EXPECT_EQ(KelTreeChecker::Check(tree->controller), "");

  RedrawAtTheTop();
  // The replaced level goes with what hangs below it; the new one shows collapsed.
  EXPECT_EQ(tree->view.Render(), "[-] level0\n  [+] replacement\n");
  EXPECT_EQ(KelTreeChecker::Check(tree->controller), "");
}

TEST_F(DeepChain, OpenedAtOnceByTheControllerDepthThenRedrawnAtTheTopAndTornDown) {
  tree->controller->SetDepth(-1);
  KelINavigContainer_var(tree->container)->AddRoot(KelBaseUnknown_var(chain[0].get()));
  tree->application.EndTransaction();
  EXPECT_EQ(ExpandedLines(), kLevels);
  RedrawAtTheTop();
  // The new second level opens down to the leaves again, above the 998 levels it took over.
  EXPECT_EQ(ExpandedLines(), kLevels);
  const std::string top = "[-] level0\n  [-] replacement\n    [-] level2\n";
  EXPECT_EQ(tree->view.Render().substr(0, top.size()), top);
  EXPECT_EQ(KelTreeChecker::Check(tree->controller), "");
}

// Runs `work` on a thread with a stack of `bytes`; false when no such thread could be made.
bool RunOnStack(std::size_t bytes, std::function<void()> work) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  const bool sized = pthread_attr_setstacksize(&attributes, bytes) == 0;
  pthread_t thread;
  const bool made = sized && pthread_create(
                                 &thread, &attributes,
                                 [](void* argument) -> void* {
                                   (*static_cast<std::function<void()>*>(argument))();
                                   return nullptr;
                                 },
                                 &work) == 0;
  pthread_attr_destroy(&attributes);
  return made && pthread_join(thread, nullptr) == 0;
}

// Opens a chain of `levels` at depth -1 on a thread with a 256 KiB stack, updates it there, tears it
// down and ends the process: 0 when every level showed expanded and nothing was left alive.
[[noreturn]] void OpenAChainOnASmallStackAndExit(int levels) {
  int nodes = 0;
  int expanded = 0;
  bool ran = false;
  {
    std::vector<KitModelObject_var> deep;
    deep.reserve(static_cast<std::size_t>(levels));
    for (int level = 0; level < levels; ++level) deep.push_back(KitModelObject::New({"l" + std::to_string(level)}));
    for (int level = 0; level + 1 < levels; ++level) deep[level]->SetChildren({deep[level + 1]});
    ran = RunOnStack(256 * 1024, [&] {
      KitTree tree;
      tree.controller->SetDepth(-1);
      const KelINavigContainer_var navigation(tree.container);
      navigation->AddRoot(KelBaseUnknown_var(deep[0].get()));
      navigation->UpdateAll();  // the tree-wide update walks it on the same stack
      nodes = tree.view.NodeCount();
      for (KelBaseUnknown* node : tree.view.Nodes()) expanded += KelIGraphNode_var(node)->IsExpanded() != 0;
    });
  }
  const std::string left = KelLiveObjectClasses().empty() ? "" : KelLiveObjectReport();
  // The leaf, found empty, shows expanded too.
  if (ran && nodes == levels && expanded == levels && left.empty()) std::exit(0);
  std::fprintf(stderr, "thread ran: %d, nodes: %d, expanded: %d of %d; left alive: %s\n", ran ? 1 : 0, nodes, expanded,
               levels, left.c_str());
  std::exit(1);
}

// Opening works from a list and the expanded-node memory keeps each path as its father's entry and
// its own string, so a chain as deep as this opens in linear time and memory on a small stack.
// Callbacks belong to the application's one thread, the first that used them: the chain's thread
// must be that one, so it runs in a process of its own, whatever tests ran before in this one.
TEST(DeepChainOnASmallStack, AHundredThousandLevelsOpenAtDepthMinusOneAndAreUpdatedOn256KiB) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(OpenAChainOnASmallStackAndExit(100000), ::testing::ExitedWithCode(0), "");
}

// Opened at depth -1, a model object already on the path from the root is shown, not opened again.
struct CycleCase {
  const char* name;
  std::vector<std::vector<int>> children;  // of each object, by index; object 0 is the root
  const char* drawn;
};

void PrintTo(const CycleCase& c, std::ostream* out) { *out << c.name; }

class Cycles : public ::testing::TestWithParam<CycleCase> {};

TEST_P(Cycles, OpenAsFarAsTheFirstRepeat) {
  const CycleCase& c = GetParam();
  {
    std::vector<KitModelObject_var> objects;
    for (std::size_t i = 0; i < c.children.size(); ++i)
      objects.push_back(KitModelObject::New({std::string(1, static_cast<char>('a' + i))}));
    for (std::size_t i = 0; i < c.children.size(); ++i)
      for (const int child : c.children[i]) objects[i]->AddChild(objects[static_cast<std::size_t>(child)]);
    {
      KitTree tree;
      tree.controller->SetDepth(-1);
      KelINavigContainer_var(tree.container)->AddRoot(KelBaseUnknown_var(objects[0].get()));
      EXPECT_EQ(tree.view.Render(), c.drawn);
      EXPECT_EQ(KelTreeChecker::Check(tree.controller), "");
    }
    for (KitModelObject_var& object : objects) object->ClearChildren();  // the model's own cycle
  }
  EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
}

INSTANTIATE_TEST_SUITE_P(Models, Cycles,
                         ::testing::Values(CycleCase{"itsOwnChild", {{0}}, "[-] a\n  [+] a\n"},
                                           CycleCase{"eachTheOthersChild", {{1}, {0}}, "[-] a\n  [-] b\n    [+] a\n"},
                                           CycleCase{"backToTheRootFromBelow",
                                                     {{1, 2}, {2}, {0}},
                                                     "[-] a\n  [-] b\n    [-] c\n      [+] a\n  [-] c\n    [+] a\n"},
                                           // The same object on two branches is no cycle: both open.
                                           CycleCase{"sharedBelowTwoBranches",
                                                     {{1, 2}, {3}, {3}, {}},
                                                     "[-] a\n  [-] b\n    [ ] d\n  [-] c\n    [ ] d\n"}),
                         [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

// A chain longer than the path an opening looks through one by one, whose last object leads back
// to `target`; its second object has a second branch that leads back to the root and into the
// chain's lower part. Each repeat is shown, not opened; what left the path opens again.
struct LongCycleCase {
  int target;
  int shown;     // nodes in the view
  int expanded;  // of them, open
};

TEST(LongCycles, OpenAsFarAsTheFirstRepeatOnTheLongPathAndAfterItsNodesLeftIt) {
  constexpr int kChain = 40;
  constexpr int kIntoTheChain = 30;
  // The chain o0..o39 and the repeat below it; then the branch with the root's repeat and
  // o30..o39, whose last child repeats (o20 is off the branch's path: o20..o29 open, then o30
  // repeats).
  const LongCycleCase cases[] = {
      {0, 41 + 13, 40 + 11}, {1, 41 + 13, 40 + 11}, {20, 41 + 23, 40 + 21}, {kChain - 1, 41 + 13, 40 + 11}};
  for (const LongCycleCase& c : cases) {
    SCOPED_TRACE(c.target);
    {
      std::vector<KitModelObject_var> objects;
      for (int i = 0; i < kChain; ++i) objects.push_back(KitModelObject::New({"o" + std::to_string(i)}));
      const KitModelObject_var branch = KitModelObject::New({"branch"});
      branch->SetChildren({objects[0], objects[kIntoTheChain]});
      for (int i = 0; i + 1 < kChain; ++i) objects[i]->SetChildren({objects[i + 1]});
      objects[1]->AddChild(branch);
      objects[kChain - 1]->SetChildren({objects[c.target]});
      {
        KitTree tree;
        tree.controller->SetDepth(-1);
        KelINavigContainer_var(tree.container)->AddRoot(KelBaseUnknown_var(objects[0].get()));
        int shown = 0;
        int expanded = 0;
        for (KelBaseUnknown* node : tree.view.Nodes()) {
          ++shown;
          expanded += KelIGraphNode_var(node)->IsExpanded() != 0;
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(expanded, c.expanded);
        EXPECT_EQ(KelTreeChecker::Check(tree.controller), "");
      }
      for (KitModelObject_var& object : objects) object->ClearChildren();
      branch->ClearChildren();
    }
    EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
  }
}

}  // namespace
