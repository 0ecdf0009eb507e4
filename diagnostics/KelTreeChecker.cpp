#include "KelTreeChecker.h"

#include <memory>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "KelIGraphContainer.h"
#include "KelIGraphLink.h"
#include "KelIGraphNode.h"
#include "KelINavigElement.h"
#include "KelNavigController.h"
#include "KelNavigControllerMaps.h"
#include "KelNavigControllerPrivateData.h"
#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"

namespace {

using HandleList = KelListValKelBaseUnknown_var;

class TreeCheck {
 public:
  explicit TreeCheck(KelNavigController* controller) : _controller(controller) {}

  std::string Run() {
    if (!_controller) return "no controller\n";
    const KelIGraphContainer_var view(_controller->GetContainer());
    if (!view) {
      if (_controller->GetInstancesList() && _controller->GetInstancesList()->Size() > 0)
        Report() << "the controller has instances but no view container\n";
    } else {
      WalkView(view);
      CheckListedCollapsedNodes();
    }
    CheckRegisteredInstancesShown();
    CheckNoInstanceUnregistered();
    return _message.str();
  }

 private:
  std::ostream& Report() { return _message << "- "; }

  std::string PathOf(KelNavigInstance* instance) {
    if (!instance) return "(no instance)";
    const KelUnicodeString path =
        KelNavigInstancePrivateData::GetConcanetedNodePath(instance, 0, _controller->GetNavigateIID());
    return "'" + std::string(path.ConvertToChar()) + "'";
  }

  void WalkView(const KelIGraphContainer_var& view) {
    const std::unique_ptr<HandleList> roots(view->GetRootNodes());
    std::vector<KelBaseUnknown_var> pending;
    if (roots)
      for (int i = roots->Size(); i >= 1; --i) pending.push_back((*roots)[i]);
    while (!pending.empty()) {
      const KelBaseUnknown_var node = pending.back();
      pending.pop_back();
      if (!node || !_visited.insert(node->GetImpl(0)).second) continue;
      const std::vector<KelBaseUnknown_var> children = CheckNode(node);
      for (auto child = children.rbegin(); child != children.rend(); ++child) pending.push_back(*child);
    }
  }

  // Checks one view node; gives its child nodes when it is expanded (they are shown), else none.
  std::vector<KelBaseUnknown_var> CheckNode(const KelBaseUnknown_var& component) {
    const KelIGraphNode_var node(component.get());
    const KelINavigElement_var element(component.get());
    std::vector<KelBaseUnknown_var> children;
    if (!node) return children;
    const std::string text = TextOf(node);
    if (!element) {
      Report() << "view node " << text << " answers no navigation element\n";
      return children;
    }
    KelNavigInstance* instance = element->GetAssociatedInstance();
    if (!instance) {
      Report() << "view node " << text << " has no instance\n";
      return children;
    }
    _shown.insert(instance);
    const std::string path = PathOf(instance);
    const Registrations registrations = RegistrationsOf(instance, component->GetImpl(0));
    if (!registrations.ofThisElement)
      Report() << "view node " << text << " (" << path << "): its instance is not registered for it\n";
    CheckCount(instance, registrations.count, path);

    // A node without children has nothing to reopen: the memory keeps no word of it either way.
    const bool expanded = node->IsExpanded() != 0;
    const std::vector<KelBaseUnknown*> modelChildren = ModelChildren(instance);
    if (!modelChildren.empty()) {
      const bool listed = _controller->ListedExpandedNode(instance) != 0;
      if (expanded && !listed) Report() << path << " is expanded but not listed in the expanded-node memory\n";
      if (!expanded && listed) _listedCollapsed.push_back({instance->GetReferenceImpl(), path});
    }
    if (!expanded) return children;
    _expandedObjects.insert(instance->GetReferenceImpl());

    std::vector<KelBaseUnknown*> shownObjects;
    const bool shown = node->IsShown() != 0;
    for (int k = 1; k <= node->GetNbChildLinks(); ++k) {
      const auto link = KelIGraphLink_var::Adopt(node->GetChildLink(k));
      const auto child = link ? KelBaseUnknown_var::Adopt(link->GetChildNode()) : KelBaseUnknown_var();
      if (!child) continue;
      if (shown && NotShownByView(child)) {
        // Linked but never added to the view (or taken out of it): the model's child has no node.
        Report() << "view node " << TextOf(KelIGraphNode_var(child.get())) << " under " << path
                 << " is linked but the view does not show it\n";
        continue;
      }
      children.push_back(child);
      const KelINavigElement_var childElement(child.get());
      KelNavigInstance* childInstance = childElement ? childElement->GetAssociatedInstance() : nullptr;
      shownObjects.push_back(childInstance ? childInstance->GetReferenceImpl() : nullptr);
    }
    if (modelChildren != shownObjects)
      Report() << "the children of " << path << " are " << Describe(shownObjects) << " in the view but "
               << Describe(modelChildren) << " in the model\n";
    return children;
  }

  // Inside a transaction the memory also knows a node by its model object: an object shown twice,
  // expanded in one place and collapsed (or not opened again, on a cycle) in the other, is listed
  // for both. Only a node listed with no such twin is out of step.
  void CheckListedCollapsedNodes() {
    KelNavigControllerPrivateData* memory = _controller->GetPvtData();
    for (const auto& [object, path] : _listedCollapsed) {
      if (memory && memory->IsNodeExpandedFast(object) && _expandedObjects.count(object)) continue;
      Report() << path << " is listed in the expanded-node memory but not expanded\n";
    }
  }

