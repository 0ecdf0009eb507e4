// Nodes, links and the container as components: what they answer, their state, the user's
// actions and the snapshot of roots.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "HandTree.h"
#include "KelDictionary.h"
#include "KelErrorReport.h"
#include "KelIGraphNodeInit.h"
#include "KelINavigElement.h"
#include "KelINavigElementEvents.h"
#include "KelNavigAdaptor.h"
#include "KelTextView.h"
#include "KelTextViewGraphContainer.h"
#include "KelTextViewGraphNode.h"
#include "KelTextViewNotifications.h"
#include "KitExpectRender.h"
#include "KitTreeFixture.h"
#include "ViewTestElement.h"
#include "ViewTestWatcher.h"

// Checks the view's nodes, links and container by building small trees through the library's
// interfaces and comparing what those answer with what View() holds. HandTree makes, links and
// adds the nodes; the fixture supplies the view, and derived fixtures change its options, binding
// their extension classes once before the first view exists. Refused calls are observed by a
// report listener whose scope surrounds them, and the tree is then read to show it did not change.
// User actions go the other way: they are called on the view and observed by a watcher on the
// element.
class ViewElementTest : public KitTreeFixture {};

TEST_F(ViewElementTest, ComponentsStandForTheirClassesAndAnswerTheirInterfaces) {
  HandTree hand(Container());
  KelIGraphNode_var root = hand.Root("r");
  KelIGraphNode_var child = hand.Child(root, "c");
  KelIGraphLink_var link = HandTree::ChildLink(root, 1);

  EXPECT_STREQ(Container()->IsA(), "KelTextViewContainer");
  EXPECT_TRUE(Container()->IsAKindOf("KelNavigAdaptor"));
  EXPECT_STREQ(root->GetImpl(0)->IsA(), "KelTextViewNode");
  EXPECT_STREQ(link->GetImpl(0)->IsA(), "KelTextViewLink");
  EXPECT_TRUE(KelINavigElementEvents_var(root.get()));
  EXPECT_TRUE(KelINavigElementEvents_var(link.get()));
  // The conversion is a query, so an empty variable means the interface is not answered; this
  // fixture leaves nodesAnswerInit at its default.
  EXPECT_FALSE(KelIGraphNodeInit_var(root.get()));

  // Adopt takes over the reference the getter returns, where constructing the variable from a raw
  // pointer would add a second one and leak the first.
  auto container = KelIGraphContainer_var::Adopt(child->GetGraphContainer());
  EXPECT_TRUE(container->IsEqual(Container()));
  EXPECT_TRUE(KelIGraphFactory_var(container.get()));
  EXPECT_TRUE(KelIGraphContainer_var::Adopt(hand.factory->GetFactoryContainer())->IsEqual(Container()));
  // Only nodes are counted: the root and its child make 2, and the link between them adds nothing.
  EXPECT_EQ(hand.factory->GetNbCreatedNodes(), 2);

  EXPECT_TRUE(KelBaseUnknown_var::Adopt(link->GetFatherNode())->IsEqual(root));
  EXPECT_TRUE(KelBaseUnknown_var::Adopt(link->GetChildNode())->IsEqual(child));
  EXPECT_TRUE(KelIGraphLink_var::Adopt(child->GetFatherLink(1)) == link);
  // Links are numbered from 1 and each side has exactly one here, so 0, 2 and -1 all lie outside
  // the range and must give null.
  for (int bad : {0, 2, -1}) {
    EXPECT_EQ(KelIGraphLink_var::Adopt(child->GetFatherLink(bad)), nullptr) << bad;
    EXPECT_EQ(KelIGraphLink_var::Adopt(root->GetChildLink(bad)), nullptr) << bad;
  }
  // The view lists main components in creation order, so the expected pointers come from
  // GetImpl(0) and not from the interface variables.
  EXPECT_EQ(View().Nodes(), (std::vector<KelBaseUnknown*>{root->GetImpl(0), child->GetImpl(0)}));
  EXPECT_EQ(View().Node(2), child->GetImpl(0));
  EXPECT_EQ(View().Link(1), link->GetImpl(0));
  // Nodes and links are numbered separately: the child is node 2, while the link is number 1
  // although two nodes exist.
  EXPECT_EQ(View().NumberOf(link), 1u);
}

