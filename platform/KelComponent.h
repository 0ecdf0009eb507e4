// KelComponent: what the runtime keeps for one main object: its extensions (in creation order),
// the TIEs it caches (one per interface) and the callbacks it publishes. Internal to the runtime.
#ifndef KelComponent_H
#define KelComponent_H

#include <vector>

#include "KelBaseUnknown.h"

struct KelCallbackRecord;

class KelComponent {
 public:
  struct Part {
    const void* key;          // extension: its meta-class; TIE: the interface meta-class it answers
    KelBaseUnknown* object;
    bool isTie;
  };

  KelBaseUnknown* FindExtension(const KelMetaClass* extensionMeta) const;
  KelBaseUnknown* FindTie(const KelMetaClass* interfaceMeta) const;
  void Add(const void* key, KelBaseUnknown* object, bool isTie);
  void ForgetTie(const KelBaseUnknown* tie);
  // Takes the newest part out, or gives false when there is none.
  bool PopNewest(Part& part);

  // The callbacks this component publishes, oldest first; kept by the callback manager.
  KelCallbackRecord* firstCallback = nullptr;
  KelCallbackRecord* lastCallback = nullptr;

 private:
  std::vector<Part> _parts;
};

#endif
