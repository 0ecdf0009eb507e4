/*
 * Reads one directory in a single pass into a plain value. Names pass the hidden-name test first,
 * so a skipped entry costs no further system call; the others are classified relative to the open
 * directory's descriptor, and links also get their target and a look at where they lead. The items
 * are sorted once the directory is closed.
 */
#include "KelBrowseListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "KelBrowseName.h"

namespace {

using Item = KelBrowseListing::Item;

KelBrowseEntry::Kind KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return KelBrowseEntry::Directory;
  if (S_ISLNK(mode)) return KelBrowseEntry::Symlink;
  if (S_ISREG(mode)) return KelBrowseEntry::File;
  return KelBrowseEntry::Other;
}

KelBrowseEntry::Kind KindOf(int directory, const dirent* entry) {
  // The kind that readdir delivers spares a system call per entry; only DT_UNKNOWN, which some
  // file systems answer, falls through to fstatat.
  switch (entry->d_type) {
    case DT_DIR:
      return KelBrowseEntry::Directory;
    case DT_LNK:
      return KelBrowseEntry::Symlink;
    case DT_REG:
      return KelBrowseEntry::File;
    case DT_UNKNOWN:
      break;
    default:
      return KelBrowseEntry::Other;
  }
  struct stat status;
  // Without AT_SYMLINK_NOFOLLOW a link would get the kind of its target. An entry deleted since
  // readdir returned it becomes Other and does not fail the listing.
  if (fstatat(directory, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) return KelBrowseEntry::Other;
  return KindOf(status.st_mode);
}

std::string LinkTargetOf(int directory, const std::string& name) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = readlinkat(directory, name.c_str(), &target[0], target.size());
    if (length < 0) return "?";
    // readlinkat cuts a long target silently, so a length equal to the buffer may be incomplete. A
    // target of 256 bytes fills the first buffer, which doubles to 512 and is read again.
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return KelBrowseName::Escape(target);
    }
    target.resize(target.size() * 2);
  }
}

bool IsDirectoryAt(int directory, const std::string& name) {
  struct stat status;
  // Flags of 0 follow the link, so a dangling one fails here and answers false.
  return fstatat(directory, name.c_str(), &status, 0) == 0 && S_ISDIR(status.st_mode);
}

// Directories first, then by the names' bytes: the same order in every locale.
bool FolderComesBefore(const Item& a, const Item& b) {
  const bool aFolder = a.kind == KelBrowseEntry::Directory;
  if (aFolder != (b.kind == KelBrowseEntry::Directory)) return aFolder;
  return a.name < b.name;
}

// By name as the locale collates; names it holds equal, by their bytes.
bool NameCollatesBefore(const Item& a, const Item& b) {
  const int order = std::strcoll(a.name.c_str(), b.name.c_str());
  // std::sort is not stable: without the second comparison, names that collate equal could change
  // places between two readings.
  return order != 0 ? order < 0 : a.name < b.name;
}

}  // namespace

bool KelBrowseListing::IsShown(const char* name, bool showHidden) {
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  return showHidden || name[0] != '.';
}

KelBrowseListing KelBrowseListing::Read(const std::string& path, bool showHidden, KelBrowseEntry::Order order) {
  KelBrowseListing listing;
  listing.path = path;
  DIR* directory = opendir(path.c_str());
  if (!directory) {
    listing.error = errno;
    return listing;
  }
  // The descriptor belongs to the directory stream and ends with closedir, so every lookup by
  // descriptor stays inside the loop.
  const int descriptor = dirfd(directory);
  while (const dirent* entry = readdir(directory)) {
    if (!IsShown(entry->d_name, showHidden)) continue;
    Item item;
    item.name = entry->d_name;
    item.kind = KindOf(descriptor, entry);
    if (item.kind == KelBrowseEntry::Symlink) {
      item.linkTarget = LinkTargetOf(descriptor, item.name);
      item.linksToDirectory = IsDirectoryAt(descriptor, item.name);
    }
    listing.items.push_back(std::move(item));
  }
  closedir(directory);
  std::sort(listing.items.begin(), listing.items.end(),
            order == KelBrowseEntry::FoldersFirst ? FolderComesBefore : NameCollatesBefore);
  return listing;
}
