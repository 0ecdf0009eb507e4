// What the element extension tests share: a tree fixture over the reference view with the
// library's extensions, helpers to build model trees and reach view nodes, and a node extension
// whose hooks a test sets.
//
//   class MyTest : public ExtTreeFixture {};
//   KitModelObject_var root = Model("R", {Model("A"), Model("B")});
//   AddRoot(root);
//   View().Expand(NodeShowing("R"));
#ifndef ExtTree_H
#define ExtTree_H

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "KelContainerExtension.h"
#include "KelNodeExtension.h"
#include "KitModelObject.h"
#include "KitTreeFixture.h"

// A model object with one identification string and these children.
KitModelObject_var Model(const std::string& name, std::initializer_list<KitModelObject_var> children = {},
                         bool answersHasChildren = false);

class ExtTreeFixture : public KitTreeFixture {
 protected:
  void TearDown() override;

  KelNavigController& Controller() { return *tree->controller; }
  KelINavigContainer_var Navigation() { return KelINavigContainer_var(Container()); }
  void AddRoot(const KitModelObject_var& model) { Navigation()->AddRoot(KelBaseUnknown_var(model.get())); }
  // The first node (in creation order) of the view whose text is `text`; a test failure when none.
  KelBaseUnknown* NodeShowing(const std::string& text);
  // The node extension of a view node.
  static KelNodeExtension* ExtensionOf(KelBaseUnknown* node);
  // The calls the view journal holds that start with `prefix`.
  std::vector<std::string> JournalOf(const std::string& prefix);

  // Model objects the test keeps; released before the leak check.
  std::vector<KitModelObject_var> models;
};

// A node extension whose UpdateElem and Update run a hook the test sets; it counts UpdateElem calls
// per model object name. Bound to the node class "ExtHookTreeNode".
class ExtHookNode : public KelNodeExtension {
  KEL_DECLARE_CLASS(ExtHookNode)
 public:
  static KelBaseUnknown* CreateItself() { return new ExtHookNode; }
  static void Bind();
  // Makes the tree's nodes ExtHookNodes.
  static void Use(KelTextViewOptions& options);
  // Takes the hooks out and forgets the calls seen.
  static void Clear();
  void UpdateElem(KelNavigInstance* instance) override;
  void Update() override;
  void Dereference(int levels) override;

  static std::function<void(ExtHookNode&)> onUpdateElem;
  static std::function<void(ExtHookNode&)> onUpdate;
  static std::vector<int> dereferenceLevels;        // the levels of each Dereference call
  static std::vector<std::string> updateElemCalls;  // the node's text at each call
};

// A tree whose nodes are ExtHookNodes; `updates` lists the first text string of each node update,
// in order. Derived fixtures add their view options in AddOptions.
class ExtHookTreeFixture : public ExtTreeFixture {
 protected:
  KelTextViewOptions ViewOptions() const final;
  virtual void AddOptions(KelTextViewOptions&) const {}
  void SetUp() override;
  void TearDown() override;
  int CallsOn(const std::string& text) const;  // UpdateElem calls on the node showing `text`

  std::vector<std::string> updates;
};

// The node classes a table of node operations runs on: the library's own node extension, and
// ExtHookNode, whose overrides take each operation off the library node's own way.
enum class ExtNodeClass { Library, Hooks };
inline void PrintTo(ExtNodeClass nodeClass, std::ostream* os) {
  *os << (nodeClass == ExtNodeClass::Hooks ? "hook node" : "library node");
}

// A fixture for a table of cases that must hold whichever node class makes the tree: its
// parameter is a case and a node class. Derived fixtures add their view options in AddOptions.
//
//   class MyTable : public ExtNodeClassFixture<MyCase> {};
//   INSTANTIATE_TEST_SUITE_P(Cases, MyTable, ::testing::Combine(::testing::Values(...), ExtBothNodeClasses()),
//                            ExtCaseAndNodeClassName<MyCase>);
template <class Case>
class ExtNodeClassFixture : public ExtTreeFixture,
                            public ::testing::WithParamInterface<std::tuple<Case, ExtNodeClass>> {
 protected:
  const Case& TheCase() const { return std::get<0>(this->GetParam()); }
  // That the view node is made of the node class of the parameter.
  void ExpectNodeClass(KelBaseUnknown* node) {
    const bool hooks = std::get<1>(this->GetParam()) == ExtNodeClass::Hooks;
    EXPECT_EQ(dynamic_cast<ExtHookNode*>(ExtensionOf(node)) != nullptr, hooks);
  }
  KelTextViewOptions ViewOptions() const final {
    KelTextViewOptions options;
    AddOptions(options);
    if (std::get<1>(this->GetParam()) == ExtNodeClass::Hooks) ExtHookNode::Use(options);
    return options;
  }
  virtual void AddOptions(KelTextViewOptions&) const {}
  void TearDown() override {
    ExtHookNode::Clear();
    ExtTreeFixture::TearDown();
  }
};

inline auto ExtBothNodeClasses() { return ::testing::Values(ExtNodeClass::Library, ExtNodeClass::Hooks); }

// The test name of a case (its `name`) on a node class.
template <class Case>
std::string ExtCaseAndNodeClassName(const ::testing::TestParamInfo<std::tuple<Case, ExtNodeClass>>& info) {
  const bool hooks = std::get<1>(info.param) == ExtNodeClass::Hooks;
  return std::string(std::get<0>(info.param).name) + (hooks ? "_hookNode" : "_libraryNode");
}

// A container built on the library's that reaches the walk's steps, as a derived container may.
class ExtWalkContainer : public KelContainerExtension {
  KEL_DECLARE_CLASS(ExtWalkContainer)
 public:
  static KelBaseUnknown* CreateItself() { return new ExtWalkContainer; }
  using KelContainerExtension::UpdateIfNotDone;
};

#endif
