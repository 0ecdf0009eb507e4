// KelIGraphContainer: the view as a whole: its roots, adding and removing nodes, refresh.
#ifndef KelIGraphContainer_H
#define KelIGraphContainer_H

#include "KelArxInterfaceIds.h"
#include "KelIGraphLink.h"
#include "KelIGraphNode.h"
#include "KelVar.h"

class KelIGraphContainer : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelIGraphContainer)
 public:
  // Puts a node made by the factory into the view (a root, or below its father through its link).
  virtual void AddGraphNode(const KelIGraphNode_var& unused, const KelIGraphNode_var& node) = 0;
  virtual void RemoveChildLinks(const KelIGraphNode_var& node) = 0;
  virtual void RemoveChildLink(const KelIGraphLink_var& link) = 0;
  virtual void RemoveGraphNode(const KelIGraphNode_var& node) = 0;
  // A snapshot of the roots in the view's order, or null; the caller deletes it.
  virtual KelListValKelBaseUnknown_var* GetRootNodes() = 0;
  virtual int AcceptsSeveralFathers() = 0;
  virtual void UpdateView() = 0;
  virtual int OnLinkSelect() = 0;
};
using KelIGraphContainer_var = KelVar<KelIGraphContainer>;

#endif
