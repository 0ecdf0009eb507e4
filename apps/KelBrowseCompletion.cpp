/*
 * Completes typed path text against the entries on disk, and resolves such text to a path.
 * Complete splits the text after its last '/', has Resolve find the folder to list, and puts the
 * completed name behind the head as typed, so "~/" or a relative start stays as the user wrote it.
 */
#include "KelBrowseCompletion.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

std::string KelBrowseCompletion::Resolve(const std::string& typed, const std::string& base) {
  // Only "~" alone or before a '/' is expanded; "~name", or any '~' when HOME is unset or empty,
  // is taken as a relative name.
  if (typed == "~" || typed.compare(0, 2, "~/") == 0) {
    const char* home = std::getenv("HOME");
    if (home && *home) return home + typed.substr(1);
  }
  if (!typed.empty() && typed[0] == '/') return typed;
  if (typed.empty()) return base;
  return (base == "/" ? std::string() : base) + "/" + typed;
}

std::string KelBrowseCompletion::Complete(const std::string& typed, const std::string& base,
                                          std::vector<std::string>& choices) {
  choices.clear();
  const std::size_t slash = typed.rfind('/');
  const std::string head = slash == std::string::npos ? std::string() : typed.substr(0, slash + 1);
  const std::string start = slash == std::string::npos ? typed : typed.substr(slash + 1);
  const std::string folder = head.empty() ? Resolve("", base) : Resolve(head, base);
  DIR* directory = opendir(folder.c_str());
  if (!directory) return typed;
  std::vector<std::string> fitting;
  while (const dirent* entry = readdir(directory)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (name[0] == '.' && (start.empty() || start[0] != '.')) continue;
    if (std::strncmp(name, start.c_str(), start.size()) == 0) fitting.emplace_back(name);
  }
  closedir(directory);
  if (fitting.empty()) return typed;
  // readdir gives no useful order; sorting makes the choices come out the same each time.
  std::sort(fitting.begin(), fitting.end());
  if (fitting.size() == 1) {
    struct stat status;
    const std::string path = (folder == "/" ? std::string() : folder) + "/" + fitting.front();
    // stat follows links, so a link to a folder gets the '/' as well.
    const bool isFolder = stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    return head + fitting.front() + (isFolder ? "/" : "");
  }
  // As far as they all agree.
  std::size_t common = fitting.front().size();
  // Each name can only shorten the common part: "main.c" starts it at 6, and "make" cuts it to 2,
  // giving "ma".
  for (const std::string& name : fitting) {
    std::size_t same = 0;
    while (same < common && same < name.size() && name[same] == fitting.front()[same]) ++same;
    common = same;
  }
  choices = std::move(fitting);
  return head + choices.front().substr(0, common);
}
