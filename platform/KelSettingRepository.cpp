/*
 * Keeps named sets of settings, each an integer list or a text under a string key, in one text
 * file per set with a copy in memory. Reads are answered from memory. A write takes the mutex,
 * then the lock file, reads the file again, changes one key, replaces the file by a rename and
 * only then updates memory, so processes sharing a file keep each other's changes. A damaged or
 * unreadable file is kept as a .corrupt copy before a new one takes its place.
 */
#include "KelSettingRepository.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include "KelErrorReport.h"
#include "KelFileLock.h"

namespace {

const char kSource[] = "platform/KelSettingRepository";
const char kHeader[] = "# Arborix settings: one \"<i|s> <key> <value>\" per line, bytes escaped as %XX\n";
constexpr std::size_t kMaxNameLength = 200;
constexpr off_t kMaxFileSize = off_t{64} << 20;
// WriteAtomically builds names with this mark and TemporaryWriter recognises them; the pid must
// follow it directly, or leftovers are not found.
const char kTemporaryMark[] = ".tmp";

// `line` is the reporting step's own line, so that a report leads to the step that failed.
void Report(int line, const std::string& text) { KelSysLogAbend(text.c_str(), kSource, line); }

// Accepts names that stay inside the folder when joined to it. Two dots in a row are refused
// anywhere, so "a..b" fails too; bytes from 0x80 up pass, so UTF-8 names work.
bool IsPlainName(const char* name) {
  if (!name || !*name || std::strcmp(name, ".") == 0 || std::strstr(name, "..")) return false;
  const std::size_t length = std::strlen(name);
  if (length > kMaxNameLength) return false;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '/' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// The first variable that is set and not empty wins. An empty result means there is no folder:
// reading then finds nothing and Store refuses the change.
std::string SettingsFolder() {
  const char* dir = std::getenv("ARBORIX_SETTINGS_DIR");
  if (dir && *dir) return dir;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config) return std::string(config) + "/arborix";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config/arborix";
  return std::string();
}

// Printable bytes other than '%' stay; every other byte becomes %XX, so any bytes round-trip
// and a line never holds a space or newline of its own.
std::string Escape(const std::string& bytes) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b > 0x20 && b < 0x7F && b != '%') {
      out += c;
    } else {
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 0xF];
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reverses Escape, and fails on a cut-off %XX, a bad digit or a raw byte that Escape would have
// encoded. On false, `out` holds only the part decoded so far.
bool Unescape(const std::string& text, std::string* out) {
  out->clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b == '%') {
      if (i + 2 >= text.size()) return false;
      const int high = HexDigit(text[i + 1]);
      const int low = HexDigit(text[i + 2]);
      if (high < 0 || low < 0) return false;
      *out += static_cast<char>(high * 16 + low);
      i += 2;
    } else if (b > 0x20 && b < 0x7F) {
      *out += text[i];
    } else {
      return false;
    }
  }
  return true;
}

// Splits on single spaces: "10 -3" gives 10 and -3. An empty text is a valid empty list, while two
// spaces in a row leave an empty token and fail.
bool ParseNumbers(const std::string& text, std::vector<int>* numbers) {
  numbers->clear();
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string token = text.substr(at, end - at);
    if (token.empty()) return false;
    char* stop = nullptr;
    // strtol reports overflow through errno but never clears it, so an older error would spoil a
    // good number. The int range needs its own test where long is wider.
    errno = 0;
    const long number = std::strtol(token.c_str(), &stop, 10);
    if (errno || *stop || number < INT_MIN || number > INT_MAX) return false;
    numbers->push_back(static_cast<int>(number));
    at = end + 1;
  }
  // A trailing space ends the loop without an empty token, so it is caught here: for "10 ", `at`
  // becomes 3, the size.
  return text.empty() || text.back() != ' ';
}