// A maker takes the answer from its place in the block once it has learnt it: each component it
// makes answers as a query would, with the reference a query gives, and goes when both are let go.
TEST_F(ViewElementTest, AMakerAnswersAsTheQueryWouldWithItsReference) {
  HandTree hand(Container());
  KelIGraphNode_var root = hand.Root("r");
  KelNavigBlockMaker maker(root->GetImpl(0)->GetMetaObject(), IID_KelIGraphNode);
  // Several rounds are needed, because the first answer may be found by a query while later ones
  // come from the place learnt.
  for (int made = 1; made <= 3; ++made) {
    KelBaseUnknown* answer = nullptr;
    KelBaseUnknown* main = maker.Make(answer);
    ASSERT_NE(answer, nullptr) << made;
    auto queried = KelBaseUnknown_var::Adopt(KelQueryInterface(main, IID_KelIGraphNode));
    EXPECT_EQ(answer, queried.get()) << made;
    EXPECT_EQ(answer->GetImpl(0), main) << made;
    EXPECT_NE(dynamic_cast<KelTextViewGraphNode*>(answer), nullptr) << made;
    // The query's reference has to go before the counting starts, otherwise it would keep the
    // component alive through both releases below.
    queried = nullptr;
    const long live = KelNavigAdaptor::MetaObject()->GetAliveCount();
    // The answer is released first and main second: the alive count stays at live after the one
    // and falls to live - 1 after the other, so a missing or an extra reference shows up at once.
    answer->Release();
    EXPECT_EQ(KelNavigAdaptor::MetaObject()->GetAliveCount(), live) << made;  // the maker's own reference holds it
    main->Release();
    EXPECT_EQ(KelNavigAdaptor::MetaObject()->GetAliveCount(), live - 1) << made;
  }
}

TEST_F(ViewElementTest, LevelsAndShownFollowTheFathers) {
  HandTree hand(Container());
  KelIGraphNode_var root = hand.Root("r");
  // The 0 is the display state, so the middle node starts collapsed and its leaf is hidden until
  // the state changes below.
  KelIGraphNode_var middle = hand.Child(root, "m", 0);
  KelIGraphNode_var leaf = hand.Child(middle, "l");
  EXPECT_EQ(root->IsRoot(), 1);
  EXPECT_EQ(middle->IsRoot(), 0);
  EXPECT_EQ(leaf->GetLevel(), 2);
  // A root that also hangs below another root stays at the top.
  KelIGraphNode_var top = hand.Root("t");
  // The root now has a father link, yet its level stays 0; the leaf therefore stays at 0 + 2 and
  // does not move to 3.
  ASSERT_TRUE(hand.Link(top, root));
  EXPECT_EQ(root->GetLevel(), 0);
  EXPECT_EQ(leaf->GetLevel(), 2);
  // Being shown depends on the fathers' expansion: the middle node hangs below an expanded root,
  // the leaf below a collapsed node.
  EXPECT_EQ(middle->IsShown(), 1);
  EXPECT_EQ(leaf->IsShown(), 0);
  // The two bits act independently: Expanded brings the leaf into view, while ActivatorHidden only
  // takes away the middle node's own activator.
  middle->SetDisplayState(KelIGraphNode::Expanded | KelIGraphNode::ActivatorHidden);
  EXPECT_EQ(leaf->IsShown(), 1);
  EXPECT_EQ(middle->IsActivatorShown(), 0);
  EXPECT_EQ(middle->IsExpanded(), 1);
}

TEST_F(ViewElementTest, TextIsCopiedAndTheOtherSettingsAreKept) {
  HandTree hand(Container());
  KelIGraphNode_var node = hand.Root("r");
  KelListValKelUnicodeString words = HandTree::Words("one two");
  node->SetText(&words);
  // The caller's list grows to three words after the call, and the node must still answer the two
  // it was given.
  words.Append(KelUnicodeString("three"));
  EXPECT_EQ(node->GetText(), HandTree::Words("one two"));
  // A null list is accepted and clears the text, which then reads as a list of size 0.
  node->SetText(nullptr);
  EXPECT_EQ(node->GetText().Size(), 0);

  // Assigning to the string afterwards overwrites or replaces the buffer behind c_str(), so a node
  // that had kept only the pointer could not still answer "folder".
  std::string icon = "folder";
  node->SetIcon(icon.c_str());
  icon = "changed";
  EXPECT_STREQ(node->GetIcon(), "folder");
  node->SetShortHelp("help");
  EXPECT_EQ(node->GetShortHelp(), "help");
  int data = 0;
  // User data is compared by address: the node hands back the very pointer it was given.
  node->SetUserData(&data);
  EXPECT_EQ(node->GetUserData(), &data);
  node->SetHighlight(1);
  node->SetEditable(1);
  EXPECT_EQ(node->IsHighlighted() + node->IsEditable(), 2);
}

