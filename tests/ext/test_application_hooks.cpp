// An application that gives the node component its own KelINavigModify and KelINavigNodeCtrl:
// the node's operations then go through them.
#include <gtest/gtest.h>

#include <string>

#include "ExtTree.h"
#include "KelDictionary.h"
#include "KelErrorReport.h"
#include "KelIGraphLink.h"
#include "KelIGraphNode.h"
#include "KelINavigModify.h"
#include "KelNavigAdaptor.h"
#include "KelNavigInstance.h"
#include "KitExpectRender.h"

class ExtOwnHooksNode : public KelNodeExtension {
  KEL_DECLARE_CLASS(ExtOwnHooksNode)
 public:
  static KelBaseUnknown* CreateItself() { return new ExtOwnHooksNode; }
  static int updateElems;
  static std::vector<int> selects;
  static KitModelObject* notExpandable;  // its nodes' control answers NotExpandable
};
int ExtOwnHooksNode::updateElems = 0;
std::vector<int> ExtOwnHooksNode::selects;
KitModelObject* ExtOwnHooksNode::notExpandable = nullptr;

KEL_IMPLEMENT_CLASS(ExtOwnHooksNode, KelNodeExtension, KelTypeOfClass_DataExtension, "KelNull", "ArborixExtTests")

namespace {

// The application's hooks: they count, and select through the node as the library's would.
class OwnModify : public KelTie<KelINavigModify, ExtOwnHooksNode> {
 public:
  using KelTie<KelINavigModify, ExtOwnHooksNode>::KelTie;
  void UpdateElem(KelNavigInstance*) override { ++ExtOwnHooksNode::updateElems; }
  HRESULT ModifyShortHelp(KelUnicodeString&) override { return S_OK; }
  void Select(int mode) override {
    ExtOwnHooksNode::selects.push_back(mode);
    Impl()->Select(mode);
  }
  int IsSelected() override { return Impl()->IsSelected(); }
};

// The application's node control: always shows the activator (but for the nodes of the model object
// the test names), expands and collapses as the library's.
class OwnControl : public KelTie<KelINavigNodeCtrl, ExtOwnHooksNode> {
 public:
  using KelTie<KelINavigNodeCtrl, ExtOwnHooksNode>::KelTie;
  void Dereference(int levels) override { Impl()->Dereference(levels); }
  void Undereference() override { Impl()->Undereference(); }
  void PutAssociatedInstance(KelNavigInstance* instance) override { Impl()->PutAssociatedInstance(instance); }
  void GetExpansionMode(KelINavigNodeCtrl::ExpansionMode& mode) const override {
    KelNavigInstance* instance = Impl()->GetAssociatedInstance();
    const bool refused = instance && ExtOwnHooksNode::notExpandable &&
                         instance->GetReferenceImpl() == ExtOwnHooksNode::notExpandable->GetImpl(0);
    mode = refused ? KelINavigNodeCtrl::NotExpandable : KelINavigNodeCtrl::AlwaysExpandable;
  }
};

class ApplicationHooks : public ExtTreeFixture {
 protected:
  KelTextViewOptions ViewOptions() const override {
    KelFillDictionary::Register(ExtOwnHooksNode::MetaObject(), KelINavigModify::MetaObject(),
                                &KelTieCreator<OwnModify, ExtOwnHooksNode>, nullptr, KelBinding_Tie);
    KelFillDictionary::Register(ExtOwnHooksNode::MetaObject(), KelINavigNodeCtrl::MetaObject(),
                                &KelTieCreator<OwnControl, ExtOwnHooksNode>, nullptr, KelBinding_Tie);
    KelFillDictionary::RegisterExtension("ExtOwnHooksTreeNode", ExtOwnHooksNode::MetaObject());
    KelTextViewOptions options;
    options.nodeClass = "ExtOwnHooksTreeNode";
    return options;
  }
  void TearDown() override {
    ExtOwnHooksNode::updateElems = 0;
    ExtOwnHooksNode::selects.clear();
    ExtOwnHooksNode::notExpandable = nullptr;
    ExtTreeFixture::TearDown();
  }
};

TEST_F(ApplicationHooks, TheNodesOwnModifyAndControlAreUsed) {
  models.push_back(Model("R", {Model("leaf")}));
  AddRoot(models.back());
  EXPECT_EQ(ExtOwnHooksNode::updateElems, 1);  // the root's icon update
  View().Expand(NodeShowing("R"));
  // The leaf: its icon update at creation; the root: the end of its expansion.
  EXPECT_EQ(ExtOwnHooksNode::updateElems, 3);
  View().Expand(NodeShowing("leaf"));
  ExpectRender(View(), "[-] R\n  [-] leaf\n");  // always expandable: the activator stays
  View().Select(NodeShowing("leaf"));
  EXPECT_EQ(ExtOwnHooksNode::selects, std::vector<int>{2});
  ExpectRender(View(), "[-] R\n  [-] leaf *\n");
}

TEST_F(ApplicationHooks, TheViewsCollapseEventGoesThroughTheNodesOwnControl) {
  models.push_back(Model("R", {Model("leaf")}));
  AddRoot(models.back());
  View().Expand(NodeShowing("R"));
  ExpectRender(View(), "[-] R\n  [+] leaf\n");
  View().Expand(NodeShowing("R"));
  ExpectRender(View(), "[+] R\n");
}

class ApplicationHooksSeveralFathers : public ApplicationHooks {
  KelTextViewOptions ViewOptions() const override {
    KelTextViewOptions options = ApplicationHooks::ViewOptions();
    options.acceptsSeveralFathers = true;
    return options;
  }
};

// A node shown under a second father keeps the activator its own control asks for.
TEST_F(ApplicationHooksSeveralFathers, ASharedNodeShowsTheActivatorItsControlAsksFor) {
  KitModelObject_var x = Model("X");
  ExtOwnHooksNode::notExpandable = x.get();
  models.push_back(Model("R", {x, Model("Y", {x})}));
  Controller().SetNoDuplicate();
  Controller().SetDepth(-1);
  AddRoot(models.back());
  ExpectRender(View(), "[-] R\n  [ ] X\n  [-] Y\n    [ ] X\n");
}

// An application whose icon hook, bound on the node's main object, gives `growing` one more child
// the first time it updates its node; the library's node extension answers the rest.
KitModelObject* growing = nullptr;
KitModelObject* extraChild = nullptr;

class GrowingIconHook : public KelTie<KelINavigModify, KelNavigAdaptor> {
 public:
  using KelTie<KelINavigModify, KelNavigAdaptor>::KelTie;
  void UpdateElem(KelNavigInstance* instance) override {
    if (!instance || !extraChild || instance->GetReferenceImpl() != growing->GetImpl(0)) return;
    growing->AddChild(extraChild);
    extraChild = nullptr;
  }
  HRESULT ModifyShortHelp(KelUnicodeString&) override { return S_OK; }
  void Select(int) override {}
  int IsSelected() override { return 0; }
};

class ForeignIconHook : public ExtTreeFixture {
  KelTextViewOptions ViewOptions() const override {
    KelMetaClass* nodeClass = RetrieveMetaObject("ExtForeignIconTreeNode", KelTypeOfClass_Implementation,
                                                 KelNavigAdaptor::MetaObject(), "KelNull", "ArborixExtTests", 0);
    KelFillDictionary::Register(nodeClass, KelINavigModify::MetaObject(),
                                &KelTieCreator<GrowingIconHook, KelNavigAdaptor>, nullptr, KelBinding_Tie);
    KelFillDictionary::RegisterExtension("ExtForeignIconTreeNode", KelNodeExtension::MetaObject());
    KelTextViewOptions options;
    options.nodeClass = "ExtForeignIconTreeNode";
    return options;
  }
  void TearDown() override {
    growing = nullptr;
    extraChild = nullptr;
    ExtTreeFixture::TearDown();
  }
};

TEST_F(ForeignIconHook, ANewNodeOpenedAtOnceShowsTheChildrenItsIconHookGaveItsModelObject) {
  Controller().SetDepth(-1);
  KitModelObject_var a = Model("A", {Model("A1")});
  models.push_back(Model("A2"));
  growing = a.get();
  extraChild = models.back().get();
  models.push_back(Model("R", {a}));
  AddRoot(models.back());
  EXPECT_EQ(extraChild, nullptr);  // the hook ran
  ExpectRender(View(), "[-] R\n  [-] A\n    [ ] A1\n    [ ] A2\n");
}

}  // namespace

