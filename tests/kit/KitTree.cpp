#include "KitTree.h"

KitTree::KitTree(const KelTextViewOptions& options) : view(options), container(view.GetContainer()) {}