// Icon, help and user data start unset, are kept apart, and go back to unset.
TEST_F(ViewElementTest, RarelyGivenSettingsStartUnsetAndCanBeUnsetAgain) {
  HandTree hand(Container());
  KelIGraphNode_var node = hand.Root("r");
  // An unset icon reads as an empty string and not as null; EXPECT_STREQ tells the two apart.
  EXPECT_STREQ(node->GetIcon(), "");
  EXPECT_EQ(node->GetShortHelp(), "");
  EXPECT_EQ(node->GetUserData(), nullptr);

  int data = 0;
  // Giving one of the three settings must leave the other two reading as unset.
  node->SetUserData(&data);
  EXPECT_STREQ(node->GetIcon(), "");
  EXPECT_EQ(node->GetShortHelp(), "");
  node->SetIcon("leaf");
  node->SetShortHelp("help");
  // Null unsets the icon while help and user data are still in place, which shows that clearing
  // one setting does not discard its neighbours.
  node->SetIcon(nullptr);
  EXPECT_STREQ(node->GetIcon(), "");
  EXPECT_EQ(node->GetShortHelp(), "help");
  EXPECT_EQ(node->GetUserData(), &data);
  node->SetShortHelp("");
  node->SetUserData(nullptr);
  EXPECT_EQ(node->GetShortHelp(), "");
  EXPECT_EQ(node->GetUserData(), nullptr);
}

// The creation mode and the display state share their room with other settings: each keeps its
// value whatever the others are set to.
TEST_F(ViewElementTest, TheModeAndTheDisplayStateKeepTheirValuesBesideTheOtherSettings) {
  HandTree hand(Container());
  // The -1 shows that the sign survives storage, and 32767 that fifteen value bits do; a narrower
  // or unsigned field would change one of them.
  for (int mode : {0, 3, -1, 32767}) {
    auto made = KelIGraphNode_var::Adopt(hand.factory->CreateGraphNode(KelIGraphNode_var(), nullptr, mode));
    KelTextViewGraphNode* node = KelTextViewGraphContainer::NodeOf(made);
    ASSERT_NE(node, nullptr) << mode;
    EXPECT_EQ(node->GetExtensionMode(), mode);
    for (int state : std::initializer_list<int>{0, KelIGraphNode::Expanded, KelIGraphNode::ActivatorHidden,
                                                KelIGraphNode::Expanded | KelIGraphNode::ActivatorHidden}) {
      made->SetDisplayState(state | 4);  // bits beyond the two the view keeps are dropped
      // These settings are written after the display state, so a write that spilled into its bits
      // would show in the checks that follow.
      made->Select(1);
      made->SetHidden(1);
      made->SetIcon("leaf");
      EXPECT_EQ(made->GetDisplayState(), state) << mode << " " << state;
      EXPECT_EQ(made->IsExpanded(), (state & KelIGraphNode::Expanded) ? 1 : 0) << mode << " " << state;
      // This bit is inverted in the answer: a set ActivatorHidden gives 0 and a clear one gives 1.
      EXPECT_EQ(made->IsActivatorShown(), (state & KelIGraphNode::ActivatorHidden) ? 0 : 1) << mode << " " << state;
      EXPECT_EQ(made->IsSelected() + made->IsHidden(), 2) << mode << " " << state;
      // Clearing is checked as well as setting, since a wrong mask could wipe neighbouring bits
      // only when a flag goes back to 0.
      made->Select(0);
      made->SetHidden(0);
      EXPECT_EQ(made->GetDisplayState(), state) << mode << " " << state;
    }
    EXPECT_EQ(node->GetExtensionMode(), mode);
    hand.container->RemoveGraphNode(made);
  }
}

