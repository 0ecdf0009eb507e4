// The container extension: roots, its controller and navigate interface, the tree-wide update.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "ExtTree.h"
#include "KelArxElementExtensions.h"
#include "KelContainerExtension.h"
#include "KelDictionary.h"
#include "KelErrorReport.h"
#include "KelNavigAdaptor.h"
#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"
#include "KitExpectRender.h"

namespace {

class ContainerRoots : public ExtTreeFixture {
 protected:
  // Gives the first identifier of the roots in list order, and an empty vector when GetAllRoots
  // answers null. The lists count from 1, and the caller owns the ones returned here, hence the
  // unique_ptr.
  std::vector<std::string> RootNames() {
    std::vector<std::string> names;
    std::unique_ptr<KelListValKelBaseUnknown_var> roots(Navigation()->GetAllRoots());
    for (int i = 1; roots && i <= roots->Size(); ++i) {
      std::unique_ptr<KelListValKelUnicodeString> ids(KelINavigateObject_var((*roots)[i].get())->GetIdentifiers());
      names.push_back((*ids)[1].Str());
    }
    return names;
  }
};

TEST_F(ContainerRoots, RootsAreAddedListedAndRemovedOneAtATime) {
  EXPECT_EQ(Navigation()->GetAllRoots(), nullptr);  // no roots: null, not an empty list
  KitModelObject_var x = Model("X");
  KitModelObject_var y = Model("Y");
  models = {x, y};
  AddRoot(x);
  AddRoot(y);
  // The same object a second time is not refused: it becomes another root, after Y.
  AddRoot(x);
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"X", "Y", "X"}));
  EXPECT_EQ(Navigation()->GetMarked(), 1);

  // Taken after the roots are added, so that the difference below counts the removals alone.
  const int viewUpdates = View().UpdateViewCount();
  // One call takes out one occurrence, the first: X, Y, X becomes Y, X.
  Navigation()->RemoveRoot(KelBaseUnknown_var(x.get()));
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"Y", "X"}));
  KitModelObject_var stranger = Model("Z");
  Navigation()->RemoveRoot(KelBaseUnknown_var(stranger.get()));  // no root of it: nothing goes
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"Y", "X"}));
  // Both RemoveRoot calls refresh the view, even the one for Z that removed nothing, hence 2 and
  // not 1.
  EXPECT_EQ(View().UpdateViewCount(), viewUpdates + 2);

  Navigation()->RemoveAllRoots();
  EXPECT_EQ(Navigation()->GetAllRoots(), nullptr);
  EXPECT_EQ(View().UpdateViewCount(), viewUpdates + 2);  // RemoveAllRoots does not refresh the view
}

TEST_F(ContainerRoots, WithoutControllerRemoveAllRootsReportsAndChangesNothing) {
  models.push_back(Model("X"));
  AddRoot(models.back());
  std::vector<KelReport> reports;
  {
    // The listener stays through all three calls below, and together they must give exactly one
    // report.
    KelReportListenerScope watch([&](const KelReport& report) { reports.push_back(report); });
    Navigation()->SetController(nullptr);
    Navigation()->RemoveAllRoots();
    AddRoot(models.back());  // no controller: nothing is made
  }
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].kind, KelReport::CheckFailure);
  EXPECT_EQ(reports[0].source, "KelArxExt.m/src/KelContainerExtension");
  // With the controller back, the root added at the start is still there, and there once: the
  // calls made without a controller neither removed it nor added a second X.
  Navigation()->SetController(tree->controller);
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"X"}));
}

TEST_F(ContainerRoots, ASecondControllerIsTheContainersButTheAdaptorKeepsTheFirst) {
  // Making a controller on the container is enough to set it there; no SetController call is
  // needed.
  auto second = KelMake<KelNavigController>(Navigation(), nullptr);
  EXPECT_EQ(Navigation()->GetController(), second.get());
  EXPECT_EQ(dynamic_cast<KelNavigAdaptor*>(Container())->GetData(), static_cast<void*>(tree->controller.get()));
  // Drops the last reference, which destroys the second controller. The container does not fall
  // back to the first one by itself, so the test sets it again at the end.
  second = nullptr;
  EXPECT_EQ(Navigation()->GetController(), nullptr);  // a controller that is gone is not answered
  Navigation()->SetController(tree->controller);
}

