// Step 1: a model shown in the reference view.
#include <iostream>

#include <arborix/arborix.h>

#include "Plant.h"

int main() {
  KelBindSelf<Plant, KelINavigateObject>();  // a Plant answers KelINavigateObject itself
  KelApplication application;                // the end of transaction the tree follows
  KelTextView view;                          // the reference view, with the engine's extensions
  KelINavigContainer_var container(view.GetContainer());
  auto tree = KelMake<KelNavigController>(container, nullptr);  // one tree over the view
  tree->SetDepth(2);                                            // a new root opens one level

  container->AddRoot(SampleGarden());  // the garden's nodes are made
  application.EndTransaction();
  std::cout << view.Render();
  return 0;  // the tree goes first, then the view
}
