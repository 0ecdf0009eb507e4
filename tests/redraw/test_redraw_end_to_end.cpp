// The redraw object end to end: model objects shown through the reference view with the library's
// own extensions, changed, and brought back in step through their KelIRedrawEvent.
#include <gtest/gtest.h>

#include <cstdlib>

#include "KelINavigElement.h"
#include "KelIRedrawEvent.h"
#include "KelNavigInstance.h"
#include "KelRedrawObject.h"
#include "KelTreeChecker.h"
#include "KitExpectRender.h"
#include "KitModelObject.h"
#include "KitTreeFixture.h"

namespace {

// Each test works on the garden tree that MakeGarden builds, and changes the models directly. The
// view catches up only through the redraw call under test.
class RedrawEndToEnd : public KitTreeFixture {
 protected:
  void SetUp() override {
    // An ASSERT returns from SetUp at once, so with the variable set the base fixture is never set
    // up.
    ASSERT_EQ(std::getenv("ARX_REDRAW_NODE_VISU_SYNCHRO"), nullptr);
    KitTreeFixture::SetUp();
  }
  void TearDown() override {
    // The vector and the four handles each hold the models, so both are emptied before the base
    // fixture tears down.
    models.clear();
    r = a = a1 = b = nullptr;
    KitTreeFixture::TearDown();
  }

  // The vector keeps a handle on each model, so a model made as a temporary lives until TearDown.
  KitModelObject_var Model(const std::string& text, std::vector<KelBaseUnknown*> children = {}) {
    models.push_back(KitModelObject::New({text}));
    models.back()->SetChildren(children);
    return models.back();
  }
  // R with children A (with child A1) and B; R and A expanded.
  void MakeGarden() {
    a1 = Model("A1");
    a = Model("A", {a1});
    b = Model("B");
    r = Model("R", {a, b});
    KelINavigContainer_var(Container())->AddRoot(KelBaseUnknown_var(r.get()));
    // R is expanded before A because NodeOf searches only the nodes the view holds, and A's node
    // is found below R's.
    View().Expand(NodeOf(r));
    View().Expand(NodeOf(a));
    tree->application.EndTransaction();
    ExpectRender(View(), "[-] R\n  [-] A\n    [ ] A1\n  [ ] B\n");
  }
  // Matches on the object behind the node's instance, compared by its GetImpl(0) pointer. Nodes
  // without a KelINavigElement or an instance are skipped. The first match wins, and null means
  // the view holds no node for the model.
  KelBaseUnknown* NodeOf(const KitModelObject_var& model) {
    for (KelBaseUnknown* node : View().Nodes()) {
      const KelINavigElement_var element(node);
      KelNavigInstance* instance = element ? element->GetAssociatedInstance() : nullptr;
      if (instance && instance->GetReferenceImpl() == model->GetImpl(0)) return node;
    }
    return nullptr;
  }
  // GetImpl(1) reaches the redraw object behind the interface, where GetImpl(0) would give the
  // model itself. The immediate redraws are called on this object.
  static KelRedrawObject* RedrawOf(const KitModelObject_var& model) {
    return dynamic_cast<KelRedrawObject*>(KelIRedrawEvent_var(model.get())->GetImpl(1));
  }
  void EndTransactionAndCheck() {
    tree->application.EndTransaction();
    EXPECT_EQ(KelTreeChecker::Check(tree->controller), "");
  }

