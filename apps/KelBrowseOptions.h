// KelBrowseOptions: the command line of arborix-browse.
//
//   arborix-browse [--print] [--tree] [-L N] [--all] [--choose] [DIRECTORY]
//   short options go together: -aL 2
//   arborix-browse --help | --version
//
// Parse never exits: it fills `error` with one line for the user (exit code 2).
#ifndef KelBrowseOptions_H
#define KelBrowseOptions_H

#include <string>
#include <vector>

struct KelBrowseOptions {
  std::string path = ".";
  bool print = false;
  int depth = -1;  // -L: levels shown below the root (printed, or on the first screen); negative for all
  bool all = false;
  bool treeStyle = false;  // --tree: --print in tree's order and marks
  bool choose = false;     // --choose: Enter prints the entry (or the marked ones) and quits
  bool help = false;
  bool version = false;
  std::string error;

  static KelBrowseOptions Parse(const std::vector<std::string>& arguments);
  // One line telling why `path` cannot be browsed (missing, no directory, unreadable), or empty.
  static std::string CheckDirectory(const std::string& path);
  static const char* Usage();
};

#endif
