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
  // program runs without the powers that pass over file permissions (Unprivileged()).
  static BrowseRun Run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
                       bool unprivileged = false);
  // The same for another program: `words` are its name (looked up in PATH) and its arguments.
  static BrowseRun RunProgram(std::vector<std::string> words, const std::vector<std::string>& environment = {},
                              bool unprivileged = false);
  // The words that start a program as root without the capabilities that override file
  // permissions, so that permissions apply to it as to any user; empty when not root.
  static std::vector<std::string> Unprivileged();
  // The program built with the tests.
  static std::string Program() { return ARBORIX_BROWSE_PROGRAM; }
};

#endif
