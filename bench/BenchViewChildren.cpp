/*
 * Walks from a node through its child links to the child nodes, and records each one's main object
 * and first string.
 */
#include "BenchViewChildren.h"

#include "KelIGraphLink.h"
#include "KelIGraphNode.h"

std::vector<BenchViewChild> BenchViewChildrenOf(KelBaseUnknown* node) {
  std::vector<BenchViewChild> children;
  KelIGraphNode_var father(node);
  if (!father) return children;
  const int count = father->GetNbChildLinks();
  children.reserve(static_cast<std::size_t>(count));
  // Links and strings are both numbered from 1.
  for (int i = 1; i <= count; ++i) {
    KelIGraphLink_var link = KelIGraphLink_var::Adopt(father->GetChildLink(i));
    // Links without a usable child are skipped, so the result can be shorter than count.
    if (!link) continue;
    const KelBaseUnknown_var childComponent = KelBaseUnknown_var::Adopt(link->GetChildNode());
    KelIGraphNode_var child(childComponent.get());
    if (!child) continue;
    const KelListValKelUnicodeString& text = child->GetText();
    children.push_back(BenchViewChild{child->GetImpl(0), text.Size() > 0 ? text[1].Str() : std::string()});
  }
  return children;
}
