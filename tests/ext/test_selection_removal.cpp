// Node and link selection, node removal and the accessors' answers when detached.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "ExtTree.h"
#include "KelArxTransaction.h"
#include "KelCallbackManager.h"
#include "KelDictionary.h"
#include "KelErrorReport.h"
#include "KelIGraphLink.h"
#include "KelINavigModify.h"
#include "KelLinkExtension.h"
#include "KelNavigAdaptor.h"
#include "KelNavigControllerPrivateData.h"
#include "KelNavigInstance.h"
#include "KitExpectRender.h"

namespace {

// A component of its own, outside any view: its main object is an adaptor with one of the
// library's element extensions, and its view node is whatever `viewObject` points to (none while
// null).
KelIGraphNode* viewObject = nullptr;

// Makes an adaptor class under the given name, ties the extension class to that same name, and
// binds KelIGraphNode to it. The name is the only link between the class and its extension, so
// both registrations must use the same one.
KelMetaClass* LoneClass(const char* name, KelMetaClass* extension) {
  KelMetaClass* made = RetrieveMetaObject(name, KelTypeOfClass_Implementation, KelNavigAdaptor::MetaObject(), "KelNull",
                                          "ArborixExtTests", 0);
  KelFillDictionary::RegisterExtension(name, extension);
  // The lambda reads `viewObject` at each call and ignores the object it is asked about. A test
  // can therefore change the view node of a lone object by assigning the pointer, with no new
  // registration. The pointer holds no reference, so the node must be kept alive elsewhere, here
  // by the view.
  KelFillDictionary::Register(
      made, KelIGraphNode::MetaObject(), [](KelBaseUnknown*) -> KelBaseUnknown* { return viewObject; }, nullptr,
      KelBinding_Self);
  return made;
}

KelBaseUnknown_var MakeLoneNode() {
  // The static makes and registers the class on the first call only; later tests in the same run
  // reuse it and get just a new adaptor.
  static KelMetaClass* const nodeClass = LoneClass("ExtLoneTreeNode", KelNodeExtension::MetaObject());
  return KelMake<KelNavigAdaptor>(nodeClass);
}

// A link of a view that draws links as nodes: the link answers KelIGraphNode too.
KelBaseUnknown_var MakeLoneLink() {
  static KelMetaClass* const linkClass = LoneClass("ExtNodeLikeTreeLink", KelLinkExtension::MetaObject());
  return KelMake<KelNavigAdaptor>(linkClass);
}

// Turns the view's journal on, which the selection test reads back; the dying-node and link
// fixtures below build on it too.
class NodeSelection : public ExtTreeFixture {
 protected:
  KelTextViewOptions ViewOptions() const override {
    KelTextViewOptions options;
    options.journal = true;
    return options;
  }
};

TEST_F(NodeSelection, TheViewsSelectEventsSelectTheNodeWithTheirModes) {
  models.push_back(Model("R", {Model("A"), Model("B")}));
  AddRoot(models.back());
  View().Expand(NodeShowing("R"));
  // Drops what the expansion wrote, so that the entries read below come from the two events alone.
  View().ClearJournal();
  View().Select(NodeShowing("A"));
  View().ExtendSelect(NodeShowing("B"));
  // A, made after the root, is node2 and gets mode 2 from the plain event; B is node3 and gets
  // mode 1 from the extending one. The render then shows both starred, so mode 1 left A selected.
  EXPECT_EQ(JournalOf("Select("), (std::vector<std::string>{"Select(node2, 2)", "Select(node3, 1)"}));
  ExpectRender(View(), "[-] R\n  [ ] A *\n  [ ] B *\n");
  EXPECT_EQ(ExtensionOf(NodeShowing("A"))->IsSelected(), 1);
  View().ClearJournal();
  View().Methods(NodeShowing("A"));  // changes nothing
  EXPECT_TRUE(View().Journal().empty());
}

// Marking the object null does not by itself touch the tree here: the object is also put in the
// update list, and the end of transaction works that list off. The local `a` keeps the object
// alive after its node is gone, so that the controller can still be asked about it.
TEST_F(NodeSelection, ADeadModelObjectLosesItsNodesAtTheEndOfTransaction) {
  KitModelObject_var a = Model("A");
  models.push_back(Model("R", {a, Model("B")}));
  AddRoot(models.back());
  View().Expand(NodeShowing("R"));
  a->MarkNull();
  Controller().PutInUpdateList(a);
  tree->application.EndTransaction();
  ExpectRender(View(), "[-] R\n  [ ] B\n");
  std::unique_ptr<KelListValKelBaseUnknown_var> elements(
      Controller().GetAssociatedElements(KelBaseUnknown_var(a.get())));
  // The controller may answer no list or an empty one; both mean that no element shows the object.
  // The caller owns the list, hence the unique_ptr.
  EXPECT_TRUE(!elements || elements->Size() == 0);
}

TEST_F(NodeSelection, RemoveIgnoresItsArgumentAndARemovedNodeAnswersNoController) {
  models.push_back(Model("R", {Model("A"), Model("B")}));
  AddRoot(models.back());
  View().Expand(NodeShowing("R"));
  // This reference keeps the node alive once the view has let it go. Without it, `removed` could
  // dangle when its answers are checked after the removal.
  const KelBaseUnknown_var kept(NodeShowing("A"));
  KelNodeExtension* removed = ExtensionOf(kept.get());
  removed->Remove(0);
  ExtensionOf(NodeShowing("B"))->Remove(1);
  ExpectRender(View(), "[-] R\n");
  // Out of its view the node has no father container, hence no controller, and says so without error.
  EXPECT_EQ(removed->GetFatherContainer(), nullptr);
  EXPECT_EQ(removed->GetController(), nullptr);
  EXPECT_EQ(removed->UpdateChildren(), 0);
}

TEST(NodeTearDown, AViewDestroyedBeforeItsControllerLeavesNothingBehind) {
  {
    // Declared first, so destroyed last: the view, the controller and the model objects all go
    // while the application still exists.
    KelApplication application;
    auto view = std::make_unique<KelTextView>();
    auto controller = KelMake<KelNavigController>(KelINavigContainer_var(view->GetContainer()), nullptr);
    // Depth -1 opens the whole tree when the root is added, which gives the four nodes counted
    // below: R, A, A1 and B.
    controller->SetDepth(-1);
    KitModelObject_var root = Model("R", {Model("A", {Model("A1")}), Model("B")});
    KelINavigContainer_var(view->GetContainer())->AddRoot(KelBaseUnknown_var(root.get()));
    EXPECT_EQ(view->NodeCount(), 4);
    view.reset();  // its nodes leave, the controller lets their instances go, the nodes die
    const std::unique_ptr<KelListValKelBaseUnknown_var> left(
        controller->GetAssociatedElements(KelBaseUnknown_var(root.get())));
    EXPECT_TRUE(!left || left->Size() == 0);
    controller = nullptr;
  }
  // Checked outside the block, because `root`, `left` and the application live until its closing
  // brace and would otherwise count as still alive.
  EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
}

// R{A{A1}, B} with R and A expanded in fast mode, A's model object in the controller's fast
// look-up set; a lone node whose view object is A's node in the tree can then die over an instance.
class DyingNodeOverExpandedA : public NodeSelection {
 protected:
  void SetUp() override {
    NodeSelection::SetUp();
    a = Model("A", {Model("A1")});
    models.push_back(Model("R", {a, Model("B")}));
    AddRoot(models.back());
    // The transaction has to start before the two expansions: they are what puts A's model object
    // in the fast look-up set, as the last check of this method makes sure.
    transaction = std::make_unique<KelArxTransaction>(KelINavigElement_var(NodeShowing("R")).get());
    transaction->Start();
    View().Expand(NodeShowing("R"));
    View().Expand(NodeShowing("A"));
    data = Controller().GetPvtData();
    ASSERT_NE(data, nullptr);
    // Both tests read this same value after the lone node has died. Were it not 1 at the start, a
    // later 0 would prove nothing.
    ASSERT_EQ(data->IsNodeExpandedFast(a->GetImpl(0)), 1);
  }
  // The transaction and the reference to A's model object go before the base class takes the tree
  // down, since a reference still held then would keep the object alive past the tree.
  void TearDown() override {
    transaction.reset();
    a = KitModelObject_var();
    NodeSelection::TearDown();
  }
  // Makes a lone node, gives it the instance and lets it die at the end of the inner block.
  // `viewObject` is cleared only after that block, because the dying node must still find A's view
  // node; clearing it at all keeps later tests from seeing a stale pointer.
  void DestroyLoneNodeOver(KelNavigInstance* instance) {
    viewObject = KelIGraphNode_var(NodeShowing("A")).get();
    {
      const KelBaseUnknown_var lone = MakeLoneNode();
      KelINavigNodeCtrl_var(lone.get())->PutAssociatedInstance(instance);
    }
    viewObject = nullptr;
  }

