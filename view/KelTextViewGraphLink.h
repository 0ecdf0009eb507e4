// KelTextViewGraphLink: the text view's extension on link components; answers KelIGraphLink and
// KelINavigElementEvents (through a TIE). A link joins a father node to a child node; once it has
// left the view it is detached: no father, no child, position 0.
#ifndef KelTextViewGraphLink_H
#define KelTextViewGraphLink_H

#include <cstdint>

#include "KelIGraphLink.h"

class KelTextViewGraphNode;

class KelTextViewGraphLink : public KelIGraphLink {
  KEL_DECLARE_CLASS(KelTextViewGraphLink)
 public:
  // The runtime's creator of the extension, and the bindings of its interfaces (made once by the view).
  static KelBaseUnknown* CreateItself() { return new KelTextViewGraphLink; }
  static void RegisterBindings();

  KelBaseUnknown* GetFatherNode() override;
  KelBaseUnknown* GetChildNode() override;
  int GetPositionInFather() override;
  void Select(int mode) override;
  int IsSelected() override;

  // The link's creation number in its view, its father node and its child node (null once detached).
  unsigned GetNumber() const { return _number; }
  KelTextViewGraphNode* Father() const { return _father; }
  KelTextViewGraphNode* Child() const { return _child; }

 private:
  friend class KelTextViewChildLinks;
  friend class KelTextViewGraphContainer;
  friend class KelTextViewGraphNode;
  friend class KelTextViewRemoval;
  friend class KelTextViewRender;

  enum Flag : std::uint8_t { Selected = 1, Cut = 2, Emitted = 4 };
  bool Has(Flag flag) const { return (_flags & flag) != 0; }
  void Set(Flag flag, bool on) { _flags = static_cast<std::uint8_t>(on ? (_flags | flag) : (_flags & ~flag)); }

  // First, so that it takes the room the runtime's base leaves after its own fields.
  std::uint8_t _flags = 0;
  KelTextViewGraphNode* _father = nullptr;
  KelTextViewGraphNode* _child = nullptr;
  std::uint32_t _number = 0;
  std::uint32_t _position = 0;  // 1-based slot among the father's child links (KelTextViewChildLinks)
};

#endif
