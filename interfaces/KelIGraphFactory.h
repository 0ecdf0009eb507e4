// KelIGraphFactory: queried on the view container; makes view nodes and links.
#ifndef KelIGraphFactory_H
#define KelIGraphFactory_H

#include "GenericFactory.h"
#include "KelArxInterfaceIds.h"
#include "KelVar.h"

class KelIGraphContainer;
class KelIGraphLink;
class KelIGraphNode;
class KelNavigInstance;
using KelIGraphNode_var = KelVar<KelIGraphNode>;

class KelIGraphFactory : public GenericFactory {
  KEL_DECLARE_INTERFACE(KelIGraphFactory)
 public:
  // The container whose nodes this factory makes, with one reference.
  virtual KelIGraphContainer* GetFactoryContainer() = 0;
  // How many nodes the factory has made so far.
  virtual int GetNbCreatedNodes() = 0;
  // A new node for the instance, not yet in the view (null handle as father for a root), with one
  // reference; null when no node is made.
  virtual KelIGraphNode* CreateGraphNode(const KelIGraphNode_var& father, KelNavigInstance* instance,
                                         int extensionMode) = 0;
  // A new link placed after the father's existing child links, with one reference; or null.
  virtual KelIGraphLink* CreateGraphLink(const KelIGraphNode_var& father, const KelIGraphNode_var& child) = 0;
};
using KelIGraphFactory_var = KelVar<KelIGraphFactory>;

#endif