// Writes `bytes` to a temporary file beside `path`, flushed to disk, then renames it over `path`.
// A failure names the system error of the step that failed.
bool WriteAtomically(const std::string& path, const std::string& bytes, std::string* error) {
  const std::string temporary = path + kTemporaryMark + std::to_string(static_cast<long>(::getpid()));
  // O_NOFOLLOW makes the open fail if a symbolic link bears this name; O_TRUNC empties what an
  // earlier process with the same pid left.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    *error = "cannot create " + temporary + ": " + std::strerror(errno);
    return false;
  }
  int failure = 0;
  for (std::size_t written = 0; written < bytes.size() && !failure;) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n > 0)
      written += static_cast<std::size_t>(n);
    else if (n == 0)
      failure = EIO;
    else if (errno != EINTR)
      failure = errno;
  }
  // The bytes must reach the disk before the rename, or a power cut could leave the final name on
  // a partial file. Any failure skips the rename, so the old file stays.
  if (!failure && ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && !failure) failure = errno;
  if (!failure && std::rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
  if (failure) {
    *error = "cannot write " + path + ": " + std::strerror(failure);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

// The temporaries of writers of repository file `fileName`: "<fileName>[.corrupt].tmp<pid>".
// Gives the writer's pid, or 0 when `entry` is not one of them.
long TemporaryWriter(const std::string& entry, const std::string& fileName) {
  // For the file "nav.settings", the entry "nav.settings.corrupt.tmp412" is cut to
  // ".corrupt.tmp412", then ".tmp412", and gives 412; "nav.settings.lock" gives 0.
  if (entry.compare(0, fileName.size(), fileName) != 0) return 0;
  std::string rest = entry.substr(fileName.size());
  if (rest.compare(0, 8, ".corrupt") == 0) rest.erase(0, 8);
  const std::size_t markLength = sizeof kTemporaryMark - 1;
  if (rest.compare(0, markLength, kTemporaryMark) != 0 || rest.size() == markLength) return 0;
  const std::string digits = rest.substr(markLength);
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stol(digits);
}

}  // namespace

// Gives the process's one object of that name, or null for a refused name. The registry owns it,
// so callers must not delete it. The unnamed parameters are ignored.
KelSettingRepository* KelSettingRepository::GetRepository(const char* name, int, int, void*) {
  if (!IsPlainName(name)) {
    KelErrorLog::Write(1, kSource, __LINE__, "settings",
                       "repository name refused: it must be a plain file name without '/', '..' or "
                       "control characters, at most 200 bytes; pass a simple name such as \"navigation\"");
    return nullptr;
  }
  // Never destroyed, so that code running at exit can still write settings.
  static std::mutex* registryMutex = new std::mutex;
  static auto* registry = new std::map<std::string, std::unique_ptr<KelSettingRepository>>;
  // Held through the constructor too, so two threads asking for the same new name get one object
  // that has already read its file.
  std::lock_guard<std::mutex> lock(*registryMutex);
  std::unique_ptr<KelSettingRepository>& slot = (*registry)[name];
  if (!slot) slot.reset(new KelSettingRepository(SettingsFolder(), name));
  return slot.get();
}

// Load runs here without _mutex, since no other thread can see the object yet. An empty folder
// gives an empty path, which ReadFile takes as no settings.
KelSettingRepository::KelSettingRepository(const std::string& folder, const std::string& name)
    : _folder(folder), _name(name), _path(folder.empty() ? std::string() : folder + "/" + name + ".settings") {
  RemoveDeadWritersTemporaries();
  Load();
}

// Deletes temporaries of processes that ended before their rename. The lock is taken only when
// there is something to delete, and without it the files simply stay.
void KelSettingRepository::RemoveDeadWritersTemporaries() {
  if (_folder.empty()) return;
  const std::string fileName = _name + ".settings";
  std::vector<std::string> stale;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    // kill with signal 0 sends nothing and only tests for the process. ESRCH alone proves it gone;
    // EPERM means it runs under another user.
    const long pid = TemporaryWriter(entry, fileName);
    // A writer that is gone cannot come back to its temporary.
    if (pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      stale.push_back(entry);
  }
  if (stale.empty()) return;
  KelFileLock lock(_path.Str() + ".lock");  // no writer of this repository is half-way meanwhile
  if (!lock.IsHeld()) return;
  for (const std::string& entry : stale) ::unlink((_folder + "/" + entry).c_str());
}

// Load does not lock, and a std::mutex must not be locked twice by one thread, so callers of Load
// bring the lock.
int KelSettingRepository::Reload() {
  std::lock_guard<std::mutex> lock(_mutex);
  return Load();
}

// Leaves the object's values alone, so that Load and Store each decide what to keep. Bad lines are
// counted and skipped; the good ones survive.
KelSettingRepository::Snapshot KelSettingRepository::ReadFile() const {
  Snapshot snapshot;
  if (_path.IsEmpty()) return snapshot;
  const std::string& path = _path.Str();
  auto unreadable = [&](std::string problem) {
    snapshot.state = FileUnreadable;
    snapshot.problem = std::move(problem);
    return snapshot;
  };
  // Without blocking on a FIFO, and without reading a device: look before reading.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return snapshot;
    return unreadable(std::string("cannot be read (") + std::strerror(errno) + ")");
  }
  struct stat info;
  std::string content;
  int readErrno = 0;
  // fstat asks about the open descriptor, not the path, so the file checked is the one read even
  // if the path is replaced meanwhile.
  if (::fstat(fd, &info) != 0) {
    readErrno = errno;
  } else if (S_ISREG(info.st_mode) && info.st_size <= kMaxFileSize) {
    char buffer[8192];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0)
        content.append(buffer, static_cast<std::size_t>(n));
      else if (n == 0 || errno != EINTR) {
        if (n < 0) readErrno = errno;
        break;
      }
      if (content.size() > static_cast<std::size_t>(kMaxFileSize)) break;  // it grew meanwhile
    }
  }
  ::close(fd);
  if (readErrno) return unreadable(std::string("cannot be read (") + std::strerror(readErrno) + ")");
  if (!S_ISREG(info.st_mode)) return unreadable("is not a regular file");
  if (content.size() > static_cast<std::size_t>(kMaxFileSize) || info.st_size > kMaxFileSize)
    return unreadable("is larger than 64 MB");

  snapshot.state = FileClean;
  int lineNumber = 0;
  for (std::size_t at = 0; at < content.size();) {
    const std::size_t end = std::min(content.find('\n', at), content.size());
    std::string line = content.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();  // written on Windows
    if (line.empty() || line[0] == '#') continue;
    // The key starts at index 2: in "i window 10 20" the space is found at 8, giving the key
    // "window" and the rest "10 20".
    const std::size_t keyEnd = line.size() > 2 ? line.find(' ', 2) : std::string::npos;
    std::string key;
    Value value;
    bool good = keyEnd != std::string::npos && line[1] == ' ' && (line[0] == 'i' || line[0] == 's') &&
                Unescape(line.substr(2, keyEnd - 2), &key) && !key.empty();
    if (good) {
      const std::string rest = line.substr(keyEnd + 1);
      value.isText = line[0] == 's';
      good = value.isText ? Unescape(rest, &value.text) : ParseNumbers(rest, &value.numbers);
    }
    if (good) {
      // When a key occurs twice, the later line wins.
      snapshot.values[key] = std::move(value);
    } else if (snapshot.badLines++ == 0) {
      snapshot.firstBadLine = lineNumber;
    }
  }
  if (snapshot.badLines) {
    snapshot.state = FileDamaged;
    snapshot.original = std::move(content);
  }
  return snapshot;
}

