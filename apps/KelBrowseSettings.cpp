/*
 * Stores a list of paths as one text setting and reads it back: a header line, then one escaped
 * path a line. Both ways go through a repository found by name, under a key built in the
 * constructor, so lists of different kinds for one directory lie side by side. Loading meets
 * trouble with an empty or shortened list and a notice, so that the caller can go on with a fresh
 * tree. Load clears the notice first, while Save only sets it on failure, so an older notice
 * survives a good save.
 */
#include "KelBrowseSettings.h"

#include <algorithm>

#include "KelBrowseName.h"
#include "KelErrorReport.h"
#include "KelSettingRepository.h"

namespace {

// The value: this header line, then one path a line with '%' and line breaks written as %25
// and %0A (names may hold both).
const char kHeader[] = "expanded 1\n";
const char kNoFolder[] =
    "No settings folder (set HOME, XDG_CONFIG_HOME or ARBORIX_SETTINGS_DIR): the tree is not remembered";

// '%' itself is escaped so that decoding is unambiguous: a name that really holds "%0A" is written
// as "%250A" and comes back as those three characters.
std::string EncodePath(const std::string& path) {
  std::string out;
  for (const char c : path) {
    if (c == '%')
      out += "%25";
    else if (c == '\n')
      out += "%0A";
    else
      out += c;
  }
  return out;
}

// Accepts only the two codes EncodePath writes, so "%0a" fails. An empty line fails too, hence the
// root has to be saved as ".". After a failure `path` may hold half a path and must not be used.
bool DecodePath(const std::string& text, std::string& path) {
  path.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      path += text[i];
      continue;
    }
    // With '%' as the last character, i + 1 equals the size, which substr allows: the code comes
    // out empty and is refused.
    const std::string code = text.substr(i + 1, 2);
    if (code == "25")
      path += '%';
    else if (code == "0A")
      path += '\n';
    else
      return false;
    i += 2;
  }
  return !path.empty();
}

}  // namespace

KelBrowseSettings::KelBrowseSettings(const char* repositoryName, const std::string& directory, const char* kind)
    : _repository(KelSettingRepository::GetRepository(repositoryName)), _key(std::string(kind) + " " + directory) {}

std::vector<std::string> KelBrowseSettings::Load() {
  std::vector<std::string> paths;
  _notice.clear();
  if (!_repository || _repository->GetFilePath().IsEmpty()) {
    _notice = kNoFolder;
    return paths;
  }
  const std::string file = KelBrowseName::Escape(_repository->GetFilePath().Str());
  const KelSettingRepository::FileState state = _repository->GetFileState();
  if (state == KelSettingRepository::FileMissing) {
    _notice = "No saved trees yet: starting a fresh tree (kept in " + file + ")";
    return paths;
  }
  if (state == KelSettingRepository::FileUnreadable) {
    _notice = "Saved trees unreadable in " + file + ": starting a fresh tree";
    return paths;
  }
  // A damaged file still holds its readable settings; the repository drops only its bad lines.
  const bool damaged = state == KelSettingRepository::FileDamaged;
  if (damaged)
    _notice = "Unreadable lines in " + file + " are dropped (the original is kept as " + file +
              ".corrupt); the other saved trees are kept";
  KelString value;
  const int read = _repository->ReadSetting(_key.c_str(), &value);
  if (read == KelSettingRepository::kWrongType) {
    _notice = "The saved tree for this folder is no list of folders: starting a fresh tree";
    return paths;
  }
  // Any other result gives an empty list without a notice of its own; the one for a damaged file
  // stays.
  if (read != 1) return paths;
  const std::string text(value.CastToCharPtr(), static_cast<std::size_t>(value.GetLength()));
  // sizeof counts the closing NUL, hence the - 1.
  if (text.compare(0, sizeof kHeader - 1, kHeader) != 0) {
    _notice = "The saved tree for this folder is of an unknown form: starting a fresh tree";
    return paths;
  }
  int bad = 0;
  for (std::size_t at = sizeof kHeader - 1; at < text.size();) {
    // A last line without a line break still counts: find gives npos, which min cuts to the size.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string path;
    if (DecodePath(text.substr(at, end - at), path))
      paths.push_back(std::move(path));
    else
      ++bad;
    at = end + 1;
  }
  if (bad > 0 && !damaged)
    _notice = "The saved tree for this folder had " + std::to_string(bad) +
              (bad == 1 ? " unreadable line" : " unreadable lines") + ", dropped; the other folders are opened";
  return paths;
}

bool KelBrowseSettings::Save(const std::vector<std::string>& paths) {
  if (!_repository || _repository->GetFilePath().IsEmpty()) {
    _notice = kNoFolder;
    return false;
  }
  std::string text = kHeader;
  for (const std::string& path : paths) text += EncodePath(path) + "\n";
  KelString value(text.data(), static_cast<int>(text.size()));
  bool reported = false;
  // A report raised during the write counts as a failure even when WriteSetting gives 0.
  KelReportListenerScope watch([&reported](const KelReport&) { reported = true; });
  if (_repository->WriteSetting(_key.c_str(), &value) != 0 || reported) {
    _notice = "The tree could not be saved in " + KelBrowseName::Escape(_repository->GetFilePath().Str());
    return false;
  }
  return true;
}
