// The children update: matching by model identity, removals, creations, one reorder call with a
// full permutation, the collapsed recount and the display state.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>

#include "ExtTree.h"
#include "KelINavigateObject2.h"
#include "KitExpectRender.h"

namespace {

struct ChildrenCase {
  const char* name;
  std::vector<std::string> before;
  std::vector<std::string> after;
  int result;
  std::vector<std::string> reorder;  // the ReorderChildLinks calls
  int created;
  int removed;
};
void PrintTo(const ChildrenCase& c, std::ostream* os) { *os << c.name; }

class ChildrenUpdate : public ExtNodeClassFixture<ChildrenCase> {
 protected:
  void AddOptions(KelTextViewOptions& options) const override { options.journal = true; }
  // One model object per name, made on first use; the empty name stands for a null child.
  KitModelObject* Named(const std::string& name) {
    if (name.empty()) return nullptr;
    auto found = byName.find(name);
    if (found != byName.end()) return found->second.get();
    return (byName[name] = Model(name)).get();
  }
  void TearDown() override {
    byName.clear();
    ExtNodeClassFixture::TearDown();
  }
  std::map<std::string, KitModelObject_var> byName;
};

std::string Drawn(const std::vector<std::string>& children) {
  const bool none =
      std::all_of(children.begin(), children.end(), [](const std::string& child) { return child.empty(); });
  std::string text = none ? "[ ] R\n" : "[-] R\n";  // expanded and found empty: no activator
  for (const std::string& child : children)
    if (!child.empty()) text += "  [ ] " + child + "\n";
  return text;
}

TEST_P(ChildrenUpdate, KeepsTheNodesThatStayAndSendsOneFullReorder) {
  const ChildrenCase& c = TheCase();
  models.push_back(Model("R"));
  KitModelObject* root = models.back().get();
  for (const std::string& name : c.before) root->AddChild(Named(name));
  AddRoot(models.back());
  ExpectNodeClass(NodeShowing("R"));
  View().Expand(NodeShowing("R"));
  ExpectRender(View(), Drawn(c.before));
  std::map<std::string, KelBaseUnknown*> nodes;
  for (const std::string& name : c.before)
    if (!name.empty()) nodes.emplace(name, NodeShowing(name));

  root->ClearChildren();
  for (const std::string& name : c.after) root->AddChild(Named(name));
  View().ClearJournal();
  EXPECT_EQ(ExtensionOf(NodeShowing("R"))->UpdateChildren(), c.result);
  ExpectRender(View(), Drawn(c.after));
  EXPECT_EQ(JournalOf("ReorderChildLinks"), c.reorder);
  EXPECT_EQ(static_cast<int>(JournalOf("CreateGraphNode").size()), c.created);
  EXPECT_EQ(static_cast<int>(JournalOf("RemoveChildLink(").size()), c.removed);
  for (const auto& [name, node] : nodes)
    if (std::find(c.after.begin(), c.after.end(), name) != c.after.end()) {
      EXPECT_EQ(NodeShowing(name), node) << name << " kept its node";
    }
}

const ChildrenCase kChildrenCases[] = {
    ChildrenCase{"unchanged", {"a", "b", "c"}, {"a", "b", "c"}, 0, {}, 0, 0},
    ChildrenCase{"removedAtTheEnd", {"a", "b", "c"}, {"a", "b"}, 1, {}, 0, 1},
    ChildrenCase{"removedInTheMiddle", {"a", "b", "c"}, {"a", "c"}, 1, {"ReorderChildLinks(node1, 1 2)"}, 0, 1},
    ChildrenCase{"removedAtTheFront", {"a", "b", "c"}, {"b", "c"}, 1, {"ReorderChildLinks(node1, 1 2)"}, 0, 1},
    ChildrenCase{"swapped", {"a", "b"}, {"b", "a"}, 1, {"ReorderChildLinks(node1, 2 1)"}, 0, 0},
    ChildrenCase{"insertedInFront", {"a", "b"}, {"X", "a", "b"}, 1, {"ReorderChildLinks(node1, 2 3 1)"}, 1, 0},
    // An old child matched out of place before the kept ones still gets its entry.
    ChildrenCase{"movedOutOfPlace", {"a", "b", "c"}, {"Y", "b", "a"}, 1, {"ReorderChildLinks(node1, 3 2 1)"}, 1, 1},
    ChildrenCase{"newChildIsATwin", {"a", "b"}, {"a", "b", "a"}, 1, {"ReorderChildLinks(node1, 1 2 3)"}, 1, 0},
    ChildrenCase{"twinRemoved", {"a", "a", "b"}, {"a", "b"}, 1, {"ReorderChildLinks(node1, 1 2)"}, 0, 1},
    ChildrenCase{"allGone", {"a", "b"}, {}, 1, {}, 0, 2},
    // The children that stay in the model's order are matched in order up to the first
    // difference, the rest side by side; the outcome is the table's.
    ChildrenCase{"swappedAfterTheSameFirstOnes",
                 {"a", "b", "c", "d"},
                 {"a", "b", "d", "c"},
                 1,
                 {"ReorderChildLinks(node1, 1 2 4 3)"},
                 0,
                 0},
    ChildrenCase{"appendedAtTheEnd", {"a", "b"}, {"a", "b", "X"}, 1, {"ReorderChildLinks(node1, 1 2 3)"}, 1, 0},
    ChildrenCase{"twinsReordered", {"a", "b", "a"}, {"a", "a", "b"}, 1, {"ReorderChildLinks(node1, 1 3 2)"}, 0, 0},
    // A null child of the model has no place among the children.
    ChildrenCase{"nullChildSkipped", {"a", "b"}, {"a", "", "b"}, 0, {}, 0, 0},
    ChildrenCase{
        "nullChildBeforeANewOne", {"a", "b"}, {"", "a", "X", "b"}, 1, {"ReorderChildLinks(node1, 1 3 2)"}, 1, 0},
    ChildrenCase{"onlyNullChildren", {"a", "b"}, {"", ""}, 1, {}, 0, 2},
    ChildrenCase{"onlyNullChildrenBefore", {"", ""}, {"a", ""}, 1, {"ReorderChildLinks(node1, 1)"}, 1, 0}};

INSTANTIATE_TEST_SUITE_P(Cases, ChildrenUpdate,
                         ::testing::Combine(::testing::ValuesIn(kChildrenCases), ExtBothNodeClasses()),
                         ExtCaseAndNodeClassName<ChildrenCase>);

struct OtherHandleCase {
  const char* name;
  const char* through;  // per child of a, b, c: 'x' when the model now gives it through another handle
};
void PrintTo(const OtherHandleCase& c, std::ostream* os) { *os << c.name; }

class ChildrenThroughAnotherHandle : public ExtNodeClassFixture<OtherHandleCase> {
 protected:
  void AddOptions(KelTextViewOptions& options) const override { options.journal = true; }
};

// A model may give a child through another handle on the same object (here its
// KelINavigateObject2 TIE): the child is the same, and keeps its node where it stands.
TEST_P(ChildrenThroughAnotherHandle, KeepsTheNodeInPlace) {
  const OtherHandleCase& c = TheCase();
  std::vector<KitModelObject_var> children;
  for (const char* name : {"a", "b", "c"}) children.push_back(Model(name, {}, true));
  models.push_back(Model("R", {children[0], children[1], children[2]}));
  AddRoot(models.back());
  ExpectNodeClass(NodeShowing("R"));
  View().Expand(NodeShowing("R"));
  std::vector<KelBaseUnknown*> nodes;
  for (const char* name : {"a", "b", "c"}) nodes.push_back(NodeShowing(name));

  std::vector<KelINavigateObject2_var> others;
  std::vector<KelBaseUnknown*> given;
  for (std::size_t k = 0; k < children.size(); ++k) {
    if (c.through[k] != 'x') {
      given.push_back(children[k].get());
      continue;
    }
    others.emplace_back(children[k].get());
    ASSERT_TRUE(others.back());
    ASSERT_NE(static_cast<KelBaseUnknown*>(others.back().get()), static_cast<KelBaseUnknown*>(children[k].get()));
    given.push_back(others.back().get());
  }
  models.back()->SetChildren(given);
  View().ClearJournal();
  EXPECT_EQ(ExtensionOf(NodeShowing("R"))->UpdateChildren(), 0);
  ExpectRender(View(), "[-] R\n  [ ] a\n  [ ] b\n  [ ] c\n");
  EXPECT_TRUE(JournalOf("ReorderChildLinks").empty());
  EXPECT_TRUE(JournalOf("CreateGraphNode").empty());
  EXPECT_TRUE(JournalOf("RemoveChildLink(").empty());
  EXPECT_EQ(nodes, (std::vector<KelBaseUnknown*>{NodeShowing("a"), NodeShowing("b"), NodeShowing("c")}));
}

const OtherHandleCase kOtherHandleCases[] = {{"first", "x--"}, {"middle", "-x-"}, {"last", "--x"}, {"all", "xxx"}};

INSTANTIATE_TEST_SUITE_P(Cases, ChildrenThroughAnotherHandle,
                         ::testing::Combine(::testing::ValuesIn(kOtherHandleCases), ExtBothNodeClasses()),
                         ExtCaseAndNodeClassName<OtherHandleCase>);

class CollapsedRecount : public ExtTreeFixture {};

TEST_F(CollapsedRecount, ACollapsedNodeAsksWhetherItHasChildrenAndShowsItsActivatorSo) {
  models.push_back(Model("R"));
  KitModelObject* root = models.back().get();
  AddRoot(models.back());
  KelNodeExtension* node = ExtensionOf(NodeShowing("R"));
  ExpectRender(View(), "[ ] R\n");
  models.push_back(Model("a"));
  root->AddChild(models.back());
  EXPECT_EQ(node->UpdateChildren(), 1);
  ExpectRender(View(), "[+] R\n");
  root->ClearChildren();
  node->UpdateChildren();
  ExpectRender(View(), "[ ] R\n");
}

TEST_F(CollapsedRecount, AnObjectThatTellsItHasNoChildrenIsNotAskedForThem) {
  models.push_back(Model("R", {Model("a")}, true));
  KitModelObject* root = models.back().get();
  root->SetHasChildren(S_OK, 0);
  AddRoot(models.back());
  ExpectRender(View(), "[ ] R\n");  // the answer wins over the list
  EXPECT_EQ(root->GetChildrenCalls(), 0);
  root->SetHasChildren(S_OK, 1);
  root->ClearChildren();
  ExtensionOf(NodeShowing("R"))->UpdateChildren();
  ExpectRender(View(), "[+] R\n");
  root->SetHasChildren(E_NOTIMPL, 0);  // no answer: the children are counted
  ExtensionOf(NodeShowing("R"))->UpdateChildren();
  ExpectRender(View(), "[ ] R\n");
  EXPECT_EQ(root->GetChildrenCalls(), 1);
}

TEST_F(CollapsedRecount, WithTheDereferenceModeOffTheLastKnownCountDecides) {
  Controller().SetDereferenceMode(0);
  models.push_back(Model("R"));
  KitModelObject* root = models.back().get();
  AddRoot(models.back());
  ExpectRender(View(), "[+] R\n");  // never counted: keeps its activator
  EXPECT_EQ(root->GetChildrenCalls(), 0);
  View().Expand(NodeShowing("R"));  // found empty
  View().Expand(NodeShowing("R"));
  ExpectRender(View(), "[ ] R\n");
  models.push_back(Model("a"));
  root->AddChild(models.back());
  root->ResetCalls();
  ExtensionOf(NodeShowing("R"))->UpdateChildren();
  ExpectRender(View(), "[ ] R\n");
  EXPECT_EQ(root->GetChildrenCalls(), 0);
}

TEST_F(CollapsedRecount, AnUpdateThroughTheEndOfTransactionKeepsSubTreesExpansionAndSelection) {
  KitModelObject_var b = Model("b");
  models.push_back(Model("R", {Model("a", {Model("a1")}), b}));
  KitModelObject* root = models.back().get();
  AddRoot(models.back());
  View().Expand(NodeShowing("R"));
  View().Expand(NodeShowing("a"));
  View().Select(NodeShowing("a1"));
  models.push_back(Model("c"));
  root->AddChild(models.back());
  root->RemoveChild(b);
  Controller().PutInUpdateList(root);
  tree->application.EndTransaction();
  ExpectRender(View(), "[-] R\n  [-] a\n    [ ] a1 *\n  [ ] c\n");
}

// A model object that answers no main object: it has no identity to be matched by.
class AnonymousModel : public KitModelObject {
 public:
  using KitModelObject::KitModelObject;
  KelBaseUnknown* GetImpl(int level) override { return level == 0 ? nullptr : KitModelObject::GetImpl(level); }
};

class ChildrenWithoutIdentity : public ExtTreeFixture {};

// Such a child matches no node: the update makes it a new node, and ends.
TEST_F(ChildrenWithoutIdentity, GetsANewNode) {
  KelVar<AnonymousModel> anonymous = KelMake<AnonymousModel>(std::vector<std::string>{"n"});
  models.push_back(Model("R", {Model("a")}));
  AddRoot(models.back());
  View().Expand(NodeShowing("R"));
  models.back()->AddChild(anonymous.get());
  ExtensionOf(NodeShowing("R"))->UpdateChildren();
  ExpectRender(View(), "[-] R\n  [ ] a\n  [ ] n\n");
}

}  // namespace
