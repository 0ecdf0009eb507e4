/*
 * Builds the lists the engine asks a model object for, edits and searches its children, and makes
 * the tutorial's sample garden.
 */
#include "Plant.h"

#include <algorithm>

KEL_IMPLEMENT_CLASS(Plant, KelINavigateObject, KelTypeOfClass_Implementation, "KelNull", "ArborixTutorial")

KelListValKelUnicodeString* Plant::GetIdentifiers() {
  auto* identifiers = new KelListValKelUnicodeString;
  identifiers->Append(KelUnicodeString(_name));
  return identifiers;
}

KelListValKelBaseUnknown_var* Plant::GetChildren() {
  auto* children = new KelListValKelBaseUnknown_var;
  for (const KelVar<Plant>& child : _children) children->Append(KelBaseUnknown_var(child.get()));
  return children;
}

// Handles equal to the given one all go; if none matches, the list stays as it is.
void Plant::Remove(const KelVar<Plant>& child) {
  _children.erase(std::remove(_children.begin(), _children.end(), child), _children.end());
}

// Looks at direct children only: on the sample garden, "Red" gives a null handle because it sits
// under Roses.
KelVar<Plant> Plant::Child(const std::string& name) const {
  for (const KelVar<Plant>& child : _children)
    if (child->_name == name) return child;
  return KelVar<Plant>();
}

KelVar<Plant> SampleGarden() {
  auto garden = KelMake<Plant>("Garden");
  auto roses = KelMake<Plant>("Roses");
  roses->Add(KelMake<Plant>("Red"));
  roses->Add(KelMake<Plant>("White"));
  garden->Add(roses);
  garden->Add(KelMake<Plant>("Tulips"));
  return garden;
}
