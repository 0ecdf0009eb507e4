/*
 * Builds small model trees and lets tests find the view's nodes by the text they show. Hook nodes,
 * chosen through the view options, log their UpdateElem and Dereference calls and run a test's
 * code inside updates. Their hooks and logs are static, so all hook nodes share them and the
 * fixture must clear them after each test.
 */
#include "ExtTree.h"

#include <algorithm>
#include <mutex>

#include "KelDictionary.h"
#include "KelIGraphNode.h"
#include "KelINavigElement.h"

KitModelObject_var Model(const std::string& name, std::initializer_list<KitModelObject_var> children,
                         bool answersHasChildren) {
  KitModelObject_var model = KitModelObject::New({name}, answersHasChildren);
  for (const KitModelObject_var& child : children) model->AddChild(child.get());
  return model;
}

void ExtTreeFixture::TearDown() {
  models.clear();
  KitTreeFixture::TearDown();
}

// Joins a node's text pieces with single spaces, so "A" and "B" match "A B", and returns the first
// exact match.
KelBaseUnknown* ExtTreeFixture::NodeShowing(const std::string& text) {
  for (KelBaseUnknown* node : View().Nodes()) {
    KelIGraphNode_var graph(node);
    std::string shown;
    for (const KelUnicodeString& each : graph->GetText()) shown += (shown.empty() ? "" : " ") + each.Str();
    if (shown == text) return node;
  }
  // This failure does not stop the test, so the caller goes on with a null node.
  ADD_FAILURE() << "no node shows " << text;
  return nullptr;
}

KelNodeExtension* ExtTreeFixture::ExtensionOf(KelBaseUnknown* node) {
  const KelINavigElement_var element(node);
  // Null also when the implementation is not a KelNodeExtension.
  return element ? dynamic_cast<KelNodeExtension*>(element->GetImpl(1)) : nullptr;
}

std::vector<std::string> ExtTreeFixture::JournalOf(const std::string& prefix) {
  std::vector<std::string> calls;
  for (const std::string& call : View().Journal())
    if (call.rfind(prefix, 0) == 0) calls.push_back(call);
  return calls;
}

KEL_IMPLEMENT_CLASS(ExtHookNode, KelNodeExtension, KelTypeOfClass_DataExtension, "KelNull", "ArborixExtTests")

std::function<void(ExtHookNode&)> ExtHookNode::onUpdateElem;
std::function<void(ExtHookNode&)> ExtHookNode::onUpdate;
std::vector<std::string> ExtHookNode::updateElemCalls;
std::vector<int> ExtHookNode::dereferenceLevels;

void ExtHookNode::Bind() {
  static std::once_flag bound;
  // Registration happens once per process, however many fixtures ask for it; the name must equal
  // the one Use puts in the options.
  std::call_once(bound, [] { KelFillDictionary::RegisterExtension("ExtHookTreeNode", MetaObject()); });
}

void ExtHookNode::Use(KelTextViewOptions& options) {
  Bind();
  options.nodeClass = "ExtHookTreeNode";
}

void ExtHookNode::Clear() {
  onUpdateElem = nullptr;
  onUpdate = nullptr;
  updateElemCalls.clear();
  dereferenceLevels.clear();
}

void ExtHookNode::UpdateElem(KelNavigInstance*) {
  const KelIGraphNode_var node(this);
  std::string shown;
  if (node)
    for (const KelUnicodeString& each : node->GetText()) shown += (shown.empty() ? "" : " ") + each.Str();
  // Logged before the hook runs, so the hook already finds its own call in the list.
  updateElemCalls.push_back(shown);
  if (onUpdateElem) onUpdateElem(*this);
}

void ExtHookNode::Update() {
  if (onUpdate) onUpdate(*this);
  KelNodeExtension::Update();
}

void ExtHookNode::Dereference(int levels) {
  dereferenceLevels.push_back(levels);
  KelNodeExtension::Dereference(levels);
}

KEL_IMPLEMENT_CLASS(ExtWalkContainer, KelContainerExtension, KelTypeOfClass_DataExtension, "KelNull", "ArborixExtTests")

KelTextViewOptions ExtHookTreeFixture::ViewOptions() const {
  KelTextViewOptions options;
  ExtHookNode::Use(options);
  AddOptions(options);
  return options;
}

void ExtHookTreeFixture::SetUp() {
  ExtTreeFixture::SetUp();
  // A test that assigns onUpdate itself replaces this recording, and updates then stays unfilled.
  ExtHookNode::onUpdate = [this](ExtHookNode& node) {
    KelIGraphNode_var graph(&node);
    // Text pieces count from 1; a node without text is recorded as an empty string.
    updates.push_back(graph->GetText().Size() ? graph->GetText()[1].Str() : "");
  };
}

void ExtHookTreeFixture::TearDown() {
  // The onUpdate hook captures this fixture, so it must be dropped before the fixture goes away.
  ExtHookNode::Clear();
  ExtTreeFixture::TearDown();
}

int ExtHookTreeFixture::CallsOn(const std::string& text) const {
  // Counts whole-text matches: "A" does not count calls on "A1".
  return static_cast<int>(std::count(ExtHookNode::updateElemCalls.begin(), ExtHookNode::updateElemCalls.end(), text));
}
