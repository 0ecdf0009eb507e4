// Small navigation elements for the controller's tests: a node-like element and a container,
// each a component whose main object is a KelNavigAdaptor, recording what the controller asks.
//
//   CoreTestElement* element = CoreTestElement::Make(&journal, "n1");   // one reference, the test's
//   element->SetInstance(instance);
//   element->PublishSelect();              // the controller receives it if it registered the element
#ifndef CoreTestElements_H
#define CoreTestElements_H

#include <functional>
#include <string>
#include <vector>

#include "KelGREvent.h"
#include "KelINavigContainer.h"
#include "KelINavigElementEvents.h"
#include "KelNavigAdaptor.h"
#include "KitElementOperations.h"
#include "LifeCycleObject.h"

class KelNavigController;
class KelNavigInstance;

using CoreJournal = std::vector<std::string>;

// The notifications a CoreTestElement publishes, one class per user action.
#define CORE_NOTIFICATION(Name)    \
  class Name : public KelGREvent { \
    KEL_DECLARE_CLASS(Name)        \
  };
CORE_NOTIFICATION(CoreSelectEvent)
CORE_NOTIFICATION(CoreExtSelectEvent)
CORE_NOTIFICATION(CoreActionEvent)
CORE_NOTIFICATION(CoreExpandEvent)
CORE_NOTIFICATION(CoreDeleteEvent)
CORE_NOTIFICATION(CoreEditEvent)
CORE_NOTIFICATION(CoreMethodsEvent)
#undef CORE_NOTIFICATION

// An event that is a kind of no element notification.
class CoreOtherEvent : public KelGREvent {
  KEL_DECLARE_CLASS(CoreOtherEvent)
};

// The element: answers KelINavigElement (through a TIE) and KelINavigElementEvents.
class CoreTestElement : public KelPublisherOf<KelINavigElementEvents>, public KitElementOperations {
  KEL_DECLARE_CLASS(CoreTestElement)
 public:
  static KelBaseUnknown* CreateItself() { return new CoreTestElement; }
  // A new element component with one reference (the caller's), recording into `journal`; on the
  // view class "CoreSwappedNode" it is a CoreSwappedElement.
  static CoreTestElement* Make(CoreJournal* journal, const std::string& name, const char* viewClass = "CoreTestNode");

  void SetInstance(KelNavigInstance* instance) { _instance = instance; }
  void SetController(const KelNavigController* controller) { _controller = controller; }
  // Runs after each element operation was journaled, with the operation's journal text
  // ("Update", "Remove(1)", "ProcessAfterAction", ...).
  std::function<void(const std::string& operation)> react;

  void PublishSelect() { Publish<CoreSelectEvent>(); }
  void PublishExtSelect() { Publish<CoreExtSelectEvent>(); }
  void PublishAction() { Publish<CoreActionEvent>(); }
  void PublishExpand() { Publish<CoreExpandEvent>(); }
  void PublishDelete() { Publish<CoreDeleteEvent>(); }
  void PublishMethods() { Publish<CoreMethodsEvent>(); }
  void PublishOther() { Publish<CoreOtherEvent>(); }

  // KelINavigElement, through the TIE.
  void ProcessAfterSelect() { Note("ProcessAfterSelect"); }
  void ProcessAfterExtSelect() { Note("ProcessAfterExtSelect"); }
  void ProcessAfterAction() { Note("ProcessAfterAction"); }
  void ProcessAfterExpand() { Note("ProcessAfterExpand"); }
  void ProcessAfterMethod() { Note("ProcessAfterMethod"); }
  void Update();
  const KelNavigController* GetController() { return _controller; }
  KelNavigInstance* GetAssociatedInstance() { return _instance; }
  void Remove(int mode);
  void SetMarked(int flag) { static_cast<KelNavigAdaptor*>(GetImpl(0))->SetMarked(flag); }
  int GetMarked() { return static_cast<KelNavigAdaptor*>(GetImpl(0))->GetMarked(); }

  // KelINavigElementEvents.
  const char* GetSelectNotification() override { return CoreSelectEvent::ClassName(); }
  const char* GetExtSelectNotification() override { return CoreExtSelectEvent::ClassName(); }
  const char* GetActionNotification() override { return CoreActionEvent::ClassName(); }
  const char* GetExpandNotification() override { return CoreExpandEvent::ClassName(); }
  const char* GetDeleteNotification() override { return CoreDeleteEvent::ClassName(); }
  const char* GetEditNotification() override { return CoreEditEvent::ClassName(); }
  const char* GetMethodsNotification() override { return CoreMethodsEvent::ClassName(); }

  const std::string& Name() const { return _name; }

 private:
  template <class Event>
  void Publish() {
    Event event;
    KelPublisherOf<KelINavigElementEvents>::Publish(&event);
  }
  void Note(const std::string& what) {
    if (_journal) _journal->push_back(_name + ":" + what);
    if (react) react(what);
  }

  CoreJournal* _journal = nullptr;
  std::string _name;
  KelNavigInstance* _instance = nullptr;
  const KelNavigController* _controller = nullptr;
};

// An element of another class that names the action and the expand notifications the other way
// round: the same notification class is of another kind for it.
class CoreSwappedElement : public CoreTestElement {
  KEL_DECLARE_CLASS(CoreSwappedElement)
 public:
  static KelBaseUnknown* CreateItself() { return new CoreSwappedElement; }
  const char* GetActionNotification() override { return CoreExpandEvent::ClassName(); }
  const char* GetExpandNotification() override { return CoreActionEvent::ClassName(); }
};

// The container: answers KelINavigContainer (and so KelINavigElement) through a TIE.
class CoreTestContainer : public KelBaseUnknown, public KitContainerOperations {
  KEL_DECLARE_CLASS(CoreTestContainer)
 public:
  static KelBaseUnknown* CreateItself() { return new CoreTestContainer; }
  static CoreTestContainer* Make(CoreJournal* journal);

  void Update() { Note("Update"); }
  const KelNavigController* GetController() { return _controller; }
  void Remove(int) { Note("Remove"); }
  void SetMarked(int flag);
  int GetMarked() { return static_cast<KelNavigAdaptor*>(GetImpl(0))->GetMarked(); }
  void SetController(const KelNavigController* controller);

  void Journal(const std::string& what) { Note(what); }
  // When set, SetController gives the controller this navigate identifier.
  const GUID* navigateIID = nullptr;

 private:
  void Note(const std::string& what) {
    if (_journal) _journal->push_back("container:" + what);
  }
  CoreJournal* _journal = nullptr;
  const KelNavigController* _controller = nullptr;
};

// The test container's life-cycle interface: journals the call its controller makes when it lets
// the container go.
class CoreTestLifeCycle : public LifeCycleObject {
  KEL_DECLARE_CLASS(CoreTestLifeCycle)
 public:
  static KelBaseUnknown* CreateItself() { return new CoreTestLifeCycle; }
  void Dispose(int deleteDependants) override;
};

// Another navigation of the kit's model objects, reached through its own identifier (an interface
// declared on KelINavigateObject): every object answers the one string "ALT".
extern const IID IID_CoreAlternateNavigation;
// Binds it, once per process, as an extension of KitModelObject.
void CoreBindAlternateNavigation();

#endif
