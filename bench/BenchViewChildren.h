// What the view shows below a node: its child nodes in order, as the main objects of their
// components, with their first strings.
#ifndef BenchViewChildren_H
#define BenchViewChildren_H

#include <string>
#include <vector>

#include "KelBaseUnknown.h"

struct BenchViewChild {
  KelBaseUnknown* node;
  std::string text;
};

// Null or a node without children gives an empty list.
std::vector<BenchViewChild> BenchViewChildrenOf(KelBaseUnknown* node);

#endif
