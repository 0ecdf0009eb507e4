// KelQtTreeGraphLink: the Qt tree view's extension on link components; answers KelIGraphLink and
// KelINavigElementEvents (through a TIE). A link joins a father node to its child row; once it
// has left the view it is detached: no father, no child, position 0.
#ifndef KelQtTreeGraphLink_H
#define KelQtTreeGraphLink_H

#include "KelIGraphLink.h"

class KelQtTreeGraphNode;

class KelQtTreeGraphLink : public KelIGraphLink {
  KEL_DECLARE_CLASS(KelQtTreeGraphLink)
 public:
  static KelBaseUnknown* CreateItself() { return new KelQtTreeGraphLink; }
  // Binds the interfaces the link answers; the view calls it once.
  static void RegisterBindings();

  KelBaseUnknown* GetFatherNode() override;
  KelBaseUnknown* GetChildNode() override;
  int GetPositionInFather() override;
  void Select(int mode) override;
  int IsSelected() override;

  KelQtTreeGraphNode* Father() const { return _father; }
  KelQtTreeGraphNode* Child() const { return _child; }

 private:
  friend class KelQtTreeGraphContainer;

  KelQtTreeGraphNode* _father = nullptr;
  KelQtTreeGraphNode* _child = nullptr;
  bool _selected = false;
};

#endif
