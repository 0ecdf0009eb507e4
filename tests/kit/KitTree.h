// KitTree: what a tree test needs, in one line: an application, a text view, its container and a
// controller over that container (its KelINavigContainer: a null handle while no container
// extension is bound to the view's container class).
//
//   KitTree tree;                                   // or KitTree tree(options);
//   KelIGraphFactory_var factory(tree.container);
#ifndef KitTree_H
#define KitTree_H

#include "KelApplication.h"
#include "KelNavigController.h"
#include "KelTextView.h"

class KitTree {
 public:
  explicit KitTree(const KelTextViewOptions& options = {});
  KitTree(const KitTree&) = delete;
  KitTree& operator=(const KitTree&) = delete;
  ~KitTree();

  KelApplication application;
  KelTextView view;
  KelBaseUnknown* container;  // the view's container component; no reference of its own
  // Made after the view, over its container, and destroyed before it; one reference, the tree's.
  KelVar<KelNavigController> controller;
};

#endif
