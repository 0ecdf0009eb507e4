// The redraw binding's hand-over in the order the library's own load never takes: the binder
// arrives first, the module's request second. Built from the binding's source alone, so that this
// process starts with neither.
#include <gtest/gtest.h>

#include "KelArxRedrawBinding.h"

namespace {

int binderRuns = 0;

TEST(RedrawBinding, ABinderHandedOverBeforeTheRequestRunsOnceAtTheRequest) {
  KelArxRedrawBinding::Provide([] { ++binderRuns; });
  EXPECT_FALSE(KelArxRedrawBinding::IsBound());
  EXPECT_EQ(binderRuns, 0);
  KelArxRedrawBinding::Request();
  EXPECT_TRUE(KelArxRedrawBinding::IsBound());
  EXPECT_EQ(binderRuns, 1);
  KelArxRedrawBinding::Request();
  KelArxRedrawBinding::Provide([] { ++binderRuns; });
  EXPECT_EQ(binderRuns, 1);
}

}  // namespace
