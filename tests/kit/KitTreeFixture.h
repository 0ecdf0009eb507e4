// KitTreeFixture: a test fixture that makes a KitTree before each test and, after it, destroys
// the tree and expects no live runtime object (KelLiveObjectClasses() empty).
//
//   class MyTest : public KitTreeFixture {
//     KelTextViewOptions ViewOptions() const override { ... }   // other view options
//   };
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

#endif
