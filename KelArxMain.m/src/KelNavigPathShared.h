// KelArxPaths: what the path cache (KelNavigInstancePrivateData.cpp) and the walks along the father
// chain (KelNavigInstancePathWalks.cpp) share, inside the library only.
#ifndef KelNavigPathShared_H
#define KelNavigPathShared_H

#include <cstddef>
#include <cstdint>

#include "KelUnicodeString.h"

#pragma GCC visibility push(hidden)
namespace KelArxPaths {

// Bumped whenever a cached concatenated path may have gone stale.
extern std::uint64_t g_chainGeneration;
// Walks in progress: a path asked for from inside a walk (a model object naming itself through
// another instance's path) takes the walk too, so the cycle guard sees it.
extern int g_walksInProgress;
// A father's path longer than this is not kept: along a very deep chain the caches would cost
// the square of its length.
constexpr std::size_t kLongestKeptChain = 4096;
// What joins the node paths of a concatenated path.
const KelUnicodeString& PathSeparator();

}  // namespace KelArxPaths
#pragma GCC visibility pop

#endif
