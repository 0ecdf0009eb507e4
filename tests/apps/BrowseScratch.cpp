/*
 * Builds folders, files and links below a fresh temporary folder, and takes the whole tree down in
 * the destructor.
 */
#include "BrowseScratch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

BrowseScratch::BrowseScratch() {
  char pattern[] = "/tmp/arborix-browse-test-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a scratch folder");
  _root = pattern;
}

BrowseScratch::~BrowseScratch() {
  std::error_code ec;
  // The iterator enters a folder on the increment, after the body has given the owner access, so
  // even a folder of mode 0 can be emptied. Links are passed over, since the change would reach
  // their targets.
  for (auto it = fs::recursive_directory_iterator(_root, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(_root, ec);
}

void BrowseScratch::Folder(const std::string& relative, int mode) const {
  fs::create_directories(Path(relative));
  // Set apart from the creation so that the umask does not cut the mode; parents created on the
  // way keep the default.
  chmod(Path(relative).c_str(), static_cast<mode_t>(mode));
}

void BrowseScratch::File(const std::string& relative, const std::string& content) const {
  std::ofstream(Path(relative), std::ios::binary) << content;
}

void BrowseScratch::Link(const std::string& relative, const std::string& target) const {
  if (symlink(target.c_str(), Path(relative).c_str()) != 0) throw std::runtime_error("cannot make a link");
}

void BrowseScratch::Remove(const std::string& relative) const { fs::remove_all(Path(relative)); }