// Replaces all values in memory, so an unreadable file leaves none. Bad lines are reported but
// still return 0; only an unreadable file returns kStorageFailed.
int KelSettingRepository::Load() {
  Snapshot snapshot = ReadFile();
  _values = std::move(snapshot.values);
  _fileState = snapshot.state;
  const std::string& path = _path.Str();
  if (snapshot.state == FileUnreadable) {
    Report(__LINE__, "settings file " + path + " " + snapshot.problem + "; its settings are not available. " +
                         "Fix or remove it, or it will be moved to " + path + ".corrupt at the next change.");
    return kStorageFailed;
  }
  if (snapshot.state == FileDamaged) {
    Report(__LINE__, "settings file " + path + ": line " + std::to_string(snapshot.firstBadLine) + " cannot be read" +
                         (snapshot.badLines > 1 ? " (" + std::to_string(snapshot.badLines) + " bad lines in all)"
                                                : std::string()) +
                         "; the readable settings are kept. At the next change the file is rewritten without the "
                         "bad lines and the original is kept as " +
                         path + ".corrupt; restore lost values from that copy.");
  }
  return 0;
}

// Must succeed before Store replaces the file. An unreadable file is renamed, since its bytes are
// not at hand; a damaged one is copied from the bytes already read and stays in place until the
// rewrite. An earlier .corrupt file is replaced.
bool KelSettingRepository::PreserveDamagedOriginal(const Snapshot& disk) {
  const std::string& path = _path.Str();
  const std::string copy = path + ".corrupt";
  std::string error;
  if (disk.state == FileUnreadable) {
    if (std::rename(path.c_str(), copy.c_str()) != 0 && errno != ENOENT) {
      Report(__LINE__, "settings file " + path + " cannot be moved aside to " + copy + " (" + std::strerror(errno) +
                           "); the change was not saved. Fix or remove the file.");
      return false;
    }
  } else if (!WriteAtomically(copy, disk.original, &error)) {
    Report(__LINE__, "settings: the damaged original cannot be kept (" + error + "); the change was not saved so " +
                         "that nothing is lost. Free space or fix permissions in " + _folder + ".");
    return false;
  }
  return true;
}

