// Checked builds (Debug, sanitizers) compare each cached concatenated path they read with a walk
// over the instances' node paths, and stop at a difference naming the instance; every other test
// of the suite runs those checks on each read it makes.
#include <gtest/gtest.h>

#if ARBORIX_CHECK_CACHES

#include <sstream>
#include <string>

#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"
#include "KelNavigPathMemory.h"
#include "KitModelObject.h"

namespace {

TEST(CacheChecksDeathTest, AStaleCachedPathStopsNamingTheInstance) {
  KitModelObject_var rootModel = KitModelObject::New({"Doc", "1"});
  KitModelObject_var childModel = KitModelObject::New({"Part", "A"});
  auto* root = new KelNavigInstance(KelBaseUnknown_var(rootModel.get()), nullptr);
  auto* child = new KelNavigInstance(KelBaseUnknown_var(childModel.get()), root);
  KelNavigInstancePrivateData* paths = child->GetPvtData();
  ASSERT_EQ(KelNavigInstancePrivateData::GetConcanetedNodePath(child, 0, nullptr).Str(), "Doc1!-!PartA");
  ASSERT_EQ(KelNavigInstancePrivateData::GetConcanetedNodePath(child, 0, nullptr).Str(), "Doc1!-!PartA")
      << "read from the caches, checked";
  std::ostringstream address;
  address << static_cast<const void*>(child);
  const std::string right = "Doc1!-!PartA";
  const std::string stale = "Doc1!-!PartB";
  const std::uint64_t rightHash = KelNavigPathMemory::Hash(right);
  paths->CheckCachedPath(&right, rightHash);
  paths->CheckCachedPath(nullptr, rightHash);
  struct Case {
    const char* name;
    const std::string* cached;
    std::uint64_t hash;
  };
  for (const Case& c : {Case{"text", &stale, rightHash}, Case{"hash", nullptr, KelNavigPathMemory::Hash(stale)},
                        Case{"both", &stale, KelNavigPathMemory::Hash(stale)}})
    EXPECT_DEATH(paths->CheckCachedPath(c.cached, c.hash),
                 "stale cached path of instance " + address.str() + ".*walk over its fathers \"Doc1!-!PartA\"")
        << c.name;
  child->Release();
  root->Release();
}

}  // namespace

#endif
