// Scaling: the cost per child of one node's operations as its children grow from 1,000 to
// 1,000,000: its children update unchanged and with a 1% churn, its expansion, and an end of
// transaction over as many queued objects.
#include <string>
#include <vector>

#include "BenchChildList.h"
#include "BenchEngineTree.h"
#include "BenchLine.h"
#include "BenchProcess.h"
#include "BenchViewChildren.h"
#include "BenchWorkloads.h"
#include "KelApplication.h"

namespace {

// A view without roots fails here, before roots[0] is read.
bool ShowsAll(BenchEngineTree& tree, int count) {
  const std::vector<KelBaseUnknown*> roots = tree.View().Roots();
  return !roots.empty() && BenchViewChildrenOf(roots[0]).size() == static_cast<std::size_t>(count);
}

}  // namespace

// Runs one kind of operation three times on freshly built trees, stopping at the first failed
// check, and gives 0 on success.
int RunScaling(const std::string& kind, int count) {
  BenchLine line("SCALE op=" + kind + " children=" + std::to_string(count) + ":");
  // An unknown kind skips the loop and is reported as ok=0.
  bool ok = kind == "update" || kind == "churn" || kind == "expand" || kind == "flush";
  for (int repetition = 0; repetition < 3 && ok; ++repetition) {
    BenchChildList list(count);
    // Declared before the tree, so the tree is destroyed first, while the model still exists.
    BenchModelObject_var root = list.MakeParent();
    BenchEngineTree tree(2);  // the root and its children
    if (tree.ReportsNoContainer(line)) {
      ok = false;
      break;
    }
    KelApplication* application = KelApplication::MainApplication();
    BenchProcess::Clock::time_point start = BenchProcess::Clock::now();
    tree.AddRoot(KelBaseUnknown_var(root));
    const double expandMs = BenchProcess::MsSince(start);
    ok = ShowsAll(tree, count);
    // For "expand" this first build is the measurement; the other kinds overwrite it below.
    double ms = expandMs;
    if (kind == "update" || kind == "churn") {
      // Deletions and insertions balance, so count still holds afterwards: 1,000 children give 10
      // of each, and 10 moves.
      if (kind == "churn") list.Churn(count / 100, 42);
      // Made before the clock starts, so creating the new model objects is not timed.
      std::vector<KelBaseUnknown_var> children = list.Models();
      start = BenchProcess::Clock::now();
      root->SetChildren(std::move(children));
      tree.Controller()->PutInUpdateList(root.get());
      application->EndTransaction();
      ms = BenchProcess::MsSince(start);
      ok = ok && ShowsAll(tree, count);
    } else if (kind == "flush") {
      const std::vector<KelBaseUnknown_var> children = list.Models();
      start = BenchProcess::Clock::now();
      // Queues each child rather than the parent; the children themselves don't change.
      for (const KelBaseUnknown_var& child : children) tree.Controller()->PutInUpdateList(child.get());
      application->EndTransaction();
      ms = BenchProcess::MsSince(start);
      ok = ok && ShowsAll(tree, count);
    }
    line.Min("total_ms", ms);
    // One millisecond is 1e6 ns: 25 ms over 100,000 children gives 250.
    line.Set("ns_per_child", ms * 1e6 / count, 1);
  }
  line.Set("ok", ok ? 1 : 0);
  line.Print();
  return ok ? 0 : 1;
}