  // A child node below a shown, expanded node that the view does not show, and not because the
  // application hid it.
  static bool NotShownByView(const KelBaseUnknown_var& child) {
    const KelIGraphNode_var childNode(child.get());
    return childNode && !childNode->IsShown() && !childNode->IsHidden();
  }

  static std::string TextOf(const KelIGraphNode_var& node) {
    std::string text;
    for (const KelUnicodeString& string : node->GetText())
      text += (text.empty() ? "" : " ") + std::string(string.ConvertToChar());
    return "\"" + text + "\"";
  }

  struct Registrations {
    int count = 0;               // the elements registered for the instance
    bool ofThisElement = false;  // whether the element asked about is one of them
  };
  // An instance is registered for the element its instance table names and, in no-duplicate
  // mode with a view that refuses several fathers, for each further node of its model object
  // (a twin shown again gets a node of its own over the same instance).
  Registrations RegistrationsOf(KelNavigInstance* instance, KelBaseUnknown* element) {
    Registrations registrations;
    registrations.ofThisElement = _controller->GetAssociatedElement(instance) == element;
    if (const std::unique_ptr<HandleList> elements{_controller->GetAssociatedElements(instance->GetReference())}) {
      for (const KelBaseUnknown_var& handle : *elements) {
        const KelINavigElement_var registered(handle.get());
        if (!registered || registered->GetAssociatedInstance() != instance) continue;
        ++registrations.count;
        if (handle->GetImpl(0) == element) registrations.ofThisElement = true;
      }
    }
    return registrations;
  }

  // The instance's count: one per registration of it, one per child instance.
  void CheckCount(KelNavigInstance* instance, int registrations, const std::string& path) {
    const int expected = registrations + ChildCounts()[instance];
    const int count = static_cast<int>(instance->AddRef()) - 1;
    instance->Release();
    if (count != expected)
      Report() << path << " has the count " << count << ", not " << expected << " (" << registrations
               << " registrations, " << ChildCounts()[instance] << " child instances)\n";
  }

  // Registered instance -> how many registered instances it fathers.
  std::unordered_map<KelNavigInstance*, int>& ChildCounts() {
    if (!_childCounts) {
      _childCounts = std::make_unique<std::unordered_map<KelNavigInstance*, int>>();
      ForEachRegistered([&](KelNavigInstance* instance) {
        if (instance->GetFather()) ++(*_childCounts)[instance->GetFather()];
      });
    }
    return *_childCounts;
  }

  // The model object's current children (their implementations), null ones left out.
  std::vector<KelBaseUnknown*> ModelChildren(KelNavigInstance* instance) {
    std::vector<KelBaseUnknown*> model;
    const KelINavigateObject_var navigate = KelNavigInstancePrivateData::GetKelINavigateObject(
        instance->GetReference().get(), _controller->GetNavigateIID());
    if (navigate)
      if (const std::unique_ptr<HandleList> children{navigate->GetChildren()})
        for (const KelBaseUnknown_var& child : *children)
          if (child) model.push_back(child->GetImpl(0));
    return model;
  }

  static std::string Describe(const std::vector<KelBaseUnknown*>& objects) {
    std::string text = "[";
    for (KelBaseUnknown* object : objects) {
      if (text.size() > 1) text += ", ";
      const KelINavigateObject_var navigate(object);
      const std::unique_ptr<KelListValKelUnicodeString> strings(navigate ? navigate->GetIdentifiers() : nullptr);
      std::string name;
      if (strings)
        for (const KelUnicodeString& string : *strings) name += string.ConvertToChar();
      text += object ? "'" + name + "'" : std::string("(none)");
    }
    return text + "]";
  }

  template <class Visit>
  void ForEachRegistered(Visit visit) {
    KelNavigInstancesMap(_controller->GetInstancesList()).ForEach([&](KelNavigInstance* instance, KelBaseUnknown*) {
      if (instance) visit(instance);
    });
  }

  void CheckRegisteredInstancesShown() {
    ForEachRegistered([&](KelNavigInstance* instance) {
      if (!_shown.count(instance)) Report() << PathOf(instance) << " is registered but not shown in the view\n";
    });
  }

  void CheckNoInstanceUnregistered() {
    std::unordered_set<KelNavigInstance*> registered;
    if (const KelListPtrKelBaseUnknown* controllers = KelNavigController::GetControllerList()) {
      for (KelBaseUnknown* each : *controllers) {
        KelHashObject* instances = each ? static_cast<KelNavigController*>(each)->GetInstancesList() : nullptr;
        KelNavigInstancesMap(instances).ForEach(
            [&](KelNavigInstance* instance, KelBaseUnknown*) { registered.insert(instance); });
      }
    }
    const long alive = KelNavigInstance::MetaObject()->GetAliveCount();
    if (alive > static_cast<long>(registered.size()))
      Report() << alive - static_cast<long>(registered.size()) << " live instances are registered with no controller\n";
  }

  KelNavigController* _controller;
  std::ostringstream _message;
  std::unordered_set<KelBaseUnknown*> _visited;
  std::unordered_set<KelNavigInstance*> _shown;
  std::unordered_set<KelBaseUnknown*> _expandedObjects;                   // the model objects of expanded nodes
  std::vector<std::pair<KelBaseUnknown*, std::string>> _listedCollapsed;  // model object, path
  std::unique_ptr<std::unordered_map<KelNavigInstance*, int>> _childCounts;
};

}  // namespace

std::string KelTreeChecker::Check(KelNavigController* controller) { return TreeCheck(controller).Run(); }
