// KitTreeFixture: a test fixture that makes a KitTree before each test and, after it, destroys
// the tree and expects no live runtime object (KelLiveObjectClasses() empty).
//
//   class MyTest : public KitTreeFixture {
//     KelTextViewOptions ViewOptions() const override { ... }   // other view options
//   };
//
// KitTreeFixtureWith<Options> is the same fixture over a view made with Options(), one of the
// option sets below, so that a suite names its view options instead of deriving a fixture for them:
//
//   class MyJournalTest : public KitTreeFixtureWith<KitJournalOptions> {};
//
// A derived fixture that holds components in members releases them in its own TearDown before
// calling KitTreeFixture::TearDown, which checks for leaks.
#ifndef KitTreeFixture_H
#define KitTreeFixture_H

#include <gtest/gtest.h>

#include <memory>

#include "KitTree.h"

class KitTreeFixture : public ::testing::Test {
 protected:
  virtual KelTextViewOptions ViewOptions() const { return {}; }
  void SetUp() override;
  void TearDown() override;

  KelTextView& View() { return tree->view; }
  KelBaseUnknown* Container() { return tree->container; }

  std::unique_ptr<KitTree> tree;
};

template <KelTextViewOptions (*Options)()>
class KitTreeFixtureWith : public KitTreeFixture {
 protected:
  KelTextViewOptions ViewOptions() const override { return Options(); }
};

// A view that accepts several fathers for one node.
KelTextViewOptions KitSeveralFathersOptions();
// A view that writes the calls the library makes to its journal.
KelTextViewOptions KitJournalOptions();

#endif
