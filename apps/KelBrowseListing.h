// KelBrowseListing: what one reading of a directory found: its shown entries in their order, each
// with its kind and, for a link, its target (escaped) and whether it leads to a directory; or the
// error that kept it from being read. It touches no model object, so it may be read on any thread.
//
//   KelBrowseListing listing = KelBrowseListing::Read("/etc", false, KelBrowseEntry::FoldersFirst);
//   if (listing.error == 0) for (const auto& item : listing.items) use(item.name, item.kind);
#ifndef KelBrowseListing_H
#define KelBrowseListing_H

#include <string>
#include <vector>

#include "KelBrowseEntry.h"

struct KelBrowseListing {
  struct Item {
    std::string name;
    KelBrowseEntry::Kind kind;
    std::string linkTarget;
    bool linksToDirectory = false;
  };
  std::string path;
  int error = 0;  // errno of the failed opening, else 0
  std::vector<Item> items;

  static KelBrowseListing Read(const std::string& path, bool showHidden, KelBrowseEntry::Order order);
  // Whether an entry of this name is shown: never "." and "..", names that start with a dot only
  // when hidden entries are.
  static bool IsShown(const char* name, bool showHidden);
};

#endif