// Runs its tests in a view whose nodes are made on a class that carries the test's own element
// extension. GoogleTest calls SetUpTestSuite before it constructs the first fixture, so the class
// is bound before a view asks for it. The name given to BindTo and the one in nodeClass must stay
// the same.
class ViewAppElementTest : public KitTreeFixture {
 protected:
  static void SetUpTestSuite() { ViewTestElement::BindTo("ViewAppElementNode"); }
  KelTextViewOptions ViewOptions() const override {
    KelTextViewOptions options;
    options.nodeClass = "ViewAppElementNode";
    options.nodesAnswerInit = true;
    return options;
  }
};

TEST_F(ViewAppElementTest, TheApplicationsElementAndTheViewsNodeShareTheComponent) {
  HandTree hand(Container());
  KelIGraphNode_var node = hand.Root("r");
  KelINavigElement_var element(node.get());
  ASSERT_TRUE(element);
  // GetImpl(1) reaches the extension behind the interface, whereas GetImpl(0) would give the main
  // component.
  EXPECT_STREQ(element->GetImpl(1)->IsA(), "ViewTestElement");
  KelIGraphNode_var back(element.get());
  // Raw pointers are compared on purpose: the way back must end at the same node interface, which
  // is stricter than both belonging to one component.
  EXPECT_EQ(back.get(), node.get());
}

TEST_F(ViewAppElementTest, AnUnchangedTextTellsTheElementItIsNotMarked) {
  HandTree hand(Container());
  KelIGraphNode_var node = hand.Root("a b");
  // The query variable ends with this statement, so it is node's reference that keeps the
  // component alive while the raw pointer is in use.
  auto* element = static_cast<ViewTestElement*>(KelINavigElement_var(node.get())->GetImpl(1));
  // Root has already set a text by now, so anything recorded at that time is dropped before
  // counting.
  element->marks.clear();

  KelListValKelUnicodeString same = HandTree::Words("a b");
  node->SetText(&same);
  // Setting an equal text records one 0; the differing text further down records nothing more, so
  // the list is the same in both checks.
  EXPECT_EQ(element->marks, (std::vector<int>{0}));
  KelListValKelUnicodeString other = HandTree::Words("a c");
  node->SetText(&other);
  EXPECT_EQ(element->marks, (std::vector<int>{0}));
  EXPECT_EQ(node->GetText(), other);
}

// Answering KelIGraphNodeInit is each view's own setting, also once some view has wanted it.
TEST(ViewNodeInit, NodesAnswerItOnlyInTheViewsSetUpSoWhicheverComesFirst) {
  KelTextViewOptions answering;
  answering.nodesAnswerInit = true;
  for (const bool answeringFirst : {false, true}) {
    std::vector<std::unique_ptr<KelTextView>> views;
    views.push_back(std::make_unique<KelTextView>(answeringFirst ? answering : KelTextViewOptions()));
    views.push_back(std::make_unique<KelTextView>(answeringFirst ? KelTextViewOptions() : answering));
    // Both views exist before either is asked, so a setting shared between them would show
    // whichever was made first.
    for (std::size_t i = 0; i < views.size(); ++i) {
      HandTree hand(views[i]->GetContainer());
      // With answeringFirst true, view 0 gives true == true and answers, and view 1 gives false ==
      // true and does not; with it false, the two results swap.
      const bool answers = (i == 0) == answeringFirst;
      EXPECT_EQ(static_cast<bool>(KelIGraphNodeInit_var(hand.Root("r").get())), answers)
          << (answeringFirst ? "answering view first, " : "plain view first, ") << "view " << i;
    }
  }
}

TEST_F(ViewAppElementTest, NodesAnswerInitWhenTheViewIsSetUpSo) {
  HandTree hand(Container());
  KelIGraphNode_var root = hand.Root("r");
  // The node is made by hand because HandTree's Child also adds it, and this test needs one that
  // is linked but not yet added.
  auto node = KelIGraphNode_var::Adopt(hand.factory->CreateGraphNode(root, nullptr, 0));
  const KelListValKelUnicodeString text = HandTree::Words("c");
  node->SetText(&text);
  ASSERT_TRUE(hand.Link(root, node));
  KelIGraphNodeInit_var init(node.get());
  ASSERT_TRUE(init);
  const KelTextViewGraphNode* viewNode = KelTextViewGraphContainer::NodeOf(node);
  EXPECT_FALSE(viewNode->WasInitialised());
  auto* instance = reinterpret_cast<KelNavigInstance*>(&hand);  // stored, never followed
  init->InitGraphNode(instance);
  EXPECT_TRUE(viewNode->WasInitialised());
  EXPECT_EQ(viewNode->GetInstance(), instance);
  // Initialising is not adding: the node is drawn only once the container adds it.
  EXPECT_EQ(node->IsShown(), 0);
  // The link to the root already exists, yet only the root is drawn, so being linked is not enough
  // either.
  ExpectRender(View(), "[-] r\n");
  hand.container->AddGraphNode(nullptr, node);
  EXPECT_EQ(node->IsShown(), 1);
  // The new node shows as collapsed because no display state was set on it, unlike the root that
  // HandTree made expanded.
  ExpectRender(View(),
               "[-] r\n"
               "  [+] c\n");
}

