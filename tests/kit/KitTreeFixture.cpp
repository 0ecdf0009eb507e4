#include "KitTreeFixture.h"

#include "KelMetaClass.h"

void KitTreeFixture::SetUp() { tree = std::make_unique<KitTree>(ViewOptions()); }

void KitTreeFixture::TearDown() {
  tree.reset();
  EXPECT_TRUE(KelLiveObjectClasses().empty()) << "Objects left alive after the test:\n" << KelLiveObjectReport();
}
