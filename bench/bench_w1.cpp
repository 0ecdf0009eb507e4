// W1: build and expand all of T(5) or T(6), then tear down; with the memory per node split by
// object and the allocations per node.
#include <string>
#include <vector>

#include "BenchAllocations.h"
#include "BenchEngineTree.h"
#include "BenchLine.h"
#include "BenchProcess.h"
#include "BenchWorkloads.h"
#include "KelCallbackManager.h"
#include "KelComponent.h"
#include "KelIGraphNode.h"
#include "KelMetaClass.h"
#include "KelNavigAdaptor.h"
#include "KelNavigInstance.h"

namespace {

// Every node is in the view; each that has children is expanded with its activator shown, each
// leaf has nothing to open (its activator hidden).
bool EveryNodeShownAndOpen(KelTextView& view, int nodes, int fathers) {
  if (view.NodeCount() != nodes) return false;
  int expanded = 0;
  for (KelBaseUnknown* each : view.Nodes()) {
    KelIGraphNode_var node(each);
    if (!node) return false;
    const int state = node->GetDisplayState();
    const bool hidden = (state & KelIGraphNode::ActivatorHidden) != 0;
    if (node->GetNbChildLinks() == 0) {
      if (!hidden) return false;
      continue;
    }
    if (hidden || !(state & KelIGraphNode::Expanded)) return false;
    ++expanded;
  }
  return expanded == fathers;
}

// The live objects of the runtime's classes, in bytes per node, grouped by what they are (a
// main object with its component record), and the callback records; the rest of the engine's
// heap (strings, lists, small tables, allocator headers) is what the counting allocator saw
// beyond them. The slots of the controller's two registries are given beside the heap: tables of
// 2 MB and more are allocated on large pages, which the counting allocator does not see.
void AddBreakdown(BenchLine& line, long heapBytes, int nodes, KelNavigController* controller) {
  double instances = 0;
  double components = 0;
  double ties = 0;
  for (const auto& [name, alive] : KelLiveObjectClasses()) {
    const KelMetaClass* meta = QueryMetaObject(name.c_str());
    if (!meta || name == "BenchModelObject") continue;
    if (name == "KelNavigInstance")
      instances += static_cast<double>(alive) * sizeof(KelNavigInstance);  // its path data inside
    else if (name.compare(0, 3, "TIE") == 0)
      ties += static_cast<double>(alive) *
              (sizeof(KelBaseUnknown) + sizeof(void*));  // a TIE: the base and its implementation
    else if (name == "KelNavigAdaptor")                  // a view's main object, made over the class it stands for
      components += static_cast<double>(alive) * (sizeof(KelNavigAdaptor) + sizeof(KelComponent));
    else
      components += static_cast<double>(alive) * static_cast<double>(meta->GetInstanceSize());
  }
  const double callbacks = static_cast<double>(KelCallbackManager::Get().GetLiveCount()) * sizeof(KelCallbackRecord);
  const double registries =
      static_cast<double>(controller->GetElementsList()->SlotBytes() + controller->GetInstancesList()->SlotBytes());
  const double perNode = 1.0 / nodes;
  line.Set("heap_B_per_node", heapBytes * perNode, 0);
  line.Set("instance_B", instances * perNode, 0);
  line.Set("components_B", components * perNode, 0);
  line.Set("ties_B", ties * perNode, 0);
  line.Set("callbacks_B", callbacks * perNode, 0);
  line.Set("registry_slots_B", registries * perNode, 0);
  line.Set("rest_B", (heapBytes - instances - components - ties - callbacks) * perNode, 0);
}

}  // namespace

int RunBuildAndExpandAll(int depth) {
  int nodes = 1;
  int fathers = 0;
  for (int level = 1, width = 1; level <= depth; ++level) {
    fathers += width;
    width *= 10;
    nodes += width;
  }
  BenchLine line("W1 depth=" + std::to_string(depth) + " nodes=" + std::to_string(nodes) + ":");
  bool ok = true;
  for (int repetition = 0; repetition < 3 && ok; ++repetition) {
    BenchProcess::Clock::time_point start = BenchProcess::Clock::now();
    std::vector<BenchModelObject_var> models = MakeCompleteTree(depth);
    line.Min("model_build_ms", BenchProcess::MsSince(start));
    const double modelRss = BenchProcess::CurrentRssMb();
    const BenchAllocations::Snapshot before = BenchAllocations::Now();

    start = BenchProcess::Clock::now();
    BenchEngineTree tree(-1);
    if (tree.ReportsNoContainer(line)) {
      ok = false;
      break;
    }
    tree.AddRoot(KelBaseUnknown_var(models[0]));
    line.Min("expand_ms", BenchProcess::MsSince(start));
    const BenchAllocations::Snapshot after = BenchAllocations::Now();
    const double expandedRss = BenchProcess::CurrentRssMb();

    ok = EveryNodeShownAndOpen(tree.View(), nodes, fathers);
    if (repetition == 0) {  // a fresh process: its pages say what the tree costs
      line.Set("model_rss_mb", modelRss, 1);
      line.Set("rss_expanded_mb", expandedRss, 1);
      line.Set("B_per_node", (expandedRss - modelRss) * 1048576.0 / nodes, 0);
      line.Set("allocs_per_node", static_cast<double>(after.calls - before.calls) / nodes, 2);
      AddBreakdown(line, static_cast<long>(after.liveBytes - before.liveBytes), nodes, tree.Controller());
    }
    start = BenchProcess::Clock::now();
    tree.ReleaseController();
    const double controllerMs = BenchProcess::MsSince(start);
    tree.DestroyView();
    line.Min("teardown_ms", BenchProcess::MsSince(start));
    line.Min("teardown_controller_ms", controllerMs);
  }
  return PrintWorkloadLine(line, ok);
}
