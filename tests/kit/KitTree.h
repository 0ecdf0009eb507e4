// KitTree: what a tree test needs, in one line: an application, a text view and its container.
//
//   KitTree tree;                                   // or KitTree tree(options);
//   KelIGraphFactory_var factory(tree.container);
#ifndef KitTree_H
#define KitTree_H

#include "KelApplication.h"
#include "KelTextView.h"

class KitTree {
 public:
  explicit KitTree(const KelTextViewOptions& options = {});
  KitTree(const KitTree&) = delete;
  KitTree& operator=(const KitTree&) = delete;

  KelApplication application;
  KelTextView view;
  KelBaseUnknown* container;  // the view's container component; no reference of its own
  // CONTROLLER SEAM: the navigation controller is not written yet. It will be made here, after
  // the view and on its container, and so be destroyed before the view.
};

#endif
