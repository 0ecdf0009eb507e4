// A link registered for the instances that stand between its child and its father node's instance:
// a view that, while it makes a link, hangs the child's instance below levels of its own that it
// does not show. Whichever way the link leaves, its registrations go with it and give back their
// counts, so that no instance keeps naming the destroyed link.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ExtTree.h"
#include "KelArxElementExtensions.h"
#include "KelDictionary.h"
#include "KelNavigInstance.h"
#include "KelTextViewGraphLink.h"
#include "KelTextViewGraphNode.h"
#include "KitExpectRender.h"

// The view's node, which remembers the node being made (asked for KelIGraphNode before the
// factory gives it its instance).
class ExtHidingGraphNode : public KelTextViewGraphNode {
  KEL_DECLARE_CLASS(ExtHidingGraphNode)
 public:
  static KelBaseUnknown* CreateItself() { return new ExtHidingGraphNode; }
  static KelBaseUnknown* AnswerGraphNode(KelBaseUnknown* implementation) {
    auto* node = static_cast<ExtHidingGraphNode*>(implementation);
    if (!node->GetInstance()) beingMade = node;
    return static_cast<KelIGraphNode*>(node);
  }
  static ExtHidingGraphNode* beingMade;
};
ExtHidingGraphNode* ExtHidingGraphNode::beingMade = nullptr;

// The view's link, which, while it is made, hangs the new child's instance below `levels` hidden
// instances of its own, the first below the child's father.
class ExtHidingGraphLink : public KelTextViewGraphLink {
  KEL_DECLARE_CLASS(ExtHidingGraphLink)
 public:
  static KelBaseUnknown* CreateItself() { return new ExtHidingGraphLink; }
  static KelBaseUnknown* AnswerGraphLink(KelBaseUnknown* implementation) {
    ExtHidingGraphNode* node = ExtHidingGraphNode::beingMade;
    ExtHidingGraphNode::beingMade = nullptr;
    KelNavigInstance* child = node ? node->GetInstance() : nullptr;
    if (child && child->GetFather()) {
      for (int level = 0; level < levels; ++level) {
        const KitModelObject_var group = Model("hidden level");
        auto* hidden = new KelNavigInstance(KelBaseUnknown_var(group.get()), child->GetFather());
        child->SetFather(hidden);  // the child now holds the hidden level
        hidden->Release();
        hiddenMade.push_back(hidden);
      }
    }
    return static_cast<KelIGraphLink*>(static_cast<KelTextViewGraphLink*>(implementation));
  }
  static int levels;
  static std::vector<KelNavigInstance*> hiddenMade;  // in the order made: the deepest last
};
int ExtHidingGraphLink::levels = 0;
std::vector<KelNavigInstance*> ExtHidingGraphLink::hiddenMade;

KEL_IMPLEMENT_CLASS(ExtHidingGraphNode, KelTextViewGraphNode, KelTypeOfClass_DataExtension, "KelNull",
                    "ArborixExtTests")
KEL_IMPLEMENT_CLASS(ExtHidingGraphLink, KelTextViewGraphLink, KelTypeOfClass_DataExtension, "KelNull",
                    "ArborixExtTests")

