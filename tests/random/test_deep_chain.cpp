// A chain of a thousand levels: expanded level by level through the view's events, or at once by
// a controller whose depth opens every level; then updated by redraws at the top and torn down.
// The recursions of node creation, update and removal must hold on the default stack, also under
// the sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
