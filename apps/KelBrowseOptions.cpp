/*
 * Turns the command-line words into an options value, and tells whether a path can be browsed.
 * Parse goes through the words once, looks switches up in one table by long name or by letter, and
 * stops at the first error, which it leaves in the result. It never touches the disk;
 * CheckDirectory does that separately. User text is escaped before it enters a message.
 */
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
  // strtol would skip leading blanks and accept a sign, so the first character must be a digit: "
  // 3" and "+3" are refused.
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  // strtol sets errno on overflow but does not clear it on success, so an older error would
  // otherwise be taken for its own.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // The end pointer stops at the first character that is no digit, which refuses "2x". On failure
  // the caller's depth stays as it was.
  if (errno != 0 || *end != '\0' || value < 1 || value > INT_MAX) return false;
  depth = static_cast<int>(value);
  return true;
}

// The options that only switch something on: a letter (0 for none) and a long name.
struct Flag {
  char letter;
  const char* name;
  // The pointer to member lets Parse set any switch with one statement, so a new switch needs a
  // field and a table row but no branch of its own.
  bool KelBrowseOptions::*member;
};
const Flag kFlags[] = {
    {'p', "--print", &KelBrowseOptions::print},     {'a', "--all", &KelBrowseOptions::all},
    {0, "--choose", &KelBrowseOptions::choose},     {'h', "--help", &KelBrowseOptions::help},
    {'V', "--version", &KelBrowseOptions::version}, {0, "--tree", &KelBrowseOptions::treeStyle},
};

const Flag* FlagNamed(const std::string& name) {
  for (const Flag& flag : kFlags)
    if (name == flag.name) return &flag;
  return nullptr;
}

// Rows without a short form hold 0, so a letter of 0 must be turned away before it matches one of
// them.
const Flag* FlagLettered(char letter) {
  for (const Flag& flag : kFlags)
    if (letter && flag.letter == letter) return &flag;
  return nullptr;
}

}  // namespace

const char* KelBrowseOptions::Usage() {
  return "Usage: arborix-browse [OPTION]... [DIRECTORY]\n"
         "Browse DIRECTORY (default: the current one) as a live tree in the terminal, or print it.\n"
         "A file in place of DIRECTORY is read as a JSON document and shown or printed the same way.\n"
         "\n"
         "  -p, --print   print the tree and exit (also when the output is not a terminal)\n"
         "  --tree        with --print, tree's order (by name as the locale sorts) and marks\n"
         "                (no '/' after folders); implies --print\n"
         "  -L N          show N levels below DIRECTORY (N >= 1): printed, or open on the\n"
         "                first screen in place of the saved tree\n"
         "  -a, --all     show hidden entries (names starting with '.')\n"
         "      --choose  on Enter, print the entry under the cursor (or the marked ones) and\n"
         "                quit, for a shell function: cd \"$(arborix-browse --choose)\"\n"
         "  -h, --help    show this help and exit\n"
         "  -V, --version show the version and exit\n"
         "\n"
         "Keys: arrows or h/j/k/l move; Enter expands a folder or opens a file in $PAGER; e edits;\n"
         "space marks; / searches the whole tree; n/N next/previous match; F5 or Ctrl-R\n"
         "refreshes; ? shows every key; q quits.\n"
         "\n"
         "Exit status: 0 on success, 2 when the arguments or DIRECTORY are wrong or a printed\n"
         "folder could not be read, 1 when the output could not be written.\n";
}

KelBrowseOptions KelBrowseOptions::Parse(const std::vector<std::string>& arguments) {
  KelBrowseOptions options;
  bool pathGiven = false;
  bool optionsEnded = false;
  // An error ends the loop, so the first problem is the one reported.
  for (std::size_t i = 0; i < arguments.size() && options.error.empty(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" is too short to be an option and is taken as the path, as is a word with a
    // leading dash once "--" has been seen.
    if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      if (argument == "--") {
        optionsEnded = true;
      } else if (const Flag* flag = FlagNamed(argument)) {
        // The table holds long names only, so "-p" finds nothing here and reaches the letter loop
        // below.
        options.*(flag->member) = true;
      } else if (argument[1] == '-') {
        options.error = "unknown option '" + KelBrowseName::Escape(argument) + "' (see --help)";
      } else {
        // Short options go together ("-aL 2", "-paL2"): -L takes the rest, or the next word.
        for (std::size_t at = 1; at < argument.size() && options.error.empty(); ++at) {
          const char letter = argument[at];
          if (const Flag* flag = FlagLettered(letter)) {
            options.*(flag->member) = true;
          } else if (letter == 'L') {
            // In "-paL2", p and a are set first and "2" is left as the value. In "-aL 2" nothing
            // is left, so the next word is taken and the outer loop passes over it. With no next
            // word the value stays empty and ParseDepth refuses it.
            std::string value = argument.substr(at + 1);
            if (value.empty() && i + 1 < arguments.size()) value = arguments[++i];
            if (!ParseDepth(value, options.depth))
              options.error = "-L needs a number of levels of at least 1, not '" + KelBrowseName::Escape(value) + "'";
            // The value used up the rest of the word, so no letters remain to be read.
            break;
          } else {
            options.error = "unknown option '-" + KelBrowseName::Escape(std::string(1, letter)) + "' (see --help)";
          }
        }
      }
      continue;
    }
    // A flag is needed because the path starts as ".", which cannot be told from a "." that was
    // typed.
    if (pathGiven) {
      options.error = "one directory only, but '" + KelBrowseName::Escape(argument) + "' follows '" +
                      KelBrowseName::Escape(options.path) + "'";
      continue;
    }
    options.path = argument;
    pathGiven = true;
  }
  // Done after the loop, so the place of --tree among the words does not matter.
  if (options.treeStyle) options.print = true;  // --tree is a way of printing
  return options;
}

std::string KelBrowseOptions::CheckDirectory(const std::string& path) {
  const std::string shown = "'" + KelBrowseName::Escape(path) + "'";
  struct stat status;
  // stat follows links, so a link to a directory is accepted as the root.
  if (stat(path.c_str(), &status) != 0) return "cannot open " + shown + ": " + std::strerror(errno);
  if (!S_ISDIR(status.st_mode)) return shown + " is not a directory";
  // A directory can be visible to stat and still refuse to be read, so it is opened as a trial.
  DIR* directory = opendir(path.c_str());
  if (!directory) return "cannot read " + shown + ": " + std::strerror(errno);
  closedir(directory);
  return {};
}
