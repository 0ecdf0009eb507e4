// The workload program: one variant per process, named on the command line.
//   arborix_workloads W1 5|6    W2 churn|unchanged    W3 plain|fast
//   arborix_workloads SCALE update|churn|expand|flush <children>
//   arborix_workloads CHAIN <levels>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchProcess.h"
#include "BenchWorkloads.h"
#include "KelApplication.h"

namespace {
// Stays 0 until main stores the reading it takes before any workload starts.
double g_baseRssMb = 0;
}  // namespace

double BaseRssMb() { return g_baseRssMb; }

// Passes its verdict through as a process exit code: 0 when ok, 1 otherwise. The peak is read
// here, so call it after the work to be measured.
int PrintWorkloadLine(BenchLine& line, bool ok) {
  line.Set("ok", ok ? 1 : 0);
  line.Set("peak_rss_mb", BenchProcess::PeakRssMb(), 1);
  line.Set("base_rss_mb", BaseRssMb(), 1);
  line.Print();
  return ok ? 0 : 1;
}

std::vector<BenchModelObject_var> MakeCompleteTree(int depth) {
  int nodes = 1;
  // Each level is ten times as wide as the one above: depth 2 gives 1 + 10 + 100 = 111 nodes.
  for (int level = 1, width = 1; level <= depth; ++level) nodes += (width *= 10);
  std::vector<BenchModelObject_var> models;
  models.reserve(static_cast<std::size_t>(nodes));
  for (int i = 0; i < nodes; ++i) models.push_back(BenchModelObject::New("node" + std::to_string(i)));
  // Breadth-first numbering puts the children of node i at 10i+1 to 10i+10. With 111 nodes the
  // loop ends after i = 10, whose last child is 110, so the leaves never get a child list.
  for (int i = 0; 10 * i + 10 < nodes; ++i) {
    std::vector<KelBaseUnknown_var> children;
    children.reserve(10);
    for (int k = 1; k <= 10; ++k) children.emplace_back(models[static_cast<std::size_t>(10 * i + k)]);
    models[static_cast<std::size_t>(i)]->SetChildren(std::move(children));
  }
  return models;
}

int main(int argc, char** argv) {
  const std::string workload = argc > 1 ? argv[1] : "";
  const std::string variant = argc > 2 ? argv[2] : "";
  const auto application = std::make_unique<KelApplication>();
  // Read once the application object exists, so its memory counts as base and not as workload.
  g_baseRssMb = BenchProcess::CurrentRssMb();
  if (workload == "W1" && (variant == "5" || variant == "6")) return RunBuildAndExpandAll(std::stoi(variant));
  if (workload == "W2" && (variant == "churn" || variant == "unchanged")) return RunChildrenUpdate(variant == "churn");
  if (workload == "W3" && (variant == "plain" || variant == "fast")) return RunExpansionRestore(variant == "fast");
  if (workload == "SCALE" && argc > 3) return RunScaling(variant, std::atoi(argv[3]));
  // atoi gives 0 for missing or non-numeric text, which ends in the usage message, as one level
  // does.
  if (workload == "CHAIN" && std::atoi(variant.c_str()) > 1) return RunChainOpening(std::atoi(variant.c_str()));
  std::fprintf(
      stderr,
      "usage: %s W1 5|6 | W2 churn|unchanged | W3 plain|fast | SCALE update|churn|expand|flush N | CHAIN LEVELS\n",
      argv[0]);
  return 2;
}
