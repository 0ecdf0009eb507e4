// KelArxExtraRegistrations: how many times each instance is registered with a controller beyond
// the one registration its instance table lists (a twin shown twice hands over a count each
// time). Each registration holds one count of its instance.
#ifndef KelArxExtraRegistrations_H
#define KelArxExtraRegistrations_H

#include <cstddef>
#include <unordered_map>

class KelNavigInstance;

class KelArxExtraRegistrations {
 public:
  // Counts one more registration of the instance; the caller hands over one count.
  void Add(KelNavigInstance* instance);
  // Takes one registration back; false, and nothing changed, when the instance has none.
  bool Remove(KelNavigInstance* instance);
  // Gives back the count every remaining registration holds, and forgets them all.
  void ReleaseAll();

 private:
  std::unordered_map<KelNavigInstance*, std::size_t> _counts;
};

#endif
