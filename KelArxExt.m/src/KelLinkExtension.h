// KelLinkExtension: the navigation behaviour of one link of the tree, an extension of the view's
// link component (main object: a KelNavigAdaptor holding the marked flag). It answers
// KelINavigElement and KelINavigModify through TIEs; a link has no instance of its own. A
// detached extension (main object no KelNavigAdaptor) reports a failed check and does nothing.
#ifndef KelLinkExtension_H
#define KelLinkExtension_H

#include "KelINavigContainer.h"
#include "KelUnicodeString.h"

class KelArxLastClass;
class KelNavigAdaptor;
class KelNavigController;
class KelNavigInstance;

class KelLinkExtension : public KelBaseUnknown {
  KEL_DECLARE_CLASS(KelLinkExtension)
 public:
  KelLinkExtension() = default;
  ~KelLinkExtension() override = default;
  // The runtime's creator of the extension, and the bindings of its interfaces (made at load).
  static KelBaseUnknown* CreateItself() { return new KelLinkExtension; }
  static void RegisterBindings();
  // Updates a new link of the tree through its KelINavigElement. A link that is the library's own
  // (an adaptor whose element and hooks are this very class) is left alone: its update would only
  // call the library's UpdateElem, which changes nothing; so no extension is made for it yet.
  static void UpdateNewLink(KelBaseUnknown* link);
  // The same, for the links of one operation: what their class answers is learnt once in `known`.
  static void UpdateNewLink(KelBaseUnknown* link, KelArxLastClass& known);

  // KelINavigElement and KelINavigModify on a link: update, events, container, controller, marked flag,
  // selection.
  virtual void Update();
  virtual void Remove(int) {}
  virtual KelINavigContainer* GetFatherContainer();
  virtual const KelNavigController* GetController();
  virtual void ProcessAfterSelect();
  virtual void ProcessAfterExtSelect();
  virtual void ProcessAfterAction() {}
  virtual void ProcessAfterExpand() {}
  virtual void ProcessAfterMethod() {}
  virtual KelNavigInstance* GetAssociatedInstance() { return nullptr; }
  virtual void SetMarked(int flag);
  virtual int GetMarked();
  virtual HRESULT ModifyShortHelp(KelUnicodeString&) { return E_FAIL; }
  virtual void UpdateElem(KelNavigInstance*) {}
  virtual void Select(int mode);
  virtual int IsSelected();

 private:
  // The main object; when there is none, reports `expression` with `line` and gives null.
  KelNavigAdaptor* Attached(const char* expression, int line);
};

#endif
