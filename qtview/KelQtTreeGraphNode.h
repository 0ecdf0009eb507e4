// KelQtTreeGraphNode: the Qt tree view's extension on node components; answers KelIGraphNode and
// KelINavigElementEvents (through a TIE). A node is one row of the view's item model: the rows
// below it are its child links, in order. The view accepts one father per node, so the rows form
// a tree. Every change the library makes reaches the item model as its own change signal.
//
// The view holds one reference on the node's component from creation until the node leaves the
// view; links are kept as plain pointers, the view holding their references too.
#ifndef KelQtTreeGraphNode_H
#define KelQtTreeGraphNode_H

#include <cstdint>
#include <string>
#include <vector>

#include "KelIGraphNode.h"

class KelNavigInstance;
class KelQtTreeGraphContainer;
class KelQtTreeGraphLink;

class KelQtTreeGraphNode : public KelIGraphNode {
  KEL_DECLARE_CLASS(KelQtTreeGraphNode)
 public:
  static KelBaseUnknown* CreateItself() { return new KelQtTreeGraphNode; }
  // Binds the interfaces the node answers; the view calls it once.
  static void RegisterBindings();

  KelIGraphContainer* GetGraphContainer() override;
  int GetNbFatherLinks() override;
  KelIGraphLink* GetFatherLink(int index) override;
  int GetNbChildLinks() override;
  KelIGraphLink* GetChildLink(int index) override;
  int GetChildNodes(int first, int count, KelBaseUnknown** nodes) override;
  void ReorderChildLinks(KelRawCollint& newPositions) override;
  void SetText(const KelListValKelUnicodeString* strings) override;
  const KelListValKelUnicodeString& GetText() override;
  void SetIcon(const char* iconName) override;
  const char* GetIcon() override;
  void Select(int mode) override;
  int IsSelected() override;
  int GetDisplayState() override;
  int IsActivatorShown() override;
  void SetHighlight(int on) override;
  int IsHighlighted() override;
  void SetShortHelp(const KelUnicodeString& help) override;
  const KelUnicodeString& GetShortHelp() override;
  int IsRoot() override;
  int GetLevel() override;
  void SetDisplayState(int state) override;
  int IsExpanded() override;
  void SetUserData(void* data) override;
  void* GetUserData() override;
  int IsShown() override;
  void SetEditable(int editable) override;
  int IsEditable() override;
  void SetHidden(int hidden) override;
  int IsHidden() override;

  // What the item model reads.
  KelQtTreeGraphContainer* GetContainer() const { return _container; }
  KelQtTreeGraphNode* Father() const;
  const std::vector<KelQtTreeGraphLink*>& Children() const { return _children; }
  int Row() const { return _row; }
  // The node's strings joined by blanks, as the row shows them.
  const std::string& DisplayText() const { return _displayText; }
  const std::string& IconName() const { return _icon; }
  KelNavigInstance* GetInstance() const { return _instance; }
  // Whether the row shows an expand activator although it has no child row yet.
  bool ShowsActivator() const { return (_displayState & ActivatorHidden) == 0; }
  // The widget's own selection, which the view keeps without telling the library.
  void ShowSelected(bool selected) { Set(Selected, selected); }

 private:
  friend class KelQtTreeGraphContainer;

  enum Flag : std::uint8_t {
    MadeForRoot = 1,  // created without a father
    Root = 2,         // among the container's roots
    Selected = 4,
    Highlighted = 8,
    Editable = 16,
    Hidden = 32,
  };
  bool Has(Flag flag) const { return (_flags & flag) != 0; }
  void Set(Flag flag, bool on) { _flags = static_cast<std::uint8_t>(on ? (_flags | flag) : (_flags & ~flag)); }

  KelQtTreeGraphContainer* _container = nullptr;  // null once the node left the view
  KelNavigInstance* _instance = nullptr;
  KelQtTreeGraphLink* _fatherLink = nullptr;
  std::vector<KelQtTreeGraphLink*> _children;
  KelListValKelUnicodeString _text;
  std::string _displayText;
  std::string _icon;
  KelUnicodeString _shortHelp;
  void* _userData = nullptr;
  int _row = 0;           // among the father's child links, or among the roots
  std::size_t _slot = 0;  // in the container's node table
  int _displayState = 0;
  std::uint8_t _flags = 0;
};

#endif
