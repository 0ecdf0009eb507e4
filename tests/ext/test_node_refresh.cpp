// The node's text and icon refresh, as the end of transaction asks for it with a visual entry.
#include <gtest/gtest.h>

#include "ExtTree.h"
#include "KitExpectRender.h"

namespace {

class NodeRefreshTest : public ExtTreeFixture {};

TEST_F(NodeRefreshTest, AVisualEntryRefreshesTheTextAndRefreshesTheViewOnlyOnChange) {
  models.push_back(Model("old"));
  const KitModelObject_var& model = models.back();
  AddRoot(model);
  tree->application.EndTransaction();  // the new root's refresh of the view
  const int viewUpdates = View().UpdateViewCount();
  KelNodeExtension* node = ExtensionOf(NodeShowing("old"));

  model->SetIdentifiers({"new", "text"});
  KelNavigControllerUpdateType = KelNavigVisualUpdate;
  Controller().PutInUpdateList(model);
  KelNavigControllerUpdateType = KelNavigFullUpdate;
  model->ResetCalls();
  tree->application.EndTransaction();
  ExpectRender(View(), "[ ] new text\n");
  EXPECT_EQ(model->GetChildrenCalls(), 0);  // text and icon only
  EXPECT_EQ(View().UpdateViewCount(), viewUpdates + 1);
  EXPECT_EQ(node->GetMarked(), 0);  // put back after the refresh

  // The same text again: the view says nothing changed, and the view is left alone.
  KelNavigControllerUpdateType = KelNavigVisualUpdate;
  Controller().PutInUpdateList(model);
  KelNavigControllerUpdateType = KelNavigFullUpdate;
  tree->application.EndTransaction();
  EXPECT_EQ(View().UpdateViewCount(), viewUpdates + 1);
}

}  // namespace