  std::vector<KitModelObject_var> models;
  KitModelObject_var r, a, a1, b;
};

TEST_F(RedrawEndToEnd, AQueuedRedrawRefreshesTextAndChildrenAtTheEndOfTheTransactionKeepingWhatStays) {
  MakeGarden();
  KelBaseUnknown* aNode = NodeOf(a);
  KitModelObject_var c = Model("C");
  // One update has to cover a move (B before A), a node that stays (A) and a new one (C).
  r->SetChildren({b, a, c});
  b->SetIdentifiers({"B", "renamed"});
  KelIRedrawEvent_var(r.get())->Redraw();
  KelIRedrawEvent_var(b.get())->Redraw();
  ExpectRender(View(), "[-] R\n  [-] A\n    [ ] A1\n  [ ] B\n");  // nothing before the end of the transaction
  EndTransactionAndCheck();
  ExpectRender(View(), "[-] R\n  [ ] B renamed\n  [-] A\n    [ ] A1\n  [ ] C\n");
  EXPECT_EQ(NodeOf(a), aNode);  // the node that stays keeps its sub-tree and its expansion
}

TEST_F(RedrawEndToEnd, AQueuedVisualRedrawRefreshesTheTextButNotTheChildren) {
  MakeGarden();
  a->SetIdentifiers({"A", "renamed"});
  // The model loses A1 but the view must still show it: a visual redraw takes the new text and
  // does not read the children again.
  a->SetChildren({});
  RedrawOf(a)->RedrawNodeVisu();
  tree->application.EndTransaction();
  ExpectRender(View(), "[-] R\n  [-] A renamed\n    [ ] A1\n  [ ] B\n");
  a->SetChildren({a1});
}

TEST_F(RedrawEndToEnd, RedrawChildrenAndRedrawChildrenVisuActAtOnce) {
  MakeGarden();
  KitModelObject_var c = Model("C");
  r->SetChildren({a, b, c});
  EXPECT_EQ(RedrawOf(r)->RedrawChildren(), S_OK);
  ExpectRender(View(), "[-] R\n  [-] A\n    [ ] A1\n  [ ] B\n  [ ] C\n");
  // The redraw is asked of R although B changed, because RedrawChildrenVisu refreshes the nodes
  // below its object.
  b->SetIdentifiers({"B", "renamed"});
  EXPECT_EQ(RedrawOf(r)->RedrawChildrenVisu(), S_OK);
  ExpectRender(View(), "[-] R\n  [-] A\n    [ ] A1\n  [ ] B renamed\n  [ ] C\n");
  EXPECT_EQ(KelTreeChecker::Check(tree->controller), "");
}

TEST_F(RedrawEndToEnd, RedrawParentBringsTheFatherInStepAndDoesNothingOnTheRoot) {
  MakeGarden();
  EXPECT_EQ(RedrawOf(r)->RedrawParent(), E_FAIL);
  EXPECT_EQ(tree->controller->GetUpdateList(), nullptr);
  // B leaves R in the model only. Queuing A through A1 leaves B on show, and B goes once A's own
  // RedrawParent has queued R.
  r->SetChildren({a});
  EXPECT_EQ(RedrawOf(a1)->RedrawParent(), S_OK);  // A is queued, not R
  tree->application.EndTransaction();
  ExpectRender(View(), "[-] R\n  [-] A\n    [ ] A1\n  [ ] B\n");
  EXPECT_EQ(RedrawOf(a)->RedrawParent(), S_OK);
  EndTransactionAndCheck();
  ExpectRender(View(), "[-] R\n  [-] A\n    [ ] A1\n");
}

TEST_F(RedrawEndToEnd, ARedrawReachesTheTreesOfBothControllers) {
  MakeGarden();
  KitTree second;
  // A is a child in the first tree and the root of the second, so A1 gets a node under each
  // controller.
  KelINavigContainer_var(second.container)->AddRoot(KelBaseUnknown_var(a.get()));
  second.view.Expand(second.view.Roots()[0]);
  a1->SetIdentifiers({"A1", "renamed"});
  KelIRedrawEvent_var(a1.get())->Redraw();
  // Each tree has its own application, so each needs its own end of transaction to flush its
  // queue.
  tree->application.EndTransaction();
  second.application.EndTransaction();
  ExpectRender(View(), "[-] R\n  [-] A\n    [ ] A1 renamed\n  [ ] B\n");
  ExpectRender(second.view, "[-] A\n  [ ] A1 renamed\n");
  EXPECT_EQ(KelTreeChecker::Check(tree->controller), "");
  EXPECT_EQ(KelTreeChecker::Check(second.controller), "");
}

}  // namespace
