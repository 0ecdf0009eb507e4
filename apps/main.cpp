// arborix-browse: a directory as a live navigation tree in the terminal, or printed.
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

#include "KelBrowseDocumentWatch.h"
#include "KelBrowseEntry.h"
#include "KelBrowseOptions.h"
#include "KelBrowsePrinter.h"
#include "KelBrowseReadAhead.h"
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
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  const auto marks = options.treeStyle ? KelBrowsePrinter::TreeMarks : KelBrowsePrinter::OwnMarks;
  // A file is read as a JSON document.
  struct stat status;
  const bool document = stat(options.path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
  std::unique_ptr<KelBrowseDocumentWatch> json;
  if (document) json = std::make_unique<KelBrowseDocumentWatch>(options.path);
  const std::string problem = json ? json->Open() : KelBrowseOptions::CheckDirectory(options.path);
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
    if (json) session.Follow(std::move(json));
    const int code = session.Run();
    for (const std::string& path : session.Chosen()) std::cout << path << '\n';
    return code != 0 ? code : Written();
  }
  if (document) {
    // In the document's order, with nothing to read ahead: --tree changes the marks only.
    KelBrowseTree tree(KelBrowseEntry::NewDocumentRoot(options.path, json->Document().Root()));
    KelBrowsePrinter(std::cout, utf8, marks).Stream(tree, options.depth);
    return Written();
  }
  KelBrowseEntry::Reading reading;
  reading.showHidden = options.all;
  reading.order = options.treeStyle ? KelBrowseEntry::ByLocale : KelBrowseEntry::FoldersFirst;
  reading.peek = false;  // the printer reads every folder it shows open, and peeks at the depth limit itself
  // The disk is read on a thread of its own while the engine makes the nodes of the folder before.
  KelBrowseReadAhead readAhead(options.path, reading.showHidden, reading.order, options.depth);
  reading.readAhead = &readAhead;
  KelBrowseTree tree(KelBrowseEntry::NewRoot(options.path, reading));
  const bool readable = KelBrowsePrinter(std::cout, utf8, marks).Stream(tree, options.depth);
  // As tree does: the whole tree first, then code 2 when a folder in it could not be read.
  const int written = Written();
  return written != 0 ? written : readable ? 0 : 2;
}
