// TIEKelIGraphFactory<T>: answers KelIGraphFactory on a view's container component by forwarding
// each operation to T, the view's container extension, which declares the four operations with
// the same signatures. A view binds it once:
//
//   KelBindTie<TIEKelIGraphFactory<MyViewContainer>>();
#ifndef TIEKelIGraphFactory_H
#define TIEKelIGraphFactory_H

#include "KelIGraphFactory.h"
#include "KelTie.h"

template <class T>
class TIEKelIGraphFactory : public KelTie<KelIGraphFactory, T> {
 public:
  using KelTie<KelIGraphFactory, T>::KelTie;
  KelIGraphContainer* GetFactoryContainer() override { return this->Impl()->GetFactoryContainer(); }
  int GetNbCreatedNodes() override { return this->Impl()->GetNbCreatedNodes(); }
  KelIGraphNode* CreateGraphNode(const KelIGraphNode_var& father, KelNavigInstance* instance,
                                 int extensionMode) override {
    return this->Impl()->CreateGraphNode(father, instance, extensionMode);
  }
  KelIGraphLink* CreateGraphLink(const KelIGraphNode_var& father, const KelIGraphNode_var& child) override {
    return this->Impl()->CreateGraphLink(father, child);
  }
};

#endif
