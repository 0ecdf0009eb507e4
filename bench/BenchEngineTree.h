// BenchEngineTree: the engine as a workload drives it: the reference text view and a controller
// over its container, with the controller's depth. The application object is the program's.
//
//   BenchEngineTree tree(-1);          // every level opens
//   tree.AddRoot(root);                // the whole tree is built
//   tree.Teardown();                   // the controller, then the view
#ifndef BenchEngineTree_H
#define BenchEngineTree_H

#include <memory>

#include "BenchLine.h"
#include "KelINavigContainer.h"
#include "KelNavigController.h"
#include "KelTextView.h"

class BenchEngineTree {
 public:
  explicit BenchEngineTree(int depth);
  ~BenchEngineTree();
  BenchEngineTree(const BenchEngineTree&) = delete;
  BenchEngineTree& operator=(const BenchEngineTree&) = delete;

  // False when nothing answers KelINavigContainer on the view's container: no tree can be built.
  bool HasContainer() const { return static_cast<bool>(_container); }
  // When there is no container, says so on the line and gives true.
  bool ReportsNoContainer(BenchLine& line) const;
  void AddRoot(const KelBaseUnknown_var& root) { _container->AddRoot(root); }
  void RemoveRoot(const KelBaseUnknown_var& root) { _container->RemoveRoot(root); }
  void Teardown();
  // Teardown's two halves, for split timings.
  void ReleaseController();
  void DestroyView();

  KelTextView& View() { return *_view; }
  KelNavigController* Controller() { return _controller.get(); }

 private:
  std::unique_ptr<KelTextView> _view;
  KelINavigContainer_var _container;
  KelVar<KelNavigController> _controller;
};

#endif