  KitModelObject_var a;
  std::unique_ptr<KelArxTransaction> transaction;
  KelNavigControllerPrivateData* data = nullptr;
};

TEST_F(DyingNodeOverExpandedA, WhileItsInstanceIsRegisteredItTakesItsModelObjectOutOfTheFastLookupSet) {
  // The instance is the one A's real node holds, so the controller knows it. The death of the lone
  // node is then enough to take the object out of the set, although A's own node is still in the
  // view.
  DestroyLoneNodeOver(ExtensionOf(NodeShowing("A"))->GetAssociatedInstance());
  EXPECT_EQ(data->IsNodeExpandedFast(a->GetImpl(0)), 0);
  EXPECT_EQ(Controller().GetNbExpandedNodes(), 2);  // the paths stay remembered
}

TEST_F(DyingNodeOverExpandedA, OverAnInstanceNoControllerRegistersItLeavesTheFastLookupSetAlone) {
  // Built by hand on the same model object and never handed to the controller, so only the
  // instance differs from the test above. The test owns this reference and releases it after the
  // lone node is gone.
  auto* unregistered = new KelNavigInstance(KelBaseUnknown_var(a.get()), nullptr);
  DestroyLoneNodeOver(unregistered);
  unregistered->Release();
  EXPECT_EQ(data->IsNodeExpandedFast(a->GetImpl(0)), 1);
  EXPECT_EQ(Controller().GetNbExpandedNodes(), 2);
}

// Relies on `viewObject` being null, as the tests that set it leave it. The node then has no
// KelIGraphNode to remove, and the call throws instead of returning quietly.
TEST(NodeWithoutViewObject, RemoveRaisesTheNullHandleError) {
  {
    KelApplication application;
    const KelBaseUnknown_var lone = MakeLoneNode();
    const KelINavigElement_var element(lone.get());
    ASSERT_TRUE(element);
    EXPECT_THROW(element->Remove(0), KelNullHandleError);
  }
  EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
}

TEST_F(NodeSelection, GetControllerGivesBackTheContainerReferenceItTook) {
  models.push_back(Model("R"));
  AddRoot(models.back());
  KelBaseUnknown* container = Container();
  container->AddRef();
  // Release returns the count that remains, so an AddRef and Release pair reads the count without
  // changing it. A reference leaked by GetController would make the second reading one higher.
  const ULONG before = container->Release();
  EXPECT_EQ(ExtensionOf(NodeShowing("R"))->GetController(), tree->controller.get());
  container->AddRef();
  EXPECT_EQ(container->Release(), before);
}

TEST(NodeExtensionDetached, AnswersNothingAndCountsSelections) {
  {
    // Adopt takes over the reference CreateItself returns without adding another; an extra one
    // would show up in the live-object check at the end.
    KelVar<KelNodeExtension> node =
        KelVar<KelNodeExtension>::Adopt(static_cast<KelNodeExtension*>(KelNodeExtension::CreateItself()));
    EXPECT_EQ(node->GetMarked(), -1);
    EXPECT_EQ(node->GetAssociatedInstance(), nullptr);
    EXPECT_EQ(node->GetController(), nullptr);
    EXPECT_EQ(node->GetFatherContainer(), nullptr);
    EXPECT_EQ(node->IsSelected(), 0);
    EXPECT_EQ(node->UpdateText(), 0);
    EXPECT_EQ(node->UpdateIcon(), 0);
    EXPECT_EQ(node->UpdateChildren(), 0);
    KelUnicodeString help("kept");
    EXPECT_EQ(node->ModifyShortHelp(help), S_OK);
    EXPECT_EQ(help, "kept");
    // The order of the calls matters and is guaranteed: the elements of a braced list are
    // evaluated from left to right.
    const std::vector<int> added = {node->AddRefForSelect(), node->AddRefForSelect(), node->AddRefForSelect()};
    // The answers fit a count that starts again at 1 after 2. The fourth call below then brings it
    // back to 2, and the three releases give 1, 0 and again 0, so it does not go below zero.
    EXPECT_EQ(added, (std::vector<int>{1, 2, 1}));
    node->AddRefForSelect();
    const std::vector<int> released = {node->ReleaseForSelect(), node->ReleaseForSelect(), node->ReleaseForSelect()};
    EXPECT_EQ(released, (std::vector<int>{1, 0, 0}));
  }
  EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
}

// One operation on a link extension that belongs to no object, with the check it must fail.
// `expression` and `line` are compared exactly with the report, so a row has to change whenever
// its check moves or is reworded.
struct LinkReportCase {
  const char* name;
  std::function<void(KelLinkExtension&)> call;
  const char* expression;
  int line;
};
// GoogleTest finds this by overload and prints the case's name instead of the bytes of the struct.
void PrintTo(const LinkReportCase& c, std::ostream* os) { *os << c.name; }

class LinkExtensionDetached : public ::testing::TestWithParam<LinkReportCase> {};

TEST_P(LinkExtensionDetached, ReportsItsFailedCheckAndDoesNothing) {
  std::vector<KelReport> reports;
  {
    KelVar<KelLinkExtension> link =
        KelVar<KelLinkExtension>::Adopt(static_cast<KelLinkExtension*>(KelLinkExtension::CreateItself()));
    // Declared after `link`, so it starts listening once the link is made and stops before the
    // link is destroyed. Only reports from the call itself are counted.
    KelReportListenerScope watch([&](const KelReport& report) { reports.push_back(report); });
    GetParam().call(*link);
  }
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].kind, KelReport::CheckFailure);
  EXPECT_EQ(reports[0].text, GetParam().expression);
  EXPECT_EQ(reports[0].source, "KelArxExt.m/src/KelLinkExtension");
  EXPECT_EQ(reports[0].line, GetParam().line);
}