namespace {

enum class LinkLeaves { FatherCollapses, ChildGoneFromTheModel, RootRemoved };

struct LinkAboveCase {
  const char* name;
  int levels;
  LinkLeaves how;
};
void PrintTo(const LinkAboveCase& c, std::ostream* os) { *os << c.name; }

class LinkAbove : public ExtTreeFixture, public ::testing::WithParamInterface<LinkAboveCase> {
 protected:
  KelTextViewOptions ViewOptions() const override {
    // Bound before the view binds its own node and link, so that these answer first.
    KelFillDictionary::Register(ExtHidingGraphNode::MetaObject(), KelIGraphNode::MetaObject(),
                                &ExtHidingGraphNode::AnswerGraphNode, nullptr, KelBinding_Self);
    KelFillDictionary::Register(ExtHidingGraphLink::MetaObject(), KelIGraphLink::MetaObject(),
                                &ExtHidingGraphLink::AnswerGraphLink, nullptr, KelBinding_Self);
    KelFillDictionary::RegisterExtension("ExtHidingTreeNode", ExtHidingGraphNode::MetaObject());
    KelFillDictionary::RegisterExtension("ExtHidingTreeLink", ExtHidingGraphLink::MetaObject());
    KelArxBindElementExtensions("ExtHidingTreeNode", "ExtHidingTreeLink", nullptr);
    KelTextViewOptions options;
    options.nodeClass = "ExtHidingTreeNode";
    options.linkClass = "ExtHidingTreeLink";
    return options;
  }
  void TearDown() override {
    ExtHidingGraphLink::levels = 0;
    ExtHidingGraphLink::hiddenMade.clear();
    ExtHidingGraphNode::beingMade = nullptr;
    ExtTreeFixture::TearDown();
  }
  // The instance's count, read without changing it.
  static unsigned int CountOf(KelNavigInstance* instance) {
    instance->AddRef();
    return instance->Release();
  }
};

TEST_P(LinkAbove, TheLinksRegistrationsUnderTheHiddenLevelsLeaveWithTheLink) {
  const LinkAboveCase& c = GetParam();
  KitModelObject_var a = Model("A");
  models.push_back(Model("R", {a}));
  ExtHidingGraphLink::levels = c.levels;
  AddRoot(models.back());
  View().Expand(NodeShowing("R"));
  ExpectRender(View(), "[-] R\n  [ ] A\n");
  std::vector<KelNavigInstance*> hidden = ExtHidingGraphLink::hiddenMade;
  ASSERT_EQ(hidden.size(), static_cast<std::size_t>(c.levels));
  // Each hidden level shows the link: it is held by the level below and by the link's registration.
  const KelIGraphNode_var childNode(NodeShowing("A"));
  const KelIGraphLink_var link = KelIGraphLink_var::Adopt(childNode->GetFatherLink(1));
  ASSERT_TRUE(link);
  for (KelNavigInstance* level : hidden) {
    EXPECT_EQ(Controller().GetAssociatedElement(level), link->GetImpl(0));
    EXPECT_EQ(CountOf(level), 2u);
    level->AddRef();  // kept by the test, to look at the level once the link is gone
  }

  switch (c.how) {
    case LinkLeaves::FatherCollapses:
      View().Expand(NodeShowing("R"));
      ExpectRender(View(), "[+] R\n");
      break;
    case LinkLeaves::ChildGoneFromTheModel:
      ASSERT_TRUE(models.back()->RemoveChild(a.get()));
      EXPECT_EQ(ExtensionOf(NodeShowing("R"))->UpdateChildren(), 1);
      ExpectRender(View(), "[ ] R\n");  // no child left to show
      break;
    case LinkLeaves::RootRemoved:
      Navigation()->RemoveRoot(KelBaseUnknown_var(models.back().get()));
      ExpectRender(View(), "");
      break;
  }

  // No registration names the link any more, and each gave its count back: only the test's is left
  // (and the deeper level's, given back when the test lets that level go first).
  for (KelNavigInstance* level : hidden) EXPECT_EQ(Controller().GetAssociatedElement(level), nullptr);
  for (auto level = hidden.rbegin(); level != hidden.rend(); ++level) EXPECT_EQ((*level)->Release(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkAbove,
                         ::testing::Values(LinkAboveCase{"oneLevelFatherCollapses", 1, LinkLeaves::FatherCollapses},
                                           LinkAboveCase{"twoLevelsFatherCollapses", 2, LinkLeaves::FatherCollapses},
                                           LinkAboveCase{"twoLevelsChildGone", 2, LinkLeaves::ChildGoneFromTheModel},
                                           LinkAboveCase{"twoLevelsRootRemoved", 2, LinkLeaves::RootRemoved}),
                         [](const ::testing::TestParamInfo<LinkAboveCase>& info) { return info.param.name; });

}  // namespace
