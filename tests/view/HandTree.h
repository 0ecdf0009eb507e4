// HandTree: builds a view tree by hand through the view's factory and container, the way the
// library does: make the node, link it below its father, set text and state, add it.
#ifndef HandTree_H
#define HandTree_H

#include <string>

#include "KelIGraphContainer.h"
#include "KelIGraphFactory.h"

class HandTree {
 public:
  explicit HandTree(KelBaseUnknown* container);

  // A root in the view, with the words of `text` as its strings.
  KelIGraphNode_var Root(const std::string& text, int state = KelIGraphNode::Expanded);
  // A node in the view below `father`.
  KelIGraphNode_var Child(const KelIGraphNode_var& father, const std::string& text,
                          int state = KelIGraphNode::Expanded);
  // A further link between nodes already made.
  KelIGraphLink_var Link(const KelIGraphNode_var& father, const KelIGraphNode_var& child);
  // The i-th child link of the node.
  static KelIGraphLink_var ChildLink(const KelIGraphNode_var& node, int index);

  static KelListValKelUnicodeString Words(const std::string& text);

  KelIGraphFactory_var factory;
  KelIGraphContainer_var container;

 private:
  KelIGraphNode_var Made(const KelIGraphNode_var& father, const std::string& text, int state);
};

#endif
