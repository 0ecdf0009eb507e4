/*
 * Formats what lstat tells about an entry as text columns. Of joins the three, padding the size on
 * the left so that the names after them line up.
 */
#include "KelBrowseDetails.h"

#include <sys/stat.h>

#include <cstdio>

std::string KelBrowseDetails::Permissions(mode_t mode) {
  std::string text = "----------";
  if (S_ISDIR(mode))
    text[0] = 'd';
  else if (S_ISLNK(mode))
    text[0] = 'l';
  else if (S_ISCHR(mode))
    text[0] = 'c';
  else if (S_ISBLK(mode))
    text[0] = 'b';
  else if (S_ISFIFO(mode))
    text[0] = 'p';
  else if (S_ISSOCK(mode))
    text[0] = 's';
  const char letters[] = "rwxrwxrwx";
  // The mask moves from owner read down to others' execute: 0640 sets places 0, 1 and 3, giving
  // "-rw-r-----".
  for (int bit = 0; bit < 9; ++bit)
    if (mode & (0400 >> bit)) text[static_cast<std::size_t>(bit + 1)] = letters[bit];
  // The special bits take the execute places, in capitals when that bit is off.
  if (mode & S_ISUID) text[3] = (mode & S_IXUSR) ? 's' : 'S';
  if (mode & S_ISGID) text[6] = (mode & S_IXGRP) ? 's' : 'S';
  if (mode & S_ISVTX) text[9] = (mode & S_IXOTH) ? 't' : 'T';
  return text;
}

std::string KelBrowseDetails::Size(long long bytes) {
  if (bytes < 1000) return std::to_string(bytes < 0 ? 0 : bytes);
  const char units[] = "KMGTPE";
  double value = static_cast<double>(bytes) / 1024.0;
  std::size_t unit = 0;
  // Moves on a unit before four digits would show: 1,048,576 bytes are 1024 K, so they become
  // "1.0M". The bound leaves out the string's ending null, so E is the last unit.
  while (value >= 999.95 && unit + 1 < sizeof units - 1) {
    value /= 1024.0;
    ++unit;
  }
  char text[16];
  // The limit is 9.95 because one decimal would round anything above it to "10.0".
  std::snprintf(text, sizeof text, value < 9.95 ? "%.1f%c" : "%.0f%c", value, units[unit]);
  return text;
}

std::string KelBrowseDetails::Time(std::time_t time) {
  std::tm local{};
  // The placeholder is padded to the width of a formatted time.
  if (!localtime_r(&time, &local)) return "?               ";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

std::string KelBrowseDetails::Of(const std::string& path) {
  struct stat status;
  // The marks stand where the permissions and the time begin and where the right-aligned size
  // ends.
  if (lstat(path.c_str(), &status) != 0) return "?               ? ?               ";
  std::string size = Size(static_cast<long long>(status.st_size));
  if (size.size() < 6) size.insert(0, 6 - size.size(), ' ');
  return Permissions(status.st_mode) + " " + size + " " + Time(status.st_mtime);
}
