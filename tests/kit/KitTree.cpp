/*
 * Initialization follows member order: the container and controller need the view made first.
 */
#include "KitTree.h"

KitTree::KitTree(const KelTextViewOptions& options)
    : view(options),
      container(view.GetContainer()),
      controller(KelMake<KelNavigController>(KelINavigContainer_var(container), nullptr)) {}

KitTree::~KitTree() { controller = nullptr; }
