/*
 * The constructor makes the view, takes its container and builds the controller over that;
 * teardown goes in the opposite order.
 */
#include "BenchEngineTree.h"

BenchEngineTree::BenchEngineTree(int depth) : _view(new KelTextView) {
  _container = KelINavigContainer_var(_view->GetContainer());
  _controller = KelMake<KelNavigController>(_container, nullptr);
  _controller->SetDepth(depth);
}

BenchEngineTree::~BenchEngineTree() { Teardown(); }

bool BenchEngineTree::ReportsNoContainer(BenchLine& line) const {
  if (HasContainer()) return false;
  line.Set("error", "no_container_extension");
  return true;
}

// Both halves accept members already emptied, so the destructor may follow an explicit call.
void BenchEngineTree::Teardown() {
  ReleaseController();
  DestroyView();
}

void BenchEngineTree::ReleaseController() {
  _controller = nullptr;
  _container = KelINavigContainer_var();
}

void BenchEngineTree::DestroyView() { _view.reset(); }
