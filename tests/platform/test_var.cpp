// Handles: which conversions compile, which comparisons do not, and what KelMake hands over.
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "KelVar.h"

// A const object at namespace scope has internal linkage in C++; this earlier extern declaration
// gives the definition below external linkage.
extern const IID IID_KelITestShape;
const IID IID_KelITestShape = {0x7e570040, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
// One interface and one class that implements it, enough to test conversions along the chain from
// TestSquare through KelITestShape to KelBaseUnknown.
class KelITestShape : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelITestShape)
};
KEL_IMPLEMENT_INTERFACE(KelITestShape, KelBaseUnknown, IID_KelITestShape, "Tests")

class TestSquare : public KelITestShape {
  KEL_DECLARE_CLASS(TestSquare)
};
KEL_IMPLEMENT_CLASS(TestSquare, KelITestShape, KelTypeOfClass_Implementation, "KelNull", "Tests")

using KelITestShape_var = KelVar<KelITestShape>;

namespace {

// Tells at compile time whether A == B is well formed. The specialization is chosen if the
// expression compiles; if not, substitution fails without an error and this false case remains.
template <class A, class B, class = void>
struct ComparesEqual : std::false_type {};
template <class A, class B>
struct ComparesEqual<A, B, std::void_t<decltype(std::declval<A>() == std::declval<B>())>> : std::true_type {};

template <class A, class B, class = void>
struct ComparesUnequal : std::false_type {};
template <class A, class B>
struct ComparesUnequal<A, B, std::void_t<decltype(std::declval<A>() != std::declval<B>())>> : std::true_type {};

// Both operators have to exist, so a pair that offers == but not != does not pass.
template <class A, class B>
constexpr bool Compares = ComparesEqual<A, B>::value&& ComparesUnequal<A, B>::value;
// This is stricter than the negation of Compares: a pair with just one of the two operators
// satisfies neither.
template <class A, class B>
constexpr bool NeverCompares = !ComparesEqual<A, B>::value && !ComparesUnequal<A, B>::value;

}  // namespace

// Handles compare with handles, of any interface, and with null.
static_assert(Compares<const KelITestShape_var&, const KelITestShape_var&>);
static_assert(Compares<const KelITestShape_var&, const KelBaseUnknown_var&>);
static_assert(Compares<const KelITestShape_var&, std::nullptr_t>);

// A handle and a raw pointer never compare, whichever side either is on.
static_assert(NeverCompares<const KelITestShape_var&, KelITestShape*>);
static_assert(NeverCompares<KelITestShape*, const KelITestShape_var&>);
static_assert(NeverCompares<const KelITestShape_var&, KelBaseUnknown*>);
static_assert(NeverCompares<KelBaseUnknown*, const KelITestShape_var&>);
static_assert(NeverCompares<const KelBaseUnknown_var&, const TestSquare*>);
static_assert(NeverCompares<const TestSquare*, const KelBaseUnknown_var&>);
static_assert(NeverCompares<const KelBaseUnknown_var&, void*>);

// Implicit conversions are real upcasts only; anything else queries, and must be written out.
static_assert(std::is_convertible_v<KelVar<TestSquare>, KelITestShape_var>);
static_assert(std::is_convertible_v<KelITestShape_var, KelBaseUnknown_var>);
static_assert(std::is_convertible_v<TestSquare*, KelITestShape_var>);
// Going from the base interface to a derived one needs a query, so the implicit form is refused
// while the explicit construction in the next assertion compiles.
static_assert(!std::is_convertible_v<KelBaseUnknown_var, KelITestShape_var>);
static_assert(std::is_constructible_v<KelITestShape_var, const KelBaseUnknown_var&>);
static_assert(!std::is_convertible_v<KelBaseUnknown*, KelITestShape_var>);
static_assert(std::is_constructible_v<KelITestShape_var, KelBaseUnknown*>);
// A handle does convert to a raw pointer, so the mixed comparisons above would compile through the
// built-in pointer operators if nothing ruled them out.
static_assert(std::is_convertible_v<KelITestShape_var, KelITestShape*>);
static_assert(std::is_same_v<decltype(KelMake<TestSquare>()), KelVar<TestSquare>>);

TEST(KelMake, TheHandleOwnsTheOnlyReference) {
  KelITestShape_var shape = KelMake<TestSquare>();
  EXPECT_EQ(TestSquare::MetaObject()->GetAliveCount(), 1);
  // AddRef and Release return the new count: 2 proves that the handle held exactly one reference,
  // and the Release restores that before the handle lets go.
  EXPECT_EQ(shape->AddRef(), 2u);
  EXPECT_EQ(shape->Release(), 1u);
  shape = nullptr;
  EXPECT_EQ(TestSquare::MetaObject()->GetAliveCount(), 0);
}

// Handles compare by component: a null handle equals only a null handle, on either side.
TEST(KelVar, ANullHandleEqualsOnlyANullHandle) {
  KelITestShape_var square = KelMake<TestSquare>();
  // Another interface onto the same object: equality has to follow the object, not the static type
  // of the handle.
  const KelBaseUnknown_var sameSquare = square;
  const KelITestShape_var otherSquare = KelMake<TestSquare>();
  const KelITestShape_var none;
  const KelBaseUnknown_var noneEither;
  EXPECT_TRUE(none == noneEither);
  EXPECT_FALSE(none != noneEither);
  EXPECT_FALSE(none == square);
  EXPECT_TRUE(none != square);
  EXPECT_FALSE(square == noneEither);
  EXPECT_TRUE(square != noneEither);
  EXPECT_TRUE(square == sameSquare);
  EXPECT_FALSE(square == otherSquare);
  EXPECT_TRUE(square != otherSquare);
}
