// KelBrowseDetails: the columns `i` shows before each name: permissions as ls writes them, the
// size in a human-readable form, the time of the last change. Read with lstat, so a link's own.
//
//   KelBrowseDetails::Permissions(S_IFDIR | 0755) == "drwxr-xr-x"
//   KelBrowseDetails::Size(1536) == "1.5K"
#ifndef KelBrowseDetails_H
#define KelBrowseDetails_H

#include <sys/types.h>

#include <ctime>
#include <string>

class KelBrowseDetails {
 public:
  static std::string Permissions(mode_t mode);
  // Bytes below 1,000 as they are; then K, M, G, T, P (powers of 1,024) with one decimal under 10.
  static std::string Size(long long bytes);
  // "2026-12-24 17:05", in local time.
  static std::string Time(std::time_t time);
  // The three columns for the entry at `path`, each at its full width; a '?' in each when the
  // entry cannot be read.
  static std::string Of(const std::string& path);
};

#endif