// Three of the calls also check the answer given after the failed check: null for the container,
// -1 for the mark and 0 for the selection. The names become part of the test names, so they must
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Operations, LinkExtensionDetached,
    ::testing::Values(
        LinkReportCase{"Update", [](KelLinkExtension& l) { l.Update(); }, "GetImpl()", 41},
        LinkReportCase{"GetFatherContainer", [](KelLinkExtension& l) { EXPECT_EQ(l.GetFatherContainer(), nullptr); },
                       "GetImpl()", 65},
        LinkReportCase{"ProcessAfterSelect", [](KelLinkExtension& l) { l.ProcessAfterSelect(); }, "GetImpl()", 107},
        LinkReportCase{"ProcessAfterExtSelect", [](KelLinkExtension& l) { l.ProcessAfterExtSelect(); }, "GetImpl()",
                       146},
        LinkReportCase{"SetMarked", [](KelLinkExtension& l) { l.SetMarked(1); }, "adapter", 199},
        LinkReportCase{"GetMarked", [](KelLinkExtension& l) { EXPECT_EQ(l.GetMarked(), -1); }, "adapter", 209},
        LinkReportCase{"Select", [](KelLinkExtension& l) { l.Select(1); }, "GetImpl()", 222},
        LinkReportCase{"IsSelected", [](KelLinkExtension& l) { EXPECT_EQ(l.IsSelected(), 0); }, "GetImpl()", 241}),
    [](const ::testing::TestParamInfo<LinkReportCase>& info) { return info.param.name; });

