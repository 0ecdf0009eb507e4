// W2: the children update of one big parent: 100,000 children, then a 1% churn (or the same list
// again), flushed by one end of transaction.
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchAllocations.h"
#include "BenchChildList.h"
#include "BenchEngineTree.h"
#include "BenchLine.h"
#include "BenchProcess.h"
#include "BenchViewChildren.h"
#include "BenchWorkloads.h"
#include "KelApplication.h"
#include "KelIRedrawEvent.h"

namespace {

constexpr int kChildren = 100000;
// The expected Fnv1a of the ids after the churn below. It depends on kChildren, the step count,
// the seed and the order of random draws, so changing one of them calls for a new value.
constexpr std::uint64_t kChurnFnv = 0x71ee685a7d61f53full;

// Through the object's redraw interface when it answers one, else straight into the update list.
void QueueForUpdate(BenchEngineTree& tree, const BenchModelObject_var& object) {
  // Declared in the condition, so the interface is held only for this call.
  if (KelIRedrawEvent_var redraw{object.get()}) {
    redraw->Redraw();
    return;
  }
  tree.Controller()->PutInUpdateList(object.get());
}

// The view's children are the list's, in order, and each id shown before keeps its node.
bool ShowsTheList(const std::vector<BenchViewChild>& shown, const BenchChildList& list,
                  const std::unordered_map<std::string, KelBaseUnknown*>& nodeBefore) {
  if (shown.size() != list.Ids().size()) return false;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const std::string text = "item" + std::to_string(list.Ids()[i]);
    if (shown[i].text != text) return false;
    const auto before = nodeBefore.find(text);
    // An id missing from nodeBefore was inserted by the churn and may have any node; one found
    // there must still have the same pointer, which shows that its node was reused rather than
    // rebuilt.
    if (before != nodeBefore.end() && before->second != shown[i].node) return false;
  }
  return true;
}

}  // namespace

// Each repetition builds a tree, notes what it shows, updates the parent's children and compares
// the view with the list. Setup and update are timed separately.
int RunChildrenUpdate(bool churn) {
  BenchLine line(std::string("W2 children=") + std::to_string(kChildren) +
                 " update=" + (churn ? "churn" : "unchanged") + ":");
  bool ok = true;
  for (int repetition = 0; repetition < 3 && ok; ++repetition) {
    BenchProcess::Clock::time_point start = BenchProcess::Clock::now();
    BenchChildList list(kChildren);
    BenchModelObject_var root = list.MakeParent();
    BenchEngineTree tree(2);  // the root and its children
    if (tree.ReportsNoContainer(line)) {
      ok = false;
      break;
    }
    tree.AddRoot(KelBaseUnknown_var(root));
    const std::vector<KelBaseUnknown*> roots = tree.View().Roots();
    // Without a root the null gives an empty list, and the size check below then fails.
    const std::vector<BenchViewChild> shownBefore = BenchViewChildrenOf(roots.empty() ? nullptr : roots[0]);
    std::unordered_map<std::string, KelBaseUnknown*> nodeBefore;
    for (const BenchViewChild& child : shownBefore) nodeBefore.emplace(child.text, child.node);
    ok = shownBefore.size() == static_cast<std::size_t>(kChildren);
    if (churn) {
      list.Churn(kChildren / 100, 42);
      // Checks the workload itself before anything is measured, so that every run updates to the
      // same list.
      ok = ok && list.Fnv1a() == kChurnFnv;
    }
    // In the unchanged case this is a new vector holding the same objects in the same order.
    std::vector<KelBaseUnknown_var> newChildren = list.Models();
    const int nodesBefore = tree.View().NodeCount();
    // The view's counter is cumulative, so only the difference belongs to this update.
    const int reordersBefore = tree.View().ReorderCount();
    line.Min("setup_ms", BenchProcess::MsSince(start));

    // Taken after the new children and the node map exist, so their allocations stay out of the
    // count.
    const BenchAllocations::Snapshot allocationsBefore = BenchAllocations::Now();
    start = BenchProcess::Clock::now();
    root->SetChildren(std::move(newChildren));
    // Replacing the vector only changes the model; the parent must be queued before the
    // transaction ends for the update to reach it.
    QueueForUpdate(tree, root);
    KelApplication::MainApplication()->EndTransaction();
    line.Min("total_ms", BenchProcess::MsSince(start));
    const double allocations = static_cast<double>(BenchAllocations::Now().calls - allocationsBefore.calls);
    // 50,000 allocations would print as 0.500.
    line.Set("allocs_per_child", allocations / kChildren, 3);

    const int reorders = tree.View().ReorderCount() - reordersBefore;
    ok = ok && ShowsTheList(BenchViewChildrenOf(roots.empty() ? nullptr : roots[0]), list, nodeBefore);
    // A churn must reach the view as a single reorder however many children moved, and an
    // unchanged list must cause none.
    ok = ok && reorders == (churn ? 1 : 0);
    if (!churn) ok = ok && tree.View().NodeCount() == nodesBefore;
    line.Set("reorder_calls", reorders);
  }
  return PrintWorkloadLine(line, ok);
}
