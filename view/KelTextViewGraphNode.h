// KelTextViewGraphNode: the text view's extension on node components; answers KelIGraphNode,
// KelINavigElementEvents (through a TIE) and, when the view is set up so, KelIGraphNodeInit.
// The class is not named after the node class ("KelTextViewNode") because that name is the one
// the node's main object stands for.
//
// The view holds one reference on the node's component from creation until the node leaves the
// view. Links are kept as plain pointers: the view holds their references too.
#ifndef KelTextViewGraphNode_H
#define KelTextViewGraphNode_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KelIGraphNode.h"
#include "KelObjectPool.h"
#include "KelTextViewChildLinks.h"
#include "KelTextViewFatherLinks.h"
#include "KelTextViewNodeText.h"

class KelNavigInstance;
class KelTextViewGraphContainer;
class KelTextViewGraphLink;
class KelTextViewJournal;

class KelTextViewGraphNode : public KelIGraphNode {
  KEL_DECLARE_CLASS(KelTextViewGraphNode)
 public:
  // The runtime's creator of the extension.
  static KelBaseUnknown* CreateItself() { return new KelTextViewGraphNode; }
  // Binds the interfaces the node answers; the view calls it once.
  static void RegisterBindings();
  // Binds KelIGraphNodeInit, once, when the first view whose nodes answer it is made: until then
  // the query is declined at once, without asking each node.
  static void RegisterInitBinding();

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

  // KelIGraphNodeInit, through its TIE.
  void InitGraphNode(KelNavigInstance* instance);

  // What the view knows of the node, for the view's own classes and for tests.
  unsigned GetNumber() const { return _number; }
  KelNavigInstance* GetInstance() const { return _instance; }
  int GetExtensionMode() const { return _extras ? _extras->extensionMode : 0; }
  bool IsInView() const { return _container != nullptr; }
  bool WasInitialised() const { return Has(Initialised); }
  KelTextViewGraphContainer* GetContainer() const { return _container; }

 private:
  friend class KelTextViewGraphContainer;
  friend class KelTextViewGraphLink;
  friend class KelTextViewRemoval;
  friend class KelTextViewRender;

  enum Flag : std::uint16_t {
    Added = 1,        // AddGraphNode was called
    MadeForRoot = 2,  // created without a father
    Root = 4,         // among the container's roots
    Selected = 8,
    Highlighted = 16,
    Editable = 32,
    Hidden = 64,
    Initialised = 128,
    Mark = 256,  // traversal marks, cleared by whoever sets them
    Keep = 512,
    Emitted = 1024,
  };
  // The display state's two bits (Expanded, ActivatorHidden) live in the flags, above them.
  static constexpr unsigned kDisplayShift = 11;
  static constexpr std::uint16_t kDisplayBits = 3u << kDisplayShift;
  int DisplayState() const { return (_flags & kDisplayBits) >> kDisplayShift; }
  void SetDisplayBits(int state) {
    _flags = static_cast<std::uint16_t>(
        (_flags & ~kDisplayBits) | ((static_cast<unsigned>(state) & (Expanded | ActivatorHidden)) << kDisplayShift));
  }
  // Few views give a mode: it lives with the rarely given settings.
  void SetExtensionMode(int mode) {
    if (static_cast<std::int16_t>(mode) != 0 || _extras) MakeExtras().extensionMode = static_cast<std::int16_t>(mode);
  }
  bool Has(Flag flag) const { return (_flags & flag) != 0; }
  void Set(Flag flag, bool on) { _flags = on ? (_flags | flag) : (_flags & ~flag); }
  // The view's journal when it is on, else null: callers format nothing when it is off.
  KelTextViewJournal* JournalIfOn() const;
  // Adds "<operation>(nodeN, <argument>)" to the journal, which must be on. Out of line, so that
  // a setter costs no formatting code when it is off.
  [[gnu::noinline, gnu::cold]] void Note(const char* operation, const std::string& argument) const;
  [[gnu::noinline, gnu::cold]] void Note(const char* operation, int argument) const;
  [[gnu::noinline, gnu::cold]] void NoteText(const KelListValKelUnicodeString& text) const;
  // SetText's rarer ways, out of line for the same reason: the text is the one held; the text
  // GetText handed out is kept in step.
  [[gnu::noinline]] void TellTextKept();
  // The text of a null list of strings: none. Out of line, so that a text given costs no check
  // of a static's guard.
  [[gnu::noinline, gnu::cold]] static const KelListValKelUnicodeString& NoText();
  [[gnu::noinline]] void KeepListedText(const KelListValKelUnicodeString& text);
  // Calls `visit` once for each node above this one, walking up to the roots; stops early when
  // `visit` gives false. Gives false when it stopped early.
  template <class Visit>
  bool ForEachAncestor(Visit visit);

  // First, so that it takes the room the runtime's base leaves after its own fields; the flags
  // and the display state.
  std::uint16_t _flags = 0;
  KelTextViewGraphContainer* _container = nullptr;  // null once the node left the view
  KelNavigInstance* _instance = nullptr;
  KelTextViewNodeText _text;
  KelTextViewFatherLinks _fathers;
  KelTextViewChildLinks _children;
  // What few nodes are given; made on the first setter that needs it.
  struct Extras {
    static void* operator new(std::size_t size) { return KelObjectPool::Allocate(size); }
    static void operator delete(void* extras, std::size_t size) { KelObjectPool::Free(extras, size); }
    const char* icon = "";
    void* userData = nullptr;
    KelUnicodeString shortHelp;
    // The text as GetText hands it out, made on its first call and kept in step from then on.
    KelListValKelUnicodeString listedText;
    bool textListed = false;
    std::int16_t extensionMode = 0;
  };
  Extras& MakeExtras();
  // Out of line: a node without extras has nothing of theirs to destroy inline.
  struct ExtrasDeleter {
    [[gnu::noinline]] void operator()(Extras* extras) const;
  };
  std::unique_ptr<Extras, ExtrasDeleter> _extras;
  std::uint32_t _number = 0;
  std::uint32_t _slot = 0;  // position in the container's node table
};

#endif
