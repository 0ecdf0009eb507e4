#include "KelBrowseOptions.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "KelBrowseName.h"

namespace {

bool ParseDepth(const std::string& text, int& depth) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < 1 || value > INT_MAX) return false;
  depth = static_cast<int>(value);
  return true;
}

}  // namespace

const char* KelBrowseOptions::Usage() {
  return "Usage: arborix-browse [OPTION]... [DIRECTORY]\n"
         "Browse DIRECTORY (default: the current one) as a live tree in the terminal, or print it.\n"
         "\n"
         "  -p, --print   print the tree and exit (also when the output is not a terminal)\n"
         "  --tree        with --print, tree's order (by name as the locale sorts) and marks\n"
         "                (no '/' after folders); implies --print\n"
         "  -L N          with --print, show N levels below DIRECTORY (N >= 1)\n"
         "  -a, --all     show hidden entries (names starting with '.')\n"
         "  -h, --help    show this help and exit\n"
         "  -V, --version show the version and exit\n"
         "\n"
         "Keys: arrows or h/j/k/l move; Enter or right expands; left collapses; space selects;\n"
         "'*' expands a whole sub-tree; / filters, n/N next/previous match; F5 or Ctrl-R\n"
         "refreshes; ? shows the keys; q quits.\n"
         "\n"
         "Exit status: 0 on success, 2 when the arguments or DIRECTORY are wrong or a printed\n"
         "folder could not be read, 1 when the output could not be written.\n";
}

KelBrowseOptions KelBrowseOptions::Parse(const std::vector<std::string>& arguments) {
  KelBrowseOptions options;
  bool pathGiven = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size() && options.error.empty(); ++i) {
    const std::string& argument = arguments[i];
    if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      if (argument == "--") {
        optionsEnded = true;
      } else if (argument == "-p" || argument == "--print") {
        options.print = true;
      } else if (argument == "--tree") {
        options.print = options.treeStyle = true;
      } else if (argument == "-a" || argument == "--all") {
        options.all = true;
      } else if (argument == "-h" || argument == "--help") {
        options.help = true;
      } else if (argument == "-V" || argument == "--version") {
        options.version = true;
      } else if (argument.compare(0, 2, "-L") == 0) {
        std::string value = argument.substr(2);
        if (value.empty() && i + 1 < arguments.size()) value = arguments[++i];
        if (!ParseDepth(value, options.depth))
          options.error = "-L needs a number of levels of at least 1, not '" + KelBrowseName::Escape(value) + "'";
      } else {
        options.error = "unknown option '" + KelBrowseName::Escape(argument) + "' (see --help)";
      }
      continue;
    }
    if (pathGiven) {
      options.error = "one directory only, but '" + KelBrowseName::Escape(argument) + "' follows '" +
                      KelBrowseName::Escape(options.path) + "'";
      continue;
    }
    options.path = argument;
    pathGiven = true;
  }
  return options;
}

std::string KelBrowseOptions::CheckDirectory(const std::string& path) {
  const std::string shown = "'" + KelBrowseName::Escape(path) + "'";
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return "cannot open " + shown + ": " + std::strerror(errno);
  if (!S_ISDIR(status.st_mode)) return shown + " is not a directory";
  DIR* directory = opendir(path.c_str());
  if (!directory) return "cannot read " + shown + ": " + std::strerror(errno);
  closedir(directory);
  return {};
}
