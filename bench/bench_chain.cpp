// CHAIN: a chain of `levels` model objects, each the only child of the one before, opened level by
// level through the view's expand events, as a user would; the expanded-node memory then holds
// every level's path. Costs must grow linearly with the depth.
#include <memory>
#include <string>
#include <vector>

#include "BenchEngineTree.h"
#include "BenchLine.h"
#include "BenchProcess.h"
#include "BenchWorkloads.h"
#include "KelINavigElement.h"

int RunChainOpening(int levels) {
  BenchLine line("CHAIN levels=" + std::to_string(levels) + ":");
  std::vector<BenchModelObject_var> models;
  models.reserve(static_cast<std::size_t>(levels));
  for (int i = 0; i < levels; ++i) models.push_back(BenchModelObject::New("node" + std::to_string(i)));
  for (int i = 0; i + 1 < levels; ++i)
    models[static_cast<std::size_t>(i)]->SetChildren({KelBaseUnknown_var(models[static_cast<std::size_t>(i) + 1])});
  const double modelRssMb = BenchProcess::CurrentRssMb();

  BenchEngineTree tree(1);  // the root alone, collapsed
  if (tree.ReportsNoContainer(line)) return PrintWorkloadLine(line, false);
  const BenchProcess::Clock::time_point start = BenchProcess::Clock::now();
  tree.AddRoot(KelBaseUnknown_var(models[0]));
  bool ok = true;
  for (int i = 0; i + 1 < levels && ok; ++i) {
    const std::unique_ptr<KelListValKelBaseUnknown_var> elements(
        tree.Controller()->GetAssociatedElements(KelBaseUnknown_var(models[static_cast<std::size_t>(i)])));
    const KelINavigElement_var element(elements && elements->Size() > 0 ? (*elements)[1].get() : nullptr);
    ok = element && tree.View().Expand(element.get()) > 0;
  }
  line.Set("open_ms", BenchProcess::MsSince(start), 1);
  line.Set("rss_opened_mb", BenchProcess::CurrentRssMb() - modelRssMb, 1);
  ok = ok && tree.Controller()->GetNbExpandedNodes() == levels - 1 &&
       tree.View().Nodes().size() == static_cast<std::size_t>(levels);
  return PrintWorkloadLine(line, ok);
}
