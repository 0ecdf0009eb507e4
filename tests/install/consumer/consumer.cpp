// Uses the installed headers and libraries: a view, a controller over nothing, an entry point's
// path scope on it and the debug stream's switch.
#include <cstdio>

#include "KelArxTracesStream.h"
#include "KelNavigController.h"
#include "KelNavigPathUpdateScope.h"
#include "KelTextView.h"

int main() {
  KelTextView view;
  const auto controller = KelMake<KelNavigController>(KelINavigContainer_var(), nullptr);
  const unsigned int id = controller->GetId();
  const KelNavigPathUpdateScope scope(controller->GetPvtData());
  std::printf("controller %u over a view of %d nodes, outermost scope %d, debug stream %s\n", id, view.NodeCount(),
              scope.IsOutermost() ? 1 : 0, KelArxTracesStream::IsActive() ? "on" : "off");
  return id == 1 && scope.IsOutermost() ? 0 : 1;
}
