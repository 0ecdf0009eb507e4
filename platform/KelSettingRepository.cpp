#include "KelSettingRepository.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include "KelErrorReport.h"

namespace {

const char kSource[] = "platform/KelSettingRepository";
const char kHeader[] = "# Arborix settings: one \"<i|s> <key> <value>\" per line, bytes escaped as %XX\n";
constexpr std::size_t kMaxNameLength = 200;

void Report(const std::string& text) { KelSysLogAbend(text.c_str(), kSource, __LINE__); }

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

bool ParseNumbers(const std::string& text, std::vector<int>* numbers) {
  numbers->clear();
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string token = text.substr(at, end - at);
    if (token.empty()) return false;
    char* stop = nullptr;
    errno = 0;
    const long number = std::strtol(token.c_str(), &stop, 10);
    if (errno || *stop || number < INT_MIN || number > INT_MAX) return false;
    numbers->push_back(static_cast<int>(number));
    at = end + 1;
  }
  return text.empty() || text.back() != ' ';
}

// Writes `bytes` to a temporary file beside `path`, flushed to disk, then renames it over `path`.
bool WriteAtomically(const std::string& path, const std::string& bytes, std::string* error) {
  const std::string temporary = path + ".tmp" + std::to_string(static_cast<long>(::getpid()));
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = "cannot create " + temporary + ": " + std::strerror(errno);
    return false;
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const bool complete = written == bytes.size() && ::fsync(fd) == 0;
  const int savedErrno = errno;
  const bool closed = ::close(fd) == 0;
  if (!complete || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    *error = "cannot write " + path + ": " + std::strerror(complete && closed ? errno : savedErrno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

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
  std::lock_guard<std::mutex> lock(*registryMutex);
  std::unique_ptr<KelSettingRepository>& slot = (*registry)[name];
  if (!slot) slot.reset(new KelSettingRepository(SettingsFolder(), name));
  return slot.get();
}

KelSettingRepository::KelSettingRepository(const std::string& folder, const std::string& name)
    : _folder(folder), _path(folder.empty() ? std::string() : folder + "/" + name + ".settings") {
  Load();
}

int KelSettingRepository::Reload() {
  std::lock_guard<std::mutex> lock(_mutex);
  return Load();
}

int KelSettingRepository::Load() {
  _values.clear();
  _damaged = false;
  _unreadable = false;
  _original.clear();
  if (_path.IsEmpty()) return 0;
  const std::string& path = _path.Str();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    if (errno == ENOENT || errno == ENOTDIR) return 0;
    const std::string why = std::strerror(errno);
    _damaged = _unreadable = true;
    Report("settings file " + path + " cannot be read (" + why + "); its settings are not available. " +
           "Fix its permissions, or it will be moved to " + path + ".corrupt at the next change.");
    return kStorageFailed;
  }
  std::string content;
  char buffer[8192];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, n);
  const bool failed = std::ferror(file) != 0;
  const int readErrno = errno;
  std::fclose(file);
  if (failed) {
    _damaged = _unreadable = true;
    Report("settings file " + path + " cannot be read (" + std::strerror(readErrno) + "); its settings " +
           "are not available. Fix or remove it, or it will be moved to " + path + ".corrupt at the next change.");
    return kStorageFailed;
  }

  int firstBadLine = 0;
  int badLines = 0;
  int lineNumber = 0;
  for (std::size_t at = 0; at < content.size();) {
    const std::size_t end = std::min(content.find('\n', at), content.size());
    const std::string line = content.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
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
      _values[key] = std::move(value);
    } else if (badLines++ == 0) {
      firstBadLine = lineNumber;
    }
  }
  if (badLines) {
    _damaged = true;
    _original = std::move(content);
    Report("settings file " + path + ": line " + std::to_string(firstBadLine) + " cannot be read" +
           (badLines > 1 ? " (" + std::to_string(badLines) + " bad lines in all)" : std::string()) +
           "; the readable settings are kept. At the next change the file is rewritten without the bad " +
           "lines and the original is kept as " + path + ".corrupt; restore lost values from that copy.");
  }
  return 0;
}

bool KelSettingRepository::PreserveDamagedOriginal() {
  const std::string& path = _path.Str();
  const std::string copy = path + ".corrupt";
  std::string error;
  if (_unreadable) {
    if (std::rename(path.c_str(), copy.c_str()) != 0 && errno != ENOENT) {
      Report("settings file " + path + " cannot be moved aside to " + copy + " (" + std::strerror(errno) +
             "); the change was not saved. Fix or remove the file.");
      return false;
    }
  } else if (!WriteAtomically(copy, _original, &error)) {
    Report("settings: the damaged original cannot be kept (" + error + "); the change was not saved so " +
           "that nothing is lost. Free space or fix permissions in " + _folder + ".");
    return false;
  }
  _damaged = _unreadable = false;
  _original.clear();
  return true;
}

bool KelSettingRepository::Persist() {
  if (_folder.empty()) {
    Report("settings: no settings folder; set ARBORIX_SETTINGS_DIR, XDG_CONFIG_HOME or HOME. "
           "The change was not saved.");
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(_folder, ec);
  if (ec) {
    Report("settings folder " + _folder + " cannot be created (" + ec.message() +
           "); the change was not saved. Fix the path or its permissions.");
    return false;
  }
  if (_damaged && !PreserveDamagedOriginal()) return false;
  std::string content(kHeader);
  for (const auto& [key, value] : _values) {
    content += value.isText ? "s " : "i ";
    content += Escape(key);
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
  std::string error;
  if (!WriteAtomically(_path.Str(), content, &error)) {
    Report("settings: " + error + "; the change was not saved. Free space or fix permissions in " + _folder + ".");
    return false;
  }
  return true;
}

int KelSettingRepository::Store(const std::string& key, Value value) {
  std::lock_guard<std::mutex> lock(_mutex);
  const auto found = _values.find(key);
  const bool existed = found != _values.end();
  Value previous;
  if (existed) previous = std::exchange(found->second, std::move(value));
  else _values.emplace(key, std::move(value));
  if (Persist()) return 0;
  if (existed) _values[key] = std::move(previous);
  else _values.erase(key);
  return kStorageFailed;
}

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

int KelSettingRepository::WriteSetting(const char* key, int* values, int count, int) {
  if (!key || !*key || count < 0 || (count > 0 && !values)) return kBadArgument;
  Value value;
  value.numbers.assign(values, values + count);
  return Store(key, std::move(value));
}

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
  stored.text.assign(value->CastToCharPtr(), static_cast<std::size_t>(value->GetLength()));
  return Store(key, std::move(stored));
}
