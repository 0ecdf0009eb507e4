// The redraw object: how a model object's redraw requests reach the trees that show it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>

#include "KelCallbackManager.h"
#include "KelEventSubscriber.h"
#include "KelIGraphFactory.h"
#include "KelIGraphLink.h"
#include "KelIGraphNode.h"
#include "KelModule.h"
#include "KelNavigController.h"
#include "KelNavigInstance.h"
#include "KelRedrawObjectEvtRedrawNotificationEvt.h"
#include "RedrawFixture.h"
#include "TIEKelIRedrawEventKelRedrawObject.h"

// Declared here to read how many registrations the library's module holds.
extern KelModule KelArborixModule;

namespace {

class RedrawObjectTest : public RedrawFixture {
 protected:
  void SetUp() override {
    // Queued visual redraws are what this suite checks; the synchronous ones run in their own process.
    ASSERT_EQ(std::getenv("ARX_REDRAW_NODE_VISU_SYNCHRO"), nullptr);
  }
};

TEST_F(RedrawObjectTest, EveryModelObjectAnswersThroughOneCachedTieOnItsOwnRedrawObject) {
  KitModelObject_var model = Model("a");
  const KelIRedrawEvent_var first(model.get());
  const KelIRedrawEvent_var second(model.get());
  ASSERT_TRUE(first);
  EXPECT_EQ(first.get(), second.get());
  // The interface reports the meta object of the class that implements it, not that of the tie in
  // between, which has its own name.
  EXPECT_STREQ(first->GetMetaObject()->GetName(), "KelRedrawObject");
  EXPECT_STREQ(TIEKelIRedrawEventKelRedrawObject::MetaObject()->GetName(), "TIEKelIRedrawEventKelRedrawObject");
  EXPECT_EQ(first->GetImpl(0), model->GetImpl(0));
  EXPECT_EQ(RedrawObjectOf(model)->GetImpl(0), model->GetImpl(0));
  EXPECT_STREQ(first->GetRedrawNotification(), "KelRedrawObjectEvtRedrawNotificationEvt");
  EXPECT_STREQ(KelRedrawObject::EvtRedrawNotification(), "KelRedrawObjectEvtRedrawNotificationEvt");
  // The fourteen interfaces, then the redraw object's binding.
  EXPECT_EQ(KelArborixModule.GetNbRegistrations(), 15);
}

// Holds the MetaObject function and not its result, so the meta object is fetched while the test
// runs and not while the table is built.
struct MetaCase {
  const char* name;
  KelMetaClass* (*meta)();
  int typeOfClass;
  const char* base;
  const char* lateType;
};
// GoogleTest finds this overload by argument lookup and prints the class name in its messages
// instead of the bytes of the struct.
void PrintTo(const MetaCase& c, std::ostream* os) { *os << c.name; }

class RedrawMetaObjects : public ::testing::TestWithParam<MetaCase> {};

TEST_P(RedrawMetaObjects, AreRegisteredUnderTheModuleWithTheirTypeBaseAndLateType) {
  const KelMetaClass* meta = GetParam().meta();
  EXPECT_STREQ(meta->GetName(), GetParam().name);
  EXPECT_EQ(meta->GetTypeOfClass(), GetParam().typeOfClass);
  EXPECT_STREQ(meta->GetMetaObjectOfBaseClass()->GetName(), GetParam().base);
  EXPECT_STREQ(meta->GetLateTypeName(), GetParam().lateType);
  EXPECT_STREQ(meta->GetModuleName(), "Arborix");
}

// The last argument names each test after its class. GoogleTest needs these names to be unique and
// made of letters, digits and underscores, which the class names are.
INSTANTIATE_TEST_SUITE_P(Classes, RedrawMetaObjects,
                         ::testing::Values(MetaCase{"KelRedrawObject", &KelRedrawObject::MetaObject, 3,
                                                    "KelEventSubscriber", "KelBaseUnknown"},
                                           MetaCase{"KelRedrawObjectEvtRedrawNotificationEvt",
                                                    &KelRedrawObjectEvtRedrawNotificationEvt::MetaObject, 1,
                                                    "KelNotification", "KelNull"}),
                         [](const ::testing::TestParamInfo<MetaCase>& info) { return std::string(info.param.name); });

TEST_F(RedrawObjectTest, RedrawQueuesTheObjectForOneFullUpdateAtTheEndOfTheTransaction) {
  RedrawTestTree& tree = MakeTree();
  KitModelObject_var a = Model("a");
  tree.AddNode(a, nullptr);
  const KelIRedrawEvent_var redraw(a.get());
  redraw->Redraw();
  redraw->Redraw();
  // QueuedType gives 1 for an entry that gets a full update, 2 for a visual one and 0 for an
  // object that is not queued. The second Redraw finds the object queued already, so the list
  // keeps one entry.
  EXPECT_EQ(QueuedType(tree.controller, a), 1);
  EXPECT_EQ(tree.controller->GetUpdateList()->Size(), 1);
  application->EndTransaction();
  EXPECT_EQ(CountOf("a:Update"), 1);
  // The flush drops the list itself: an idle controller answers null, not an empty list.
  EXPECT_EQ(tree.controller->GetUpdateList(), nullptr);
}

TEST_F(RedrawObjectTest, RedrawReachesEveryTreeThatShowsTheObjectAndNoOther) {
  RedrawTestTree& first = MakeTree();
  RedrawTestTree& second = MakeTree();
  KitModelObject_var a = Model("a");
  KitModelObject_var b = Model("b");
  first.AddNode(a, nullptr);
  // The inner AddNode puts a into the second tree and returns its node, which becomes the father
  // of b. So a is shown in both trees and b only in the second.
  second.AddNode(b, second.AddNode(a, nullptr));
  KelIRedrawEvent_var(a.get())->Redraw();
  EXPECT_EQ(QueuedType(first.controller, a), 1);
  EXPECT_EQ(QueuedType(second.controller, a), 1);
  KelIRedrawEvent_var(b.get())->Redraw();
  EXPECT_EQ(QueuedType(first.controller, b), 0);
  EXPECT_EQ(QueuedType(second.controller, b), 1);
  application->EndTransaction();
  // One update for each tree that shows the object: two for a, one for b.
  EXPECT_EQ(CountOf("a:Update"), 2);
  EXPECT_EQ(CountOf("b:Update"), 1);
}

TEST_F(RedrawObjectTest, AnObjectNobodyShowsIsQueuedNowhereAndTheImmediateRedrawsFail) {
  RedrawTestTree& tree = MakeTree();
  tree.AddNode(Model("shown"), nullptr);
  KitModelObject_var hidden = Model("hidden");
  KelRedrawObject* redraw = RedrawObjectOf(hidden);
  redraw->Redraw();
  EXPECT_EQ(tree.controller->GetUpdateList(), nullptr);
  EXPECT_EQ(redraw->RedrawNodeVisu(), S_OK);  // queued or not, a queued refresh succeeds
  EXPECT_EQ(tree.controller->GetUpdateList(), nullptr);
  EXPECT_EQ(KelNavigControllerUpdateType, 1);
  // Unlike the queued requests, these three report whether they reached a node, and there is none
  // for this object.
  EXPECT_EQ(redraw->RedrawChildren(), E_FAIL);
  EXPECT_EQ(redraw->RedrawChildrenVisu(), E_FAIL);
  EXPECT_EQ(redraw->RedrawParent(), E_FAIL);
  EXPECT_TRUE(journal.empty());
}

// A plain TEST without the fixture, so that no controller exists and there is no controller list
// at all, rather than a list without a match.
TEST(RedrawWithoutController, EveryImmediateRedrawFailsAndNothingIsQueued) {
  ASSERT_EQ(KelNavigController::GetControllerList(), nullptr);
  {
    // The inner scope releases the model before the live objects are counted. Its redraw object
    // must go with it, or the count below is not empty.
    KitModelObject_var model = KitModelObject::New({"alone"});
    KelRedrawObject* redraw = RedrawFixture::RedrawObjectOf(model);
    redraw->Redraw();
    EXPECT_EQ(redraw->RedrawChildren(), E_FAIL);
    EXPECT_EQ(redraw->RedrawChildrenVisu(), E_FAIL);
    EXPECT_EQ(redraw->RedrawParent(), E_FAIL);
    EXPECT_EQ(KelNavigControllerUpdateType, 1);
  }
  EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
}

TEST_F(RedrawObjectTest, ALockedControllerIsLeftOutOfRedrawAndRedrawParentButNotOutOfRedrawChildren) {
  RedrawTestTree& flushing = MakeTree();
  RedrawTestTree& other = MakeTree();
  KitModelObject_var x = Model("x");
  KitModelObject_var y = Model("y");
  KitModelObject_var z = Model("z");
  KelBaseUnknown* xNode = flushing.AddNode(x, nullptr);
  flushing.AddNode(y, nullptr);
  // y is shown in both trees and z only in the other one, so a request for z can succeed only
  // through the controller that is not flushing.
  other.AddNode(z, other.AddNode(y, nullptr));
  // Both results start as the opposite of what is expected, so the test also fails if the callback
  // never runs.
  HRESULT parentResult = S_OK;
  HRESULT childrenResult = E_FAIL;
  // Runs inside the flush of the first tree, while x is being updated. Redraw and RedrawParent
  // must pass over the other controller at that moment, while RedrawChildren, which does not
  // queue, still works on both.
  RedrawTestTree::NodeElement(xNode)->onUpdate = [&] {
    KelIRedrawEvent_var(y.get())->Redraw();
    parentResult = RedrawObjectOf(z)->RedrawParent();
    childrenResult = RedrawObjectOf(y)->RedrawChildren();
  };
  KelIRedrawEvent_var(x.get())->Redraw();
  application->EndTransaction();
  EXPECT_EQ(CountOf("y:Update"), 1);  // queued in the flushing tree during its flush, and flushed there
  EXPECT_EQ(QueuedType(other.controller, y), 0);
  EXPECT_EQ(parentResult, E_FAIL);
  EXPECT_EQ(childrenResult, S_OK);
  // One for the node of y in each tree, both from the single RedrawChildren call in the callback.
  EXPECT_EQ(CountOf("y:UpdateChildren"), 2);
  // Once the flush is over, the other tree is reached again.
  KelIRedrawEvent_var(y.get())->Redraw();
  EXPECT_EQ(QueuedType(other.controller, y), 1);
  // The same call failed during the flush, so it was the lock that stopped it and not the shape of
  // the tree.
  EXPECT_EQ(RedrawObjectOf(z)->RedrawParent(), S_OK);
}

TEST_F(RedrawObjectTest, AQueuedVisualRedrawRefreshesTextAndIconOnlyAndLeavesAFullEntryFull) {
  RedrawTestTree& tree = MakeTree();
  KitModelObject_var a = Model("a");
  KitModelObject_var b = Model("b");
  tree.AddNode(a, nullptr);
  tree.AddNode(b, nullptr);
  a->SetIdentifiers({"a", "renamed"});
  EXPECT_EQ(RedrawObjectOf(a)->RedrawNodeVisu(), S_OK);
  EXPECT_EQ(QueuedType(tree.controller, a), 2);
  // The entry just queued has type 2, yet the global type must read 1 again afterwards, so that
  // the next plain Redraw queues a full update.
  EXPECT_EQ(KelNavigControllerUpdateType, 1);
  KelIRedrawEvent_var(b.get())->Redraw();
  // The order matters: the full request for b comes first, and the visual one that follows must
  // not lower its entry from 1 to 2.
  RedrawObjectOf(b)->RedrawNodeVisu();
  EXPECT_EQ(QueuedType(tree.controller, b), 1);
  application->EndTransaction();
  // The new text of a shows in the render although its element never got an Update, which tells
  // the visual path from the full one.
  EXPECT_EQ(CountOf("a:Update"), 0);
  EXPECT_EQ(CountOf("b:Update"), 1);
  EXPECT_EQ(tree.view->Render(), "[-] a renamed\n[-] b\n");
}

TEST_F(RedrawObjectTest, RedrawChildrenUpdatesTheChildrenOfEveryNodeOfTheObjectAndRefreshesEachView) {
  RedrawTestTree& first = MakeTree();
  RedrawTestTree& second = MakeTree();
  KitModelObject_var a = Model("a");
  first.AddNode(Model("b"), first.AddNode(a, nullptr));
  second.AddNode(a, nullptr);
  // Building the trees may have written entries, and the comparison below is of the whole journal.
  journal.clear();
  EXPECT_EQ(RedrawObjectOf(a)->RedrawChildren(), S_OK);
  // The container is updated and unmarked after the nodes of its own tree and before the walk goes
  // on to the next controller. The child b has no entry of its own.
  EXPECT_EQ(journal, (RedrawJournal{"a:UpdateChildren", "container:Update", "container:SetMarked(0)",
                                    "a:UpdateChildren", "container:Update", "container:SetMarked(0)"}));
  EXPECT_EQ(first.controller->GetUpdateList(), nullptr);
}

TEST_F(RedrawObjectTest, AControllerTheApplicationDropsDuringAWalkStaysUntilTheWalkEnds) {
  RedrawTestTree& first = MakeTree();
  RedrawTestTree& second = MakeTree();
  KitModelObject_var a = Model("a");
  KelBaseUnknown* aNode = first.AddNode(a, nullptr);
  second.AddNode(a, nullptr);
  // Called while the walk is still on the first tree. Without a reference held by the walk, the
  // second controller would be destroyed before its turn.
  RedrawTestTree::NodeElement(aNode)->onUpdateChildren = [&] {
    second.controller = nullptr;  // the application's only reference
  };
  EXPECT_EQ(RedrawObjectOf(a)->RedrawChildren(), S_OK);
  // The second update comes from the dropped controller, which was still there when the walk
  // reached it.
  EXPECT_EQ(CountOf("a:UpdateChildren"), 2);
  ASSERT_NE(KelNavigController::GetControllerList(), nullptr);
  // With the walk over, its reference is gone too, and only the first controller is left in the
  // list.
  EXPECT_EQ(KelNavigController::GetControllerList()->Size(), 1);
}

TEST_F(RedrawObjectTest, RedrawChildrenVisuRefreshesTheNodesJustBelowKeepsTheDepthAndAlwaysRefreshesTheView) {
  RedrawTestTree& tree = MakeTree();
  KitModelObject_var a = Model("a");
  KitModelObject_var b = Model("b");
  KelBaseUnknown* aNode = tree.AddNode(a, nullptr);
  KelBaseUnknown* bNode = tree.AddNode(b, aNode);
  tree.AddNode(Model("c"), aNode);
  tree.AddNode(Model("grandchild"), bNode);
  tree.controller->SetDepth(3);
  // Updating b will set the controller's depth to 9. The depth of 3 expected after the call shows
  // that the redraw puts the old value back.
  RedrawTestTree::NodeElement(bNode)->depthSetByUpdate = 9;
  b->SetIdentifiers({"b", "renamed"});
  journal.clear();
  EXPECT_EQ(RedrawObjectOf(a)->RedrawChildrenVisu(), S_OK);
  // The entries follow the order of the children, b then c. Neither a itself nor the grandchild
  // appears, as the refresh goes exactly one level down.
  EXPECT_EQ(journal, (RedrawJournal{"b:UpdateText", "b:UpdateIcon", "c:UpdateText", "c:UpdateIcon", "container:Update",
                                    "container:SetMarked(0)"}));
  EXPECT_EQ(tree.controller->GetDepth(), 3);
  EXPECT_EQ(tree.view->Render(), "[-] a\n  [-] b renamed\n    [-] grandchild\n  [-] c\n");
  // Nothing changed this time: the view is refreshed all the same.
  journal.clear();
  EXPECT_EQ(RedrawObjectOf(a)->RedrawChildrenVisu(), S_OK);
  EXPECT_EQ(CountOf("container:Update"), 1);
}

TEST_F(RedrawObjectTest, RedrawParentQueuesTheFatherInEveryTreeAndDoesNothingOnARoot) {
  RedrawTestTree& first = MakeTree();
  RedrawTestTree& second = MakeTree();
  KitModelObject_var a = Model("a");
  KitModelObject_var b = Model("b");
  KitModelObject_var c = Model("c");
  // b has a different father in each tree, a in the first and c in the second, so one call must
  // queue two different objects.
  first.AddNode(b, first.AddNode(a, nullptr));
  second.AddNode(b, second.AddNode(c, nullptr));
  EXPECT_EQ(RedrawObjectOf(a)->RedrawParent(), E_FAIL);
  EXPECT_EQ(first.controller->GetUpdateList(), nullptr);
  EXPECT_EQ(RedrawObjectOf(b)->RedrawParent(), S_OK);
  EXPECT_EQ(QueuedType(first.controller, a), 1);
  EXPECT_EQ(QueuedType(second.controller, c), 1);
  // A father is queued only with the controller of the tree where it is the father. The object
  // that asked is not queued at all.
  EXPECT_EQ(QueuedType(first.controller, c), 0);
  EXPECT_EQ(QueuedType(first.controller, b), 0);
}

// A node with two fathers in one tree: both fathers are queued.
TEST_F(RedrawObjectTest, RedrawParentQueuesEveryFatherOfANodeWithSeveral) {
  RedrawTestTree& tree = MakeTree();
  KitModelObject_var a = Model("a");
  KitModelObject_var b = Model("b");
  KitModelObject_var c = Model("c");
  KelBaseUnknown* bNode = tree.AddNode(b, tree.AddNode(a, nullptr));
  KelBaseUnknown* cNode = tree.AddNode(c, nullptr);
  // AddNode gives a node one father, so the second link is made through the view's factory. Adopt
  // takes over the reference the factory returns, and the handle lets go of it at the end of the
  // statement.
  ASSERT_TRUE(KelIGraphLink_var::Adopt(KelIGraphFactory_var(tree.view->GetContainer())
                                           ->CreateGraphLink(KelIGraphNode_var(cNode), KelIGraphNode_var(bNode))));
  EXPECT_EQ(RedrawObjectOf(b)->RedrawParent(), S_OK);
  EXPECT_EQ(QueuedType(tree.controller, a), 1);
  EXPECT_EQ(QueuedType(tree.controller, c), 1);
}

// A controller without container still updates the nodes it lists, but has no view to refresh:
// for it the immediate redraws fail.
TEST_F(RedrawObjectTest, AControllerWithoutContainerRefreshesNoViewAndItsRedrawsFail) {
  RedrawTestTree& tree = MakeTree();
  KitModelObject_var a = Model("a");
  // Left out of the tree's own controller and added to the bare one below, so that a redraw of a
  // finds its node only through a controller without container.
  KelBaseUnknown* node = tree.AddNode(a, nullptr, RedrawTestTree::Making::Unregistered);
  tree.AddNode(Model("b"), node);
  auto bare = KelMake<KelNavigController>(KelINavigContainer_var(), nullptr);
  bare->AddElement(RedrawTestTree::NodeElement(node)->GetAssociatedInstance(), KelBaseUnknown_var(node), 0);
  journal.clear();
  EXPECT_EQ(RedrawObjectOf(a)->RedrawChildren(), E_FAIL);
  EXPECT_EQ(RedrawObjectOf(a)->RedrawChildrenVisu(), E_FAIL);
  // The calls fail, yet the nodes were updated: failure here means that no view was refreshed.
  // Hence there are no container entries.
  EXPECT_EQ(journal, (RedrawJournal{"a:UpdateChildren", "b:UpdateText", "b:UpdateIcon"}));
  bare = nullptr;
}

// Counts the notifications it receives and ignores their arguments.
class RedrawListener : public KelEventSubscriber {
 public:
  void OnRedraw(const char*, void*, KelNotification*, void*, int) { ++heard; }
  int heard = 0;
};

TEST_F(RedrawObjectTest, SubscriptionsThroughTheInterfaceHearWhatIsPublishedOnTheModelObject) {
  KitModelObject_var model = Model("a");
  const KelIRedrawEvent_var redraw(model.get());
  const auto listener = KelMake<RedrawListener>();
  KelRedrawObjectEvtRedrawNotificationEvt notification;
  const KelCallbackMethod method = KelCallback(&RedrawListener::OnRedraw);
  EXPECT_NE(
      redraw->AddSubscription(listener.get(), redraw->GetRedrawNotification(), method, "KelIRedrawEvent", nullptr), 0);
  // Published on the model and not on the interface: a subscription taken through the interface
  // must end up on the model object behind it.
  KelCallbackManager::Get().Dispatch(model, &notification);
  EXPECT_EQ(listener->heard, 1);
  EXPECT_EQ(redraw->RemoveSubscriptionsOn(listener.get(), redraw->GetRedrawNotification(), "KelIRedrawEvent", nullptr),
            1);
  KelCallbackManager::Get().Dispatch(model, &notification);
  EXPECT_EQ(listener->heard, 1);
  // The first subscription is gone by now, so a new one is needed to try the removal that names
  // the interface but no notification.
  redraw->AddSubscription(listener.get(), redraw->GetRedrawNotification(), method, "KelIRedrawEvent", nullptr);
  EXPECT_EQ(redraw->RemoveInterfaceSubscriptions(listener.get(), "KelIRedrawEvent"), 1);
  KelCallbackManager::Get().Dispatch(model, &notification);
  EXPECT_EQ(listener->heard, 1);
  EXPECT_EQ(redraw->GetCallbackManager(), &KelCallbackManager::Get());
}

TEST_F(RedrawObjectTest, CBRedrawIsACallbackThatRedraws) {
  RedrawTestTree& tree = MakeTree();
  KitModelObject_var a = Model("a");
  KitModelObject_var publisher = Model("publisher");
  tree.AddNode(a, nullptr);
  KelRedrawObject* redraw = RedrawObjectOf(a);
  // The callback is placed on another object, so a is queued because its redraw object listens,
  // not because a published anything.
  redraw->AddCallback(publisher, KelRedrawObject::EvtRedrawNotification(), KelCallback(&KelRedrawObject::CBRedraw));
  KelRedrawObjectEvtRedrawNotificationEvt notification;
  KelCallbackManager::Get().Dispatch(publisher, &notification);
  EXPECT_EQ(QueuedType(tree.controller, a), 1);
  // Empties the queue, so that the entry checked last can come only from the direct call.
  application->EndTransaction();
  // CBRedraw must manage without its callback arguments, as here they are all null or zero.
  KelIRedrawEvent_var(a.get())->CBRedraw(nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(QueuedType(tree.controller, a), 1);
}

}  // namespace
