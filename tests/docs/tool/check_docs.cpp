// arborix_check_docs: lists the public declarations of the given headers that have no
// description (see DocCheck.h), one "file:line: declaration" each, and ends with 1 when there is
// any, 2 when a header cannot be read, 0 otherwise.
//   arborix_check_docs platform/KelVar.h interfaces/KelIGraphNode.h ...
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "DocCheck.h"

int main(int argc, char** argv) {
  int missing = 0;
  for (int i = 1; i < argc; ++i) {
    std::ifstream header(argv[i]);
    if (!header) {
      std::cerr << argv[i] << ": cannot be read; give the path of a header\n";
      return 2;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(header, line);) lines.push_back(line);
    for (const DocCheck::Finding& finding : DocCheck::Undescribed(lines)) {
      std::cout << argv[i] << ":" << finding.line << ": no description: " << finding.text << "\n";
      ++missing;
    }
  }
  if (missing)
    std::cout << missing
              << " public declarations have no description; write a // comment on the line above "
                 "(or above their group), or at the end of the line\n";
  return missing ? 1 : 0;
}