// The navigate interface is chosen from the view container's class name: "KelINavigateObject" and
// the name, less the last seven characters of the whole text, in a buffer of 128 bytes.
struct NameCase {
  const char* name;
  std::string containerClass;
  bool chosen;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name << " (" << c.containerClass << ")"; }

class ContainerNavigateInterface : public ::testing::TestWithParam<NameCase> {};

TEST_P(ContainerNavigateInterface, IsChosenForEveryNameThatFitsTheBuffer) {
  const std::string containerClass = GetParam().containerClass;
  const std::string text = "KelINavigateObject" + containerClass;
  // The cut cannot underflow, as the prefix alone has 18 characters. "Alt1234567" gives
  // "KelINavigateObjectAlt"; with "Ab" the cut reaches into the prefix and leaves "KelINavigateO".
  const std::string interfaceName = text.substr(0, text.size() - 7);
  // Gives the cases run in one process different IIDs, since what an earlier case registered stays
  // in place and must not be mistaken for this one's interface.
  static unsigned serial = 0;
  const IID iid = {0x4b454cee, 0x0001, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, static_cast<unsigned char>(++serial)}};
  // The interface is registered for the names that are too long as well, so a null answer there
  // comes from the length and not from an interface that does not exist.
  InitMetaObjectItfEpilog(
      InitMetaObjectItf(iid, KelINavigateObject::MetaObject(), interfaceName.c_str(), "ArborixExtTests"),
      "ArborixExtTests", iid);
  // Binds the extensions to this container class name before the tree below makes a view that uses
  // it.
  KelArxBindElementExtensions(nullptr, nullptr, containerClass.c_str());
  KelTextViewOptions options;
  options.containerClass = containerClass;
  {
    KitTree tree(options);
    const GUID* chosen = tree.controller->GetNavigateIID();
    EXPECT_EQ(chosen != nullptr, GetParam().chosen);
    if (chosen) {
      EXPECT_EQ(*chosen, iid);
    }
    // The tree works either way: the model objects do not answer it and are navigated as usual.
    KitModelObject_var root = Model("R", {Model("A")});
    KelINavigContainer_var(tree.container)->AddRoot(KelBaseUnknown_var(root.get()));
    EXPECT_EQ(tree.view.Render(), "[+] R\n");
  }
  EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
}

