// Plant: the tutorial's model object. It has a name, which is its node's text, and children in
// display order; it answers KelINavigateObject itself. SampleGarden() makes the tutorial's
// garden: Garden with Roses (Red, White) and Tulips.
#ifndef Plant_H
#define Plant_H

#include <string>
#include <vector>

#include <arborix/arborix.h>

class Plant : public KelINavigateObject {
  KEL_DECLARE_CLASS(Plant)
 public:
  explicit Plant(std::string name) : _name(std::move(name)) {}

  // What the engine asks: the strings that name the object, and its children. Both lists are
  // new and become the engine's.
  KelListValKelUnicodeString* GetIdentifiers() override;
  KelListValKelBaseUnknown_var* GetChildren() override;

  void Add(const KelVar<Plant>& child) { _children.push_back(child); }
  void Remove(const KelVar<Plant>& child);
  void Rename(std::string name) { _name = std::move(name); }
  // The first child of that name, or a null handle.
  KelVar<Plant> Child(const std::string& name) const;

 private:
  std::string _name;
  std::vector<KelVar<Plant>> _children;
};

KelVar<Plant> SampleGarden();

#endif
