// The smallest embedding of Arborix: a hand-made model shown as a tree on the reference text
// view, and the tree refreshed after the model changed.
#include <iostream>
#include <string>
#include <vector>

#include <arborix/arborix.h>

// A model object: a name, and children in display order.
class Plant : public KelINavigateObject {
  KEL_DECLARE_CLASS(Plant)
 public:
  explicit Plant(std::string name) : _name(std::move(name)) {}
  KelListValKelUnicodeString* GetIdentifiers() override {
    auto* identifiers = new KelListValKelUnicodeString;
    identifiers->Append(KelUnicodeString(_name));
    return identifiers;
  }
  KelListValKelBaseUnknown_var* GetChildren() override {
    auto* children = new KelListValKelBaseUnknown_var;
    for (const KelBaseUnknown_var& child : _children) children->Append(child);
    return children;
  }
  void Add(const KelBaseUnknown_var& child) { _children.push_back(child); }

 private:
  std::string _name;
  std::vector<KelBaseUnknown_var> _children;
};
KEL_IMPLEMENT_CLASS(Plant, KelINavigateObject, KelTypeOfClass_Implementation, "KelNull", "GardenExample")

int main() {
  KelBindSelf<Plant, KelINavigateObject>();  // a Plant answers KelINavigateObject itself
  KelApplication application;
  KelTextView view;  // its default classes carry the engine's navigation extensions
  KelINavigContainer_var container(view.GetContainer());
  auto tree = KelMake<KelNavigController>(container, nullptr);  // let go of before the view
  tree->SetDepth(3);                                            // roots open two levels deep

  auto garden = KelMake<Plant>("Garden");
  auto roses = KelMake<Plant>("Roses");
  roses->Add(KelMake<Plant>("Red"));
  garden->Add(roses);
  container->AddRoot(garden);
  application.EndTransaction();
  std::cout << view.Render() << "-- after planting tulips:\n";

  garden->Add(KelMake<Plant>("Tulips"));
  KelIRedrawEvent_var(garden.get())->Redraw();  // the garden changed
  application.EndTransaction();                 // its node catches up; the others stay as they are
  std::cout << view.Render();
  return 0;
}
