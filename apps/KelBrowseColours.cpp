/*
 * Turns LS_COLORS text into one style per entry type, and picks an entry's type from its mode.
 * Parse fills all types from the built-in code lists first, then each recognised key replaces its
 * style whole, so the last item for a key wins. ParseStyle reads both sources.
 */
#include "KelBrowseColours.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The keys of LS_COLORS, by type.
const char* const kKeys[KelBrowseColours::TypeCount] = {"fi", "di", "ln", "or", "ex", "so", "pi", "bd", nullptr};
// Indexed by Type like kKeys, so a new type needs its place in both. Problem has no key and keeps
// the style given here.
const char* const kBuiltIn[KelBrowseColours::TypeCount] = {"",      "01;34", "01;36", "01;31", "01;32",
                                                           "01;35", "33",    "01;33", "31"};

}  // namespace

// Codes apply from left to right: "01;34" sets bold, then foreground 4.
KelBrowseColours::Style KelBrowseColours::ParseStyle(const std::string& codes) {
  std::vector<int> numbers;
  // The <= lets a trailing ';' give one more, empty number. It reads as 0 and resets the style:
  // "1;" ends up not bold.
  for (std::size_t at = 0; at <= codes.size();) {
    const std::size_t end = std::min(codes.find(';', at), codes.size());
    numbers.push_back(std::atoi(codes.substr(at, end - at).c_str()));
    at = end + 1;
  }
  Style style;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const int n = numbers[i];
    if (n == 0)
      style = Style();
    else if (n == 1)
      style.bold = true;
    else if (n == 4)
      style.underline = true;
    else if (n == 7)
      style.reverse = true;
    else if (n >= 30 && n <= 37)
      style.foreground = static_cast<short>(n - 30);
    else if (n >= 90 && n <= 97)
      style.foreground = static_cast<short>(n - 90 + 8);
    else if (n >= 40 && n <= 47)
      style.background = static_cast<short>(n - 40);
    else if (n >= 100 && n <= 107)
      style.background = static_cast<short>(n - 100 + 8);
    else if ((n == 38 || n == 48) && i + 2 < numbers.size() && numbers[i + 1] == 5) {
      (n == 38 ? style.foreground : style.background) = static_cast<short>(numbers[i + 2] & 0xFF);
      // Steps over the 5 and the colour index, which would otherwise be read as codes of their
      // own: the 1 in "38;5;1" would set bold.
      i += 2;
    } else if ((n == 38 || n == 48) && i + 1 < numbers.size() && numbers[i + 1] == 2) {
      // With the loop's own step this passes the 2 and three components; running past the end just
      // ends the loop.
      i += 4;  // true colour: beyond what the screen's pairs give; the terminal's own is kept
    }
  }
  return style;
}

KelBrowseColours KelBrowseColours::Parse(const char* lsColors) {
  KelBrowseColours colours;
  for (int type = 0; type < TypeCount; ++type) colours._styles[type] = ParseStyle(kBuiltIn[type]);
  if (!lsColors) return colours;
  const std::string text = lsColors;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(':', at), text.size());
    const std::string item = text.substr(at, end - at);
    at = end + 1;
    const std::size_t equals = item.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = item.substr(0, equals);
    for (int type = 0; type < TypeCount; ++type)
      if (kKeys[type] && key == kKeys[type]) colours._styles[type] = ParseStyle(item.substr(equals + 1));
    // Block and character devices share one type, so of "bd" and "cd" the later item decides.
    if (key == "cd") colours._styles[Device] = ParseStyle(item.substr(equals + 1));
  }
  return colours;
}

KelBrowseColours KelBrowseColours::FromEnvironment() {
  const char* noColour = std::getenv("NO_COLOR");
  KelBrowseColours colours = Parse(std::getenv("LS_COLORS"));
  // The styles are filled in even when colours are off, and Of does not look at this flag: callers
  // have to ask Off().
  colours._off = noColour && *noColour;
  return colours;
}

KelBrowseColours::Type KelBrowseColours::TypeOf(mode_t mode, bool broken) {
  if (S_ISDIR(mode)) return Folder;
  if (S_ISLNK(mode)) return broken ? OrphanLink : Link;
  if (S_ISSOCK(mode)) return Socket;
  if (S_ISFIFO(mode)) return Pipe;
  if (S_ISBLK(mode) || S_ISCHR(mode)) return Device;
  // Any one of the three execute bits is enough, but only on a regular file.
  if (S_ISREG(mode) && (mode & (S_IXUSR | S_IXGRP | S_IXOTH))) return Executable;
  return Plain;
}
