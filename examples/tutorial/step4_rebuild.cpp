// Step 4: keeping expansion across a rebuild. The controller remembers which nodes the user
// opened, by the path of names from the root; a tree built again opens them again.
#include <iostream>

#include <arborix/arborix.h>

#include "Plant.h"

int main() {
  KelBindSelf<Plant, KelINavigateObject>();
  KelApplication application;
  KelTextView view;
  KelINavigContainer_var container(view.GetContainer());
  auto tree = KelMake<KelNavigController>(container, nullptr);  // depth 1: a new root stays closed
  auto garden = SampleGarden();
  container->AddRoot(garden);
  application.EndTransaction();

  // The user opens the garden, then the roses.
  view.Expand(view.Roots()[0]);
  std::unique_ptr<KelListValKelBaseUnknown_var> roses(
      tree->GetAssociatedElements(KelBaseUnknown_var(garden->Child("Roses").get())));
  view.Expand((*roses)[1].get());
  roses.reset();
  std::cout << view.Render() << "-- " << tree->GetNbExpandedNodes() << " nodes remembered open\n";

  // The tree is rebuilt: every node goes, and new ones are made for the same objects.
  container->RemoveAllRoots();
  application.EndTransaction();
  container->AddRoot(garden);
  application.EndTransaction();
  std::cout << "-- rebuilt:\n" << view.Render();

  // With a fixed depth, a rebuilt tree opens to the depth only.
  tree->SetExpansion(KelNavigExpansion::FixedDepth);
  container->RemoveAllRoots();
  container->AddRoot(garden);
  application.EndTransaction();
  std::cout << "-- rebuilt with a fixed depth:\n" << view.Render();
  return 0;
}
