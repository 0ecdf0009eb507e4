// Step 3: reacting to what the user does to the tree. A user's gesture reaches a node of the view
// as a notification; the engine answers it first (it subscribed to the node when it made it), then
// every other subscriber of that node hears of it.
#include <iostream>
#include <memory>
#include <set>
#include <string>

#include <arborix/arborix.h>

#include "Plant.h"

// Tells what the user did, once the engine has answered.
class Gardener : public KelEventSubscriber {
  KEL_DECLARE_CLASS(Gardener)
 public:
  // Listens to every node the view holds now; called again once the tree has grown.
  void Follow(const KelTextView& view) {
    for (KelBaseUnknown* node : view.Nodes())
      if (_followed.insert(node).second) AddCallback(node, KelGREvent::ClassName(), KelCallback(&Gardener::Heard));
  }

 private:
  void Heard(const char*, void* publisher, KelNotification* notification, void*, int) {
    auto* component = static_cast<KelBaseUnknown*>(publisher);
    KelINavigElementEvents_var events(component);  // names the notifications of each gesture
    KelIGraphNode_var node(component);
    const std::string name = node->GetText().Size() > 0 ? node->GetText()[1].Str() : "?";
    if (notification->IsAKindOf(events->GetSelectNotification()))
      std::cout << "selected " << name << (node->IsSelected() ? "" : " (not shown selected)") << "\n";
    else if (notification->IsAKindOf(events->GetExpandNotification()))
      std::cout << (node->IsExpanded() ? "expanded " : "collapsed ") << name << "\n";
    else if (notification->IsAKindOf(events->GetDeleteNotification()))
      _followed.erase(component->GetImpl(0));  // the node left the view
  }

  std::set<KelBaseUnknown*> _followed;  // main objects of the nodes listened to
};
KEL_IMPLEMENT_CLASS(Gardener, KelEventSubscriber, KelTypeOfClass_Implementation, "KelNull", "ArborixTutorial")

// The view's node that shows the model object (its first place in the tree), or null.
KelBaseUnknown* NodeShowing(const KelNavigController& tree, const KelVar<Plant>& object) {
  std::unique_ptr<KelListValKelBaseUnknown_var> nodes(tree.GetAssociatedElements(KelBaseUnknown_var(object.get())));
  return nodes && nodes->Size() > 0 ? (*nodes)[1].get() : nullptr;
}

int main() {
  KelBindSelf<Plant, KelINavigateObject>();
  KelApplication application;
  KelTextView view;
  KelINavigContainer_var container(view.GetContainer());
  auto tree = KelMake<KelNavigController>(container, nullptr);
  tree->SetDepth(2);
  auto garden = SampleGarden();
  container->AddRoot(garden);
  application.EndTransaction();

  auto gardener = KelMake<Gardener>();  // made after the tree: it goes first
  gardener->Follow(view);
  // What a user does, the reference view does on request: each call publishes one notification.
  KelVar<Plant> roses = garden->Child("Roses");
  view.Expand(NodeShowing(*tree, roses));  // the engine makes Red and White
  gardener->Follow(view);
  view.Select(NodeShowing(*tree, roses->Child("White")));
  std::cout << view.Render();
  view.Expand(NodeShowing(*tree, roses));  // the second expand collapses: Red and White leave the view
  std::cout << view.Render();
  return 0;
}