// Must come before the file lock, because the lock file lies in this folder. An existing folder is
// no error.
bool KelSettingRepository::EnsureFolder() {
  if (_folder.empty()) {
    Report(__LINE__,
           "settings: no settings folder; set ARBORIX_SETTINGS_DIR, XDG_CONFIG_HOME or HOME. "
           "The change was not saved.");
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(_folder, ec);
  if (ec) {
    Report(__LINE__, "settings folder " + _folder + " cannot be created (" + ec.message() +
                         "); the change was not saved. Fix the path or its permissions.");
    return false;
  }
  return true;
}

std::string KelSettingRepository::Serialize(const Values& values) {
  std::string content(kHeader);
  for (const auto& [key, value] : values) {
    content += value.isText ? "s " : "i ";
    content += Escape(key);
    // Written even before an empty value: ReadFile needs this space to find the end of the key,
    // and accepts an empty rest.
    content += ' ';
    if (value.isText) {
      content += Escape(value.text);
    } else {
      for (std::size_t i = 0; i < value.numbers.size(); ++i) {
        if (i) content += ' ';
        content += std::to_string(value.numbers[i]);
      }
    }
    content += '\n';
  }
  return content;
}

// Both WriteSetting methods end here. Each early return leaves _values as it was, so memory never
// holds a change that was not saved.
int KelSettingRepository::Store(const std::string& key, Value value) {
  // Threads of this process share one pid and so one temporary name; this mutex keeps them apart,
  // and the file lock below serves other processes.
  std::lock_guard<std::mutex> guard(_mutex);
  if (!EnsureFolder()) return kStorageFailed;
  // Another process may have written since this one read: read again under the lock, and
  // change only this key.
  KelFileLock lock(_path.Str() + ".lock");
  if (!lock.IsHeld()) {
    Report(__LINE__,
           "settings: " + lock.GetError() + "; the change was not saved. Fix permissions in " + _folder + ".");
    return kStorageFailed;
  }
  Snapshot disk = ReadFile();
  // What cannot be read is moved aside; this process's values are the best left to write.
  Values merged = disk.state == FileUnreadable ? _values : std::move(disk.values);
  merged[key] = std::move(value);
  const bool damaged = disk.state == FileDamaged || disk.state == FileUnreadable;
  if (damaged && !PreserveDamagedOriginal(disk)) return kStorageFailed;
  std::string error;
  if (!WriteAtomically(_path.Str(), Serialize(merged), &error)) {
    Report(__LINE__,
           "settings: " + error + "; the change was not saved. Free space or fix permissions in " + _folder + ".");
    return kStorageFailed;
  }
  // Memory now also takes in what other processes had saved under other keys.
  _values = std::move(merged);
  _fileState = FileClean;
  return 0;
}

// Returns how many numbers were copied: with five stored and a count of 3, the first three are
// copied and the result is 3. A missing key gives 0.
int KelSettingRepository::ReadSetting(const char* key, int* values, int count) {
  if (!key || !*key || count < 0 || (count > 0 && !values)) return kBadArgument;
  std::lock_guard<std::mutex> lock(_mutex);
  const auto found = _values.find(key);
  if (found == _values.end()) return 0;
  if (found->second.isText) return kWrongType;
  const std::vector<int>& numbers = found->second.numbers;
  const int n = std::min(count, static_cast<int>(numbers.size()));
  std::copy(numbers.begin(), numbers.begin() + n, values);
  return n;
}

// A count of 0 stores an empty list, which ReadSetting then answers with 0, as it does a missing
// key.
int KelSettingRepository::WriteSetting(const char* key, int* values, int count, int) {
  if (!key || !*key || count < 0 || (count > 0 && !values)) return kBadArgument;
  Value value;
  value.numbers.assign(values, values + count);
  return Store(key, std::move(value));
}

// Returns 1 when found, even for an empty text; a missing key gives 0 and leaves `value`
// untouched.
int KelSettingRepository::ReadSetting(const char* key, KelString* value) {
  if (!key || !*key || !value) return kBadArgument;
  std::lock_guard<std::mutex> lock(_mutex);
  const auto found = _values.find(key);
  if (found == _values.end()) return 0;
  if (!found->second.isText) return kWrongType;
  const std::string& text = found->second.text;
  *value = KelString(text.data(), static_cast<int>(text.size()));
  return 1;
}

int KelSettingRepository::WriteSetting(const char* key, KelString* value, int) {
  if (!key || !*key || !value) return kBadArgument;
  Value stored;
  stored.isText = true;
  // The explicit length keeps zero bytes inside the text; Escape writes them as %00.
  stored.text.assign(value->CastToCharPtr(), static_cast<std::size_t>(value->GetLength()));
  return Store(key, std::move(stored));
}
