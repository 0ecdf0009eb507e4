// KelIGraphNode: one node of the view. Links are indexed from 1 in display order.
#ifndef KelIGraphNode_H
#define KelIGraphNode_H

#include "KelArxInterfaceIds.h"
#include "KelListValKelUnicodeString.h"
#include "KelVar.h"

class KelIGraphContainer;
class KelIGraphLink;

class KelIGraphNode : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelIGraphNode)
 public:
  // Display state: bit 0 expanded, bit 1 expand activator hidden.
  enum DisplayBits { Expanded = 1, ActivatorHidden = 2 };

  virtual KelIGraphContainer* GetGraphContainer() = 0;  // one reference, or null
  // How many links lead to the node, and lead from it.
  virtual int GetNbFatherLinks() = 0;
  virtual KelIGraphLink* GetFatherLink(int index) = 0;  // one reference, or null
  virtual int GetNbChildLinks() = 0;
  virtual KelIGraphLink* GetChildLink(int index) = 0;  // one reference, or null
  // Writes the components of the child nodes of child links first to first + count - 1 into
  // nodes[0] onwards (null for a link without child node) and gives how many it wrote, fewer when
  // the node has fewer links. No reference is taken: a pointer stays valid while its link stays
  // the node's, so the caller reads them before anything can change the node's links.
  virtual int GetChildNodes(int first, int count, KelBaseUnknown** nodes) = 0;
  // Entry k is the new 1-based position of the node's k-th current child link.
  virtual void ReorderChildLinks(KelRawCollint& newPositions) = 0;
  // Shows the strings as the node's text; the list stays the caller's.
  virtual void SetText(const KelListValKelUnicodeString* strings) = 0;
  virtual const KelListValKelUnicodeString& GetText() = 0;
  virtual void SetIcon(const char* iconName) = 0;
  virtual const char* GetIcon() = 0;
  virtual void Select(int mode) = 0;
  virtual int IsSelected() = 0;
  virtual int GetDisplayState() = 0;
  virtual int IsActivatorShown() = 0;
  virtual void SetHighlight(int on) = 0;
  virtual int IsHighlighted() = 0;
  virtual void SetShortHelp(const KelUnicodeString& help) = 0;
  virtual const KelUnicodeString& GetShortHelp() = 0;
  virtual int IsRoot() = 0;
  virtual int GetLevel() = 0;  // 0 for a root, its shallowest father's level + 1 otherwise
  virtual void SetDisplayState(int state) = 0;
  virtual int IsExpanded() = 0;
  virtual void SetUserData(void* data) = 0;
  virtual void* GetUserData() = 0;
  virtual int IsShown() = 0;  // nonzero when every father chain up to a root is expanded
  virtual void SetEditable(int editable) = 0;
  virtual int IsEditable() = 0;
  virtual void SetHidden(int hidden) = 0;
  virtual int IsHidden() = 0;
};
using KelIGraphNode_var = KelVar<KelIGraphNode>;

#endif
