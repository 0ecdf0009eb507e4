/*
 * Builds a fresh tree for each test from the fixture's view options and checks for leaks
 * afterwards.
 */
#include "KitTreeFixture.h"

#include "KelMetaClass.h"

void KitTreeFixture::SetUp() { tree = std::make_unique<KitTree>(ViewOptions()); }

KelTextViewOptions KitSeveralFathersOptions() {
  KelTextViewOptions options;
  options.acceptsSeveralFathers = true;
  return options;
}

KelTextViewOptions KitJournalOptions() {
  KelTextViewOptions options;
  options.journal = true;
  return options;
}

void KitTreeFixture::TearDown() {
  // The tree must go first, or its own objects would be reported as leaks.
  tree.reset();
  EXPECT_TRUE(KelLiveObjectClasses().empty()) << "Objects left alive after the test:\n" << KelLiveObjectReport();
}