// The limit applies to the text before the cut: 18 + 109 = 127 characters and the terminating null
// just fill the 128 bytes, while 110 needs 129.
INSTANTIATE_TEST_SUITE_P(Names, ContainerNavigateInterface,
                         ::testing::Values(NameCase{"short", "Alt1234567", true},
                                           NameCase{"shorterThanTheCut", "Ab", true},
                                           NameCase{"longestThatFits", std::string(109, 'L'), true},
                                           NameCase{"oneTooLong", std::string(110, 'M'), false},
                                           NameCase{"veryLong", std::string(5000, 'V'), false}),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

class ContainerUpdateAll : public ExtHookTreeFixture {
 protected:
  void AddOptions(KelTextViewOptions& options) const override { options.acceptsSeveralFathers = true; }
};

TEST_F(ContainerUpdateAll, UpdatesASharedNodeOnceAndKeepsTheDepth) {
  KitModelObject_var x = Model("X");
  models.push_back(Model("R", {x, Model("Y", {x})}));
  Controller().SetNoDuplicate();
  // With -1 the whole tree opens as the root is added, so the drawing below needs no Expand.
  Controller().SetDepth(-1);
  AddRoot(models.back());
  ExpectRender(View(), "[-] R\n  [-] X\n  [-] Y\n    [-] X\n");
  updates.clear();
  Navigation()->UpdateAll();
  // X has two nodes in the view but is updated once, where the walk first meets it, directly under
  // R; below Y it is already done.
  EXPECT_EQ(updates, (std::vector<std::string>{"R", "X", "Y"}));
  EXPECT_EQ(Controller().GetDepth(), -1);
}

TEST_F(ContainerUpdateAll, BothWalksStopOnACycle) {
  KitModelObject_var r = Model("R");
  // R is the child of its own child, so a walk that did not remember where it had been would never
  // end.
  KitModelObject_var a = Model("A", {r});
  r->AddChild(a);
  models = {r, a};
  Controller().SetNoDuplicate();
  AddRoot(r);
  View().Expand(NodeShowing("R"));
  View().Expand(NodeShowing("A"));
  ExpectRender(View(), "[-] R\n  [-] A\n    [-] R (cycle)\n");
  updates.clear();
  Navigation()->UpdateAll();
  EXPECT_EQ(updates, (std::vector<std::string>{"R", "A"}));
  Navigation()->RemoveAllRoots();
  // R and A hold each other as children. Cutting one side breaks the ring, which would otherwise
  // keep both alive after the test.
  r->ClearChildren();
}

// An element's update that changes the depth changes it for itself only: the next elements and
// the caller see the depth the walk started with.
TEST_F(ContainerUpdateAll, AnUpdateThatChangesTheDepthLeavesItForTheNextElements) {
  models.push_back(Model("R", {Model("X"), Model("Y")}));
  // Depth 2 shows the root and its children at once, which gives the walk three elements to
  // update.
  Controller().SetDepth(2);
  AddRoot(models.back());
  ExpectRender(View(), "[-] R\n  [ ] X\n  [ ] Y\n");
  std::vector<int> depths;
  ExtHookNode::onUpdate = [&](ExtHookNode&) {
    depths.push_back(Controller().GetDepth());
    Controller().SetDepth(7);
  };
  Navigation()->UpdateAll();
  // The hook notes the depth before it sets 7. R notes 2, and X and Y also note 2 instead of the 7
  // left by the element before them, so the depth is put back between elements and not just at the
  // end.
  EXPECT_EQ(depths, (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(Controller().GetDepth(), 2);
}

// A model object renamed without telling the controller: the tree-wide update reads the paths again.
TEST_F(ContainerUpdateAll, PathsAreReadAgain) {
  KitModelObject_var a = Model("A");
  models.push_back(Model("R", {a}));
  AddRoot(models.back());
  View().Expand(NodeShowing("R"));
  KelNavigInstance* instance = ExtensionOf(NodeShowing("A"))->GetAssociatedInstance();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(KelNavigInstancePrivateData::GetConcanetedNodePath(instance, 0, nullptr).Str(), "R!-!A");
  a->SetIdentifiers({"B"});
  // The path was kept from the first read, so the new name does not show yet. This proves that the
  // change seen after UpdateAll comes from UpdateAll.
  EXPECT_EQ(KelNavigInstancePrivateData::GetConcanetedNodePath(instance, 0, nullptr).Str(), "R!-!A");
  Navigation()->UpdateAll();
  EXPECT_EQ(KelNavigInstancePrivateData::GetConcanetedNodePath(instance, 0, nullptr).Str(), "R!-!B");
}

TEST_F(ContainerUpdateAll, AContainerWithoutRootsOnlyInvalidatesThePaths) {
  // Without roots there is no element to update, and the view is not refreshed either.
  const int viewUpdates = View().UpdateViewCount();
  Navigation()->UpdateAll();
  EXPECT_EQ(View().UpdateViewCount(), viewUpdates);
  EXPECT_TRUE(updates.empty());
}

class ContainerWalkSteps : public ExtTreeFixture {
  KelTextViewOptions ViewOptions() const override {
    // The view is given a container class bound to ExtWalkContainer, through which the test can
    // call a single step of the walk directly.
    KelFillDictionary::RegisterExtension("ExtWalkTreeView", ExtWalkContainer::MetaObject());
    KelTextViewOptions options;
    options.containerClass = "ExtWalkTreeView";
    return options;
  }
};

TEST_F(ContainerWalkSteps, AnElementWithoutViewNodeIsUpdatedThenReportedAndNotWalked) {
  // The cast also confirms that the registered class is the one in use; a null here means the view
  // got another container extension.
  auto* container = dynamic_cast<ExtWalkContainer*>(Navigation()->GetImpl(1));
  ASSERT_NE(container, nullptr);
  std::vector<KelReport> reports;
  const int viewUpdates = View().UpdateViewCount();
  {
    KelReportListenerScope watch([&](const KelReport& report) { reports.push_back(report); });
    container->UpdateIfNotDone(KelINavigElement_var(Container()));  // the container: no view node
    container->UpdateIfNotDone(KelINavigElement_var(Container()));  // marked now: nothing
  }
  // The first call refreshes the view once and then reports the missing view node. The second
  // finds the mark and returns before both, so the counts stay at one.
  EXPECT_EQ(View().UpdateViewCount(), viewUpdates + 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].text, "element answers KelIGraphNode");
  // Takes back the mark the first call left on the container.
  Navigation()->SetMarked(0);
}

}  // namespace