class LinkSelection : public NodeSelection {};

TEST_F(LinkSelection, ALinkSelectsThroughItsViewLinkAndHasNoContainerOfItsOwn) {
  models.push_back(Model("R", {Model("A")}));
  AddRoot(models.back());
  View().Expand(NodeShowing("R"));
  KelBaseUnknown* link = View().Links().at(0);
  KelINavigElement_var element(link);
  ASSERT_TRUE(element);
  EXPECT_EQ(element->GetAssociatedInstance(), nullptr);
  EXPECT_EQ(element->GetController(), nullptr);  // a link answers no KelIGraphNode: no father container
  const int linkSelects = View().OnLinkSelectCount();
  View().Select(link);
  // The view's event finds no container to tell, so the count stays put. Selecting through
  // KelINavigModify below does reach the link, as IsSelected shows.
  EXPECT_EQ(View().OnLinkSelectCount(), linkSelects);
  KelINavigModify_var modify(link);
  modify->Select(1);
  EXPECT_EQ(modify->IsSelected(), 1);
  KelUnicodeString help("kept");
  // A link refuses with E_FAIL where a detached node answers S_OK; the text is left as it was in
  // both cases.
  EXPECT_EQ(modify->ModifyShortHelp(help), E_FAIL);
  EXPECT_EQ(help, "kept");
  element->SetMarked(3);
  EXPECT_EQ(element->GetMarked(), 3);
}