// A link extension of the application's own, bound to the link class before the view binds its
// link: the view cannot make its links on that class.
class ViewForeignLink : public KelIGraphLink {
  KEL_DECLARE_CLASS(ViewForeignLink)
 public:
  // Answering the interface is all this class is needed for, so the methods below return null or
  // 0; the view is expected to refuse the link before they matter.
  static KelBaseUnknown* CreateItself() { return new ViewForeignLink; }
  KelBaseUnknown* GetFatherNode() override { return nullptr; }
  KelBaseUnknown* GetChildNode() override { return nullptr; }
  int GetPositionInFather() override { return 0; }
  void Select(int) override {}
  int IsSelected() override { return 0; }
};

KEL_IMPLEMENT_CLASS(ViewForeignLink, KelIGraphLink, KelTypeOfClass_DataExtension, "KelNull", "ViewTests")

class ViewForeignLinkTest : public KitTreeFixture {
 protected:
  // The first call lets the class answer KelIGraphLink, the second attaches it to the class name
  // that ViewOptions passes as linkClass. Both must happen before the fixture builds its view.
  static void SetUpTestSuite() {
    KelBindSelf<ViewForeignLink, KelIGraphLink>();
    KelFillDictionary::RegisterExtension("ViewForeignLinkClass", ViewForeignLink::MetaObject());
  }
  KelTextViewOptions ViewOptions() const override {
    KelTextViewOptions options;
    options.linkClass = "ViewForeignLinkClass";
    return options;
  }
};

TEST_F(ViewForeignLinkTest, ALinkClassAnsweredByAnotherLinkExtensionIsReportedAndMakesNoLink) {
  HandTree hand(Container());
  KelIGraphNode_var father = hand.Root("f");
  KelIGraphNode_var child = hand.Root("c");
  std::vector<KelReport> reports;
  {
    // The listener lives only as long as the linking, so the reports read afterwards come from
    // that call alone.
    KelReportListenerScope listen([&](const KelReport& r) { reports.push_back(r); });
    EXPECT_FALSE(hand.Link(father, child));
  }
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].kind, KelReport::CheckFailure);
  EXPECT_NE(reports[0].text.find("ViewForeignLinkClass does not answer KelIGraphLink with the text view's link"),
            std::string::npos)
      << reports[0].text;
  // The refusal must leave nothing half made: no link in the view and none counted on the father.
  EXPECT_EQ(View().LinkCount(), 0);
  EXPECT_EQ(father->GetNbChildLinks(), 0);
}

namespace {

// One user action: the view method that performs it, the events method that names its
// notification, and the name expected from both. Keeping the name as a literal catches the two
// agreeing on a wrong one.
struct ActionCase {
  const char* name;
  int (KelTextView::*act)(KelBaseUnknown*);
  const char* (KelINavigElementEvents::*named)();
  const char* notification;
};

// GoogleTest shows a case by its name, never by the bytes of the struct (padding included).
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

// Serves the parameterised test and plain TEST_F tests alike; the plain ones have no parameter, so
// GetParam() must not be called in them.
class ViewActionTest : public KitTreeFixture, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ViewActionTest, EachUserActionPublishesItsNotificationOnTheElement) {
  HandTree hand(Container());
  KelIGraphNode_var root = hand.Root("r");
  hand.Child(root, "c");
  KelIGraphLink_var link = HandTree::ChildLink(root, 1);
  // The watcher is reference counted and created with new, so the Release at the end of the test
  // gives back the creation reference.
  auto* watcher = new ViewTestWatcher;
  std::vector<std::string> kinds;
  watcher->onEvent = [&](KelBaseUnknown*, KelNotification* n) {
    kinds.push_back(n->IsAKindOf("KelGREvent") ? "event" : "other");
  };

