// The workload variants, each run by its own process (bench/run.sh): each prints its line and
// gives 0 when the post-conditions held.
#ifndef BenchWorkloads_H
#define BenchWorkloads_H

#include <string>
#include <vector>

#include "BenchLine.h"
#include "BenchModelObject.h"

int RunBuildAndExpandAll(int depth);                 // W1
int RunChildrenUpdate(bool churn);                   // W2
int RunExpansionRestore(bool fastMode);              // W3
int RunScaling(const std::string& kind, int count);  // cost per child
int RunChainOpening(int levels);                     // CHAIN: a deep chain opened level by level

// The model of the complete tree T(depth), numbered breadth first; the root is the first.
std::vector<BenchModelObject_var> MakeCompleteTree(int depth);
// The resident memory right after the application object was made.
double BaseRssMb();
// Ends a workload's line with ok and the process's memory, prints it, and gives the exit code.
int PrintWorkloadLine(BenchLine& line, bool ok);

#endif
