// Element bindings whose KelINavigElement never has an instance (the library's links). The
// controller tells such an element by how the dictionary answers KelINavigElement on its class,
// so it never makes the element, or its extension, only to learn that there is no instance.
//
//   KelNavigInstanceLessElements::Declare(&KelTieCreator<TIEKelINavigElement<KelLinkExtension>, KelLinkExtension>,
//                                         KelLinkExtension::MetaObject());
//   if (KelNavigInstanceLessElements::Includes(element)) ...  // GetAssociatedInstance would give null
#ifndef KelNavigInstanceLessElements_H
#define KelNavigInstanceLessElements_H

#include <cstdint>

#include "KelDictionary.h"

class KelNavigInstanceLessElements {
 public:
  // Elements answered by `creator` on an extension of exactly `extension` have no instance.
  static void Declare(KelInterfaceCreator creator, const KelMetaClass* extension);
  // Whether the element's KelINavigElement is one of the declared bindings; found once per element
  // class while the dictionary and the declarations stay.
  static bool Includes(KelBaseUnknown* element);
  // How many bindings were declared, so that what was learnt from Includes can be kept until
  // the next declaration. Inline: every element's registration and notification reads it.
  static std::uint64_t Declarations() { return _declarations; }

 private:
  static std::uint64_t _declarations;
};

#endif