namespace {

// An application's KelINavigElement on the tree's links, whose Update fails for the link to the
// node showing `failFor` (when set).
std::string failFor;

class FailingLinkElement : public KelTie<KelINavigElement, KelNavigAdaptor> {
 public:
  using KelTie<KelINavigElement, KelNavigAdaptor>::KelTie;
  void Update() override {
    const KelIGraphLink_var link(Impl());
    const KelBaseUnknown_var child = link ? KelBaseUnknown_var::Adopt(link->GetChildNode()) : KelBaseUnknown_var();
    const KelIGraphNode_var node(child.get());
    if (!failFor.empty() && node && node->GetText().Size() && node->GetText()[1].Str() == failFor)
      KEL_THROW(KelError("link update failed"));
  }
  void ProcessAfterSelect() override {}
  void ProcessAfterExtSelect() override {}
  void ProcessAfterAction() override {}
  void ProcessAfterExpand() override {}
  void ProcessAfterMethod() override {}
  KelINavigContainer* GetFatherContainer() override { return nullptr; }
  const KelNavigController* GetController() override { return nullptr; }
  KelNavigInstance* GetAssociatedInstance() override { return nullptr; }
  void Remove(int) override {}
  void SetMarked(int) override {}
  int GetMarked() override { return 0; }
};

class FailingLinkUpdate : public ExtTreeFixture {
  KelTextViewOptions ViewOptions() const override {
    KelMetaClass* linkClass = RetrieveMetaObject("ExtFailingTreeLink", KelTypeOfClass_Implementation,
                                                 KelNavigAdaptor::MetaObject(), "KelNull", "ArborixExtTests", 0);
    KelFillDictionary::Register(linkClass, KelINavigElement::MetaObject(),
                                &KelTieCreator<FailingLinkElement, KelNavigAdaptor>, nullptr, KelBinding_Tie);
    KelTextViewOptions options;
    options.linkClass = "ExtFailingTreeLink";
    return options;
  }
  void TearDown() override {
    failFor.clear();
    ExtTreeFixture::TearDown();
  }
};

// The update of a new node's link fails at the end of the node's opening, for a node without
// children and for one with: the error passes, and what was made stays shown open.
TEST_F(FailingLinkUpdate, AtTheEndOfANewNodesOpeningLeavesTheNodesMadeShownOpen) {
  struct Case {
    const char* failing;
    const char* drawn;
  };
  const Case cases[] = {{"A1", "[-] R\n  [-] A\n    [ ] A1\n"}, {"A", "[-] R\n  [-] A\n    [ ] A1\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    Controller().SetDepth(-1);
    const KitModelObject_var root = Model("R", {Model("A", {Model("A1")})});
    failFor = c.failing;
    {
      KelReportListenerScope quiet([](const KelReport&) {});
      EXPECT_THROW(AddRoot(root), KelError);
    }
    failFor.clear();
    ExpectRender(View(), c.drawn);
    Navigation()->RemoveRoot(KelBaseUnknown_var(root.get()));
    ExpectRender(View(), "");
  }
}

}  // namespace