  // The casts give both pointers one type, which the braced list needs; node and link interfaces
  // are unrelated pointer types otherwise.
  for (KelBaseUnknown* element : {static_cast<KelBaseUnknown*>(root.get()), static_cast<KelBaseUnknown*>(link.get())}) {
    KelINavigElementEvents_var events(element);
    ASSERT_TRUE(events);
    // The inner parentheses are required, because a call binds tighter than ->* and would
    // otherwise apply to named itself.
    EXPECT_STREQ((events.get()->*GetParam().named)(), GetParam().notification);
    // The second argument is the label the watcher puts after the notification's name, as in
    // "KelTextViewSelectNotification node".
    ASSERT_TRUE(watcher->Watch(element, element == root.get() ? "node" : "link"));
    // Given through another interface of the component, the action reaches the same publisher.
    EXPECT_EQ((View().*GetParam().act)(events), 1);
  }
  EXPECT_EQ(watcher->seen, (std::vector<std::string>{std::string(GetParam().notification) + " node",
                                                     std::string(GetParam().notification) + " link"}));
  EXPECT_EQ(kinds, (std::vector<std::string>{"event", "event"}));
  // The view itself changes nothing: the library answers through its calls.
  EXPECT_EQ(root->IsSelected(), 0);
  EXPECT_EQ(root->GetNbChildLinks(), 1);
  watcher->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Actions, ViewActionTest,
    ::testing::Values(ActionCase{"Select", &KelTextView::Select, &KelINavigElementEvents::GetSelectNotification,
                                 "KelTextViewSelectNotification"},
                      ActionCase{"ExtendSelect", &KelTextView::ExtendSelect,
                                 &KelINavigElementEvents::GetExtSelectNotification, "KelTextViewExtSelectNotification"},
                      ActionCase{"Action", &KelTextView::Action, &KelINavigElementEvents::GetActionNotification,
                                 "KelTextViewActionNotification"},
                      ActionCase{"Expand", &KelTextView::Expand, &KelINavigElementEvents::GetExpandNotification,
                                 "KelTextViewExpandNotification"},
                      ActionCase{"Delete", &KelTextView::Delete, &KelINavigElementEvents::GetDeleteNotification,
                                 "KelTextViewDeleteNotification"},
                      ActionCase{"Edit", &KelTextView::Edit, &KelINavigElementEvents::GetEditNotification,
                                 "KelTextViewEditNotification"},
                      ActionCase{"Methods", &KelTextView::Methods, &KelINavigElementEvents::GetMethodsNotification,
                                 "KelTextViewMethodsNotification"}),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.name); });

TEST_F(ViewActionTest, TheRemovedNoticeAnswersAsTheDeleteNotification) {
  KelTextViewRemovedNotification removed;
  EXPECT_TRUE(removed.IsAKindOf(KelTextViewDeleteNotification::ClassName()));
  EXPECT_TRUE(removed.IsAKindOf("KelGREvent"));
  KelTextViewDeleteNotification request;
  // The relation holds one way only: a removed notice counts as a delete notification, but a
  // delete request must not pass for a removal that has happened.
  EXPECT_FALSE(request.IsAKindOf(KelTextViewRemovedNotification::ClassName()));
}

TEST_F(ViewActionTest, AnActionOnWhatTheViewDoesNotShowIsReported) {
  HandTree hand(Container());
  KelIGraphNode_var root = hand.Root("r");
  // The variable still holds a reference, so the component outlives its removal and can be passed
  // to the view as an element it no longer shows.
  hand.container->RemoveGraphNode(root);
  KitTree other;
  KelIGraphNode_var foreign = HandTree(other.container).Root("f");
  std::vector<KelReport> reports;
  // Declared after the vector it fills, so it is destroyed first and cannot write into a vector
  // that is gone.
  KelReportListenerScope listen([&](const KelReport& r) { reports.push_back(r); });
  EXPECT_EQ(View().Select(root), 0);
  EXPECT_EQ(View().Select(foreign), 0);
  // The container belongs to this view, but it is neither a node nor a link and is refused like
  // the others.
  EXPECT_EQ(View().Select(Container()), 0);
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_NE(reports[0].text.find("Select: the element is no node or link of this view"), std::string::npos);
}

