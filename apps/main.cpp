// arborix-browse: a directory as a live navigation tree in the terminal, or printed.
#include <langinfo.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "KelBrowseEntry.h"
#include "KelBrowseOptions.h"
#include "KelBrowsePrinter.h"
#include "KelBrowseScreen.h"
#include "KelBrowseSession.h"
#include "KelBrowseTree.h"

namespace {

// The exit code once standard output has had everything: 1, with a line saying so, when it could
// not take it all (a full disk, say).
int Written() {
  std::cout.flush();
  if (std::cout.good()) return 0;
  std::cerr << "arborix-browse: the output could not be written\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const KelBrowseOptions options = KelBrowseOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.error.empty()) {
    std::cerr << "arborix-browse: " << options.error << '\n';
    return 2;
  }
  if (options.help) {
    std::cout << KelBrowseOptions::Usage();
    return Written();
  }
  if (options.version) {
    std::cout << "arborix-browse " << ARBORIX_VERSION << '\n';
    return Written();
  }
  const std::string problem = KelBrowseOptions::CheckDirectory(options.path);
  if (!problem.empty()) {
    std::cerr << "arborix-browse: " << problem << '\n';
    return 2;
  }
  std::string why;
  // With --choose the output goes to the shell, and the screen to the terminal itself.
  const bool terminal = isatty(STDOUT_FILENO) || (options.choose && access("/dev/tty", R_OK | W_OK) == 0);
  const bool interactive = !options.print && isatty(STDIN_FILENO) && terminal;
  if (interactive && !KelBrowseScreen::Usable(why))
    std::cerr << "arborix-browse: " << why << ", so the tree is printed\n";
  else if (interactive) {
    char absolute[PATH_MAX];
    const std::string key = realpath(options.path.c_str(), absolute) ? absolute : options.path;
    KelBrowseSession session(options, key);
    const int code = session.Run();
    for (const std::string& path : session.Chosen()) std::cout << path << '\n';
    return code != 0 ? code : Written();
  }
  const KelBrowseTree tree(KelBrowseEntry::NewRoot(options.path, options.all), options.depth);
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  KelBrowsePrinter(std::cout, utf8).Print(tree);
  return Written();
}
