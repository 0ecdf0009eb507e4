// BrowseProcess: runs arborix-browse with arguments and gives back what it wrote and its exit
// code. Standard input is /dev/null, so the program never starts its interactive screen.
//
//   BrowseRun run = BrowseProcess::Run({"--print", dir});
//   EXPECT_EQ(run.code, 0);
#ifndef BrowseProcess_H
#define BrowseProcess_H

#include <string>
#include <vector>

struct BrowseRun {
  int code = -1;
  std::string out;
  std::string err;
};

class BrowseProcess {
 public:
  // `environment`: extra "NAME=value" settings. `unprivileged`: when the test runs as root, the
  // program runs as the user nobody, to whom permissions apply.
  static BrowseRun Run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
                       bool unprivileged = false);
  // The program built with the tests.
  static std::string Program() { return ARBORIX_BROWSE_PROGRAM; }
};

#endif
