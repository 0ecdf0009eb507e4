// The test kit's model object and render diff.
#include <gtest/gtest.h>

#include <memory>

#include "KelINavigateObject2.h"
#include "KitExpectRender.h"
#include "KitModelObject.h"
#include "KitTreeFixture.h"

class KitModelObjectTest : public KitTreeFixture {};

TEST_F(KitModelObjectTest, AnswersWhatTheTestSetsAndCountsTheCalls) {
  KitModelObject_var root = KitModelObject::New({"Garden", "north"});
  KitModelObject_var rose = KitModelObject::New({"Rose"});
  KelINavigateObject_var navigate(root.get());
  ASSERT_TRUE(navigate);

  // The caller owns the list it gets, hence the unique_ptr. Its elements count from 1.
  std::unique_ptr<KelListValKelUnicodeString> identifiers(navigate->GetIdentifiers());
  ASSERT_EQ(identifiers->Size(), 2);
  EXPECT_EQ((*identifiers)[1], "Garden");
  EXPECT_EQ((*identifiers)[2], "north");
  // A null child is kept as an entry, and rose may be listed twice: two children set and one added
  // make three.
  root->SetChildren({rose, nullptr});
  root->AddChild(rose);
  std::unique_ptr<KelListValKelBaseUnknown_var> children(navigate->GetChildren());
  ASSERT_EQ(children->Size(), 3);
  EXPECT_TRUE((*children)[1]->IsEqual(rose));
  EXPECT_EQ((*children)[2], nullptr);
  EXPECT_TRUE(root->RemoveChild(nullptr));
  // Takes out one of the two entries for rose. With the null gone as well, one child is left, and
  // root, which is not in the list, gives false.
  EXPECT_TRUE(root->RemoveChild(rose));
  EXPECT_FALSE(root->RemoveChild(root));
  children.reset(navigate->GetChildren());
  EXPECT_EQ(children->Size(), 1);

  root->SetNullIdentifiers(true);
  root->SetNullChildren(true);
  EXPECT_EQ(navigate->GetIdentifiers(), nullptr);
  EXPECT_EQ(navigate->GetChildren(), nullptr);
  // Calls that answer null count too: identifiers were read once as a list and once as null,
  // children twice as a list and once as null.
  EXPECT_EQ(root->GetIdentifiersCalls(), 2);
  EXPECT_EQ(root->GetChildrenCalls(), 3);
  root->ResetCalls();
  EXPECT_EQ(root->GetChildrenCalls(), 0);

  EXPECT_FALSE(root->IsNull());
  root->MarkNull();
  EXPECT_TRUE(navigate->IsNull());
}

TEST_F(KitModelObjectTest, AnswersHasChildrenOnlyWhenMadeSo) {
  KitModelObject_var plain = KitModelObject::New({"plain"});
  EXPECT_FALSE(KelINavigateObject2_var(plain.get()));

  KitModelObject_var object = KitModelObject::New({"with"}, true);
  KelINavigateObject2_var hasChildren(object.get());
  ASSERT_TRUE(hasChildren);
  // Neither 0 nor 1, so an untouched output can be told from a written one.
  unsigned char result = 7;
  EXPECT_EQ(hasChildren->HasChildren(result), E_NOTIMPL);
  EXPECT_EQ(result, 7);
  object->SetHasChildren(S_OK, 1);
  EXPECT_EQ(hasChildren->HasChildren(result), S_OK);
  EXPECT_EQ(result, 1);
  // The 0 set here must not come through: on failure the output keeps the 1 from the call before.
  object->SetHasChildren(E_FAIL, 0);
  EXPECT_EQ(hasChildren->HasChildren(result), E_FAIL);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(object->HasChildrenCalls(), 3);
}

TEST(KitLineDiff, MarksLinesOnlyExpectedAndOnlyRendered) {
  EXPECT_EQ(KitLineDiff("a\nb\n", "a\nb\n"), "");
  EXPECT_EQ(KitLineDiff("a\nb\nc\n", "a\nx\nc\n"), "  a\n- b\n+ x\n  c\n");
  // A missing final newline makes the line differ even though its text is the same.
  EXPECT_EQ(KitLineDiff("a\n", "a"), "- a\n+ a  (no newline at the end)\n");
}

namespace {

using KitTreeTest = KitTreeFixture;

TEST_F(KitTreeTest, MakesAControllerSubscribedToTheApplicationsEndOfTransaction) {
  ASSERT_NE(tree->controller, nullptr);
  EXPECT_EQ(KelApplication::MainApplication(), &tree->application);
  EXPECT_EQ(tree->application.GetNbSubscriptions(1), 1);
  tree->application.EndTransaction();  // a controller without navigation container ignores it
  EXPECT_EQ(tree->controller->GetUpdateList(), nullptr);
}

}  // namespace
