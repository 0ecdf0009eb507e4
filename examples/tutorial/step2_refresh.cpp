// Step 2: the model changes, and one end of transaction refreshes only what changed.
#include <iostream>

#include <arborix/arborix.h>

#include "Plant.h"

int main() {
  KelBindSelf<Plant, KelINavigateObject>();
  KelApplication application;
  KelTextViewOptions options;
  options.journal = true;  // the view writes down every call the engine makes on it
  KelTextView view(options);
  KelINavigContainer_var container(view.GetContainer());
  auto tree = KelMake<KelNavigController>(container, nullptr);
  tree->SetDepth(2);
  auto garden = SampleGarden();
  container->AddRoot(garden);
  application.EndTransaction();
  std::cout << view.Render();

  // The model changes: the tulips are renamed and daisies are planted. Each changed object asks
  // for its refresh; nothing is shown yet.
  KelVar<Plant> tulips = garden->Child("Tulips");
  tulips->Rename("Yellow tulips");
  KelIRedrawEvent_var(tulips.get())->Redraw();
  garden->Add(KelMake<Plant>("Daisies"));
  KelIRedrawEvent_var(garden.get())->Redraw();

  view.ClearJournal();
  application.EndTransaction();  // the two objects' nodes catch up, the others are not touched
  std::cout << "-- after the change:\n" << view.Render() << "-- what the engine did on the view:\n";
  for (const std::string& call : view.Journal()) std::cout << call << "\n";
  return 0;
}