// What the view is asked to link or add must be one of its own nodes, still in it: anything else
// is reported, naming the operation and the side, and changes nothing.
struct ForeignNodeCase {
  const char* name;
  bool fatherForeign;  // else the child is
  bool removed;        // a node of this view that has left it, else one of another view
  const char* report;
};

void PrintTo(const ForeignNodeCase& c, std::ostream* os) { *os << c.name; }

class ViewForeignNode : public KitTreeFixture, public ::testing::WithParamInterface<ForeignNodeCase> {};

TEST_P(ViewForeignNode, IsReportedAndNeitherLinkedNorAdded) {
  const ForeignNodeCase& c = GetParam();
  HandTree hand(Container());
  KelIGraphNode_var kept = hand.Root("r");
  KitTree other;
  // The stranger is either this view's second node, removed on the next line, or the first node of
  // another view; other stays alive for the whole test in both cases.
  KelIGraphNode_var stranger = c.removed ? hand.Root("gone") : HandTree(other.container).Root("f");
  if (c.removed) hand.container->RemoveGraphNode(stranger);
  std::vector<KelReport> reports;
  {
    KelReportListenerScope listen([&](const KelReport& r) { reports.push_back(r); });
    // Adopt makes sure that a link returned against expectation is released as well as failing the
    // check.
    EXPECT_FALSE(KelIGraphLink_var::Adopt(c.fatherForeign ? hand.factory->CreateGraphLink(stranger, kept)
                                                          : hand.factory->CreateGraphLink(kept, stranger)));
    hand.container->AddGraphNode(KelIGraphNode_var(), stranger);
  }
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].kind, KelReport::CheckFailure);
  EXPECT_NE(reports[0].text.find(c.report), std::string::npos) << reports[0].text;
  EXPECT_EQ(reports[1].kind, KelReport::CheckFailure);
  // With start position 0, rfind can match only at the beginning, so this tests that the report
  // starts with the operation's name.
  EXPECT_EQ(reports[1].text.rfind("AddGraphNode: ", 0), 0u) << reports[1].text;
  EXPECT_EQ(View().LinkCount(), 0);
  EXPECT_EQ(kept->GetNbChildLinks(), 0);
  EXPECT_EQ(kept->GetNbFatherLinks(), 0);
  ExpectRender(View(), "[-] r\n");
}

// Nodes are numbered per view, which explains the names: the other view's "f" is its node1, while
// "gone" comes after "r" here and is node2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewForeignNode,
    ::testing::Values(ForeignNodeCase{"fatherOfAnotherView", true, false, "CreateGraphLink (father): node1 has left"},
                      ForeignNodeCase{"childOfAnotherView", false, false, "CreateGraphLink (child): node1 has left"},
                      ForeignNodeCase{"fatherThatLeft", true, true, "CreateGraphLink (father): node2 has left"},
                      ForeignNodeCase{"childThatLeft", false, true, "CreateGraphLink (child): node2 has left"}),
    [](const ::testing::TestParamInfo<ForeignNodeCase>& info) { return info.param.name; });

TEST_F(ViewElementTest, RootNodesAreASnapshot) {
  HandTree hand(Container());
  // With no roots the answer is a null pointer, not an empty list, so callers have to test it
  // before reading the size.
  EXPECT_EQ(hand.container->GetRootNodes(), nullptr);
  KelIGraphNode_var first = hand.Root("a");
  KelIGraphNode_var second = hand.Root("b");
  hand.Child(first, "c");
  // The caller owns the returned list, hence the unique_ptr. It has two entries, since "c" is a
  // child, and they are numbered from 1.
  std::unique_ptr<KelListValKelBaseUnknown_var> before(hand.container->GetRootNodes());
  ASSERT_TRUE(before);
  ASSERT_EQ(before->Size(), 2);
  EXPECT_TRUE((*before)[1]->IsEqual(first));
  EXPECT_TRUE((*before)[2]->IsEqual(second));

  hand.container->RemoveGraphNode(first);
  std::unique_ptr<KelListValKelBaseUnknown_var> after(hand.container->GetRootNodes());
  ASSERT_EQ(after->Size(), 1);
  EXPECT_TRUE((*after)[1]->IsEqual(second));
  // The earlier list still has both entries after the removal, because it is a separate list and
  // not a window onto the container.
  EXPECT_EQ(before->Size(), 2);
  EXPECT_EQ(View().Roots(), (std::vector<KelBaseUnknown*>{second->GetImpl(0)}));
}
