// Reference-count misuse stops a checked build (Debug or sanitizers) with a message naming the
// class, instead of a silent use of freed memory.
#include <gtest/gtest.h>

#include "KelDictionary.h"
#include "KelTie.h"
#include "KelVar.h"

#if KEL_CHECK_REFERENCES

// A const at namespace scope has internal linkage in C++; this declaration ahead of the definition
// gives the identifier external linkage.
extern const IID IID_KelITestFragile;
const IID IID_KelITestFragile = {0x7e570030, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
class KelITestFragile : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelITestFragile)
};
KEL_IMPLEMENT_INTERFACE(KelITestFragile, KelBaseUnknown, IID_KelITestFragile, "Tests")

// What the destructor of a misusing class does to the object it belongs to.
enum class Misuse { None, ReleaseItself, AddRefItself, ReleaseMainFromExtension };
// A destructor takes no argument, so the plan reaches it through this variable. It has to be set
// before the last reference goes and reset afterwards.
static Misuse planned = Misuse::None;

class TestMisusingHost : public KelBaseUnknown {
  KEL_DECLARE_CLASS(TestMisusingHost)
 public:
  // Runs once the count has reached 0, so either call here is one that the checked build has to
  // stop.
  ~TestMisusingHost() override {
    if (planned == Misuse::ReleaseItself) Release();
    if (planned == Misuse::AddRefItself) AddRef();
  }
};
KEL_IMPLEMENT_CLASS(TestMisusingHost, KelBaseUnknown, KelTypeOfClass_Implementation, "KelNull", "Tests")

class TestMisusingExt : public KelITestFragile {
  KEL_DECLARE_CLASS(TestMisusingExt)
 public:
  static KelBaseUnknown* CreateItself() { return new TestMisusingExt; }
  ~TestMisusingExt() override {
    // The report expected for this case names TestMisusingHost, not the extension: the extra
    // Release goes to the main object while its extensions are being destroyed.
    if (planned == Misuse::ReleaseMainFromExtension) GetImpl(0)->Release();
  }
};
KEL_IMPLEMENT_CLASS(TestMisusingExt, KelITestFragile, KelTypeOfClass_DataExtension, "KelNull", "Tests")

struct MisuseCase {
  const char* name;
  Misuse misuse;
  const char* report;
};

// Makes a host with its extension and drops the last reference with the misuse planned.
static void DestroyWith(Misuse misuse) {
  // The static local makes the registration happen once per process, however often the function is
  // called.
  static const bool bound = [] {
    KelBindSelf<TestMisusingExt, KelITestFragile>();
    KelFillDictionary::RegisterExtension("TestMisusingHost", TestMisusingExt::MetaObject());
    return true;
  }();
  ASSERT_TRUE(bound);
  auto host = KelMake<TestMisusingHost>();
  // Asking the host for the interface brings in the extension. Without it the extension's
  // destructor, and the misuse planned there, would not run.
  KelVar<KelITestFragile> fragile(host.get());
  ASSERT_TRUE(fragile);
  // Given back before the misuse is planned, so that `host` holds the last reference and its reset
  // starts the destruction.
  fragile = nullptr;
  planned = misuse;
  host = nullptr;
  planned = Misuse::None;
}

void PrintTo(const MisuseCase& c, std::ostream* out) { *out << c.name; }

class ReferenceMisuse : public ::testing::TestWithParam<MisuseCase> {};

// EXPECT_DEATH runs the statement in a child process and matches the pattern against its stderr,
// so the `planned` value left behind by the abort does not reach the other tests.
TEST_P(ReferenceMisuse, AbortsNamingTheClass) { EXPECT_DEATH(DestroyWith(GetParam().misuse), GetParam().report); }

// The control case: the same path without misuse must neither abort nor leave a living object
// behind.
TEST(ReferenceChecks, BalancedChangesWhileTheComponentDiesAreFine) {
  DestroyWith(Misuse::None);
  EXPECT_EQ(KelLiveObjectReport(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceMisuse,
    ::testing::Values(MisuseCase{"ReleaseAtCountZero", Misuse::ReleaseItself,
                                 "Release of a TestMisusingHost at count 0: released once too often"},
                      MisuseCase{"AddRefWhileDestroyed", Misuse::AddRefItself,
                                 "AddRef of a TestMisusingHost at count 0, while it is destroyed"},
                      MisuseCase{
                          "ReleaseWhileThePartsDie", Misuse::ReleaseMainFromExtension,
                          "Release of a TestMisusingHost while its parts are destroyed: released once too often"}),
    [](const ::testing::TestParamInfo<MisuseCase>& info) { return std::string(info.param.name); });

#endif