// The controller hears the events of every link node creation makes.
TEST_F(LinkSelection, NodeCreationSubscribesTheControllerToEachNewLink) {
  models.push_back(Model("R", {Model("A"), Model("B")}));
  AddRoot(models.back());
  View().Expand(NodeShowing("R"));
  // One link per child of R. Without this check the loop below would pass on an empty list.
  ASSERT_EQ(View().Links().size(), 2u);
  for (KelBaseUnknown* link : View().Links()) EXPECT_GT(KelCallbackManager::Get().CountCallbacks(link), 0);
}

// A link that is also a node of the view reaches that node's container and controller, and its
// selection selects the node; only a plain selection tells the container.
TEST_F(LinkSelection, ALinkThatIsAlsoANodeReachesItsContainerAndSelectsTheNode) {
  models.push_back(Model("R", {Model("A"), Model("B")}));
  AddRoot(models.back());
  View().Expand(NodeShowing("R"));
  const int linkSelects = View().OnLinkSelectCount();
  for (const char* shown : {"A", "B"}) {
    viewObject = KelIGraphNode_var(NodeShowing(shown)).get();
    const KelBaseUnknown_var lone = MakeLoneLink();
    const KelINavigElement_var element(lone.get());
    ASSERT_TRUE(element);
    // GetFatherContainer hands its caller a reference, which Adopt takes over and releases after
    // the comparison. GetController's answer is compared as a plain pointer.
    EXPECT_EQ(KelINavigContainer_var::Adopt(element->GetFatherContainer()), Navigation());
    EXPECT_EQ(element->GetController(), tree->controller.get());
    if (std::string(shown) == "A")
      element->ProcessAfterSelect();
    else
      element->ProcessAfterExtSelect();
  }
  viewObject = nullptr;
  ExpectRender(View(), "[-] R\n  [ ] A *\n  [ ] B *\n");
  // Two selections but one more notice: A went through ProcessAfterSelect, which tells the
  // container, and B through ProcessAfterExtSelect, which does not.
  EXPECT_EQ(View().OnLinkSelectCount(), linkSelects + 1);
}

// A link has no instance: its removal from the view is sorted and handled without making its
// extension only to learn that.
TEST_F(LinkSelection, ARemovedLinkLeavesTheControllerWithoutGrowingAnExtension) {
  KitModelObject_var a = Model("A");
  models.push_back(Model("R", {a, Model("B")}));
  AddRoot(models.back());
  View().Expand(NodeShowing("R"));
  ASSERT_EQ(View().Links().size(), 2u);
  // Makes the later comparison meaningful: were the controller not subscribed to the link, no
  // extension would be made simply because the removal was never heard.
  ASSERT_EQ(KelCallbackManager::Get().CountCallbacks(View().Links().at(0)), 1);  // the removal reaches the controller
  // Counts the extensions ever made, not those alive, so one made and destroyed during the removal
  // would still be noticed.
  const long linkExtensionsMade = KelLinkExtension::MetaObject()->GetCreatedCount();
  Navigation()->RemoveRoot(KelBaseUnknown_var(models.back().get()));
  EXPECT_EQ(KelLinkExtension::MetaObject()->GetCreatedCount(), linkExtensionsMade);
  std::unique_ptr<KelListValKelBaseUnknown_var> shown(Controller().GetAssociatedElements(KelBaseUnknown_var(a.get())));
  EXPECT_TRUE(!shown || shown->Size() == 0);
  ExpectRender(View(), "");
}

}  // namespace
