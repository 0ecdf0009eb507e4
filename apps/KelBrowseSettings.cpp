#include "KelBrowseSettings.h"

#include <sys/stat.h>

#include "KelBrowseName.h"
#include "KelErrorReport.h"
#include "KelSettingRepository.h"

namespace {

// The value: this header line, then one path a line with '%' and line breaks written as %25
// and %0A (names may hold both).
const char kHeader[] = "expanded 1\n";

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

bool DecodePath(const std::string& text, std::string& path) {
  path.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      path += text[i];
      continue;
    }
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

KelBrowseSettings::KelBrowseSettings(const char* repositoryName, const std::string& directory)
    : _key("expanded " + directory) {
  // The repository reads its file when first asked for and reports damage then.
  KelReportListenerScope watch([this](const KelReport& report) {
    if (report.kind == KelReport::Abend) _damaged = true;
  });
  _repository = KelSettingRepository::GetRepository(repositoryName);
  struct stat status;
  _missing = _repository && !_damaged && stat(_repository->GetFilePath().ConvertToChar(), &status) != 0;
}

std::vector<std::string> KelBrowseSettings::Load() {
  std::vector<std::string> paths;
  _notice.clear();
  if (!_repository) {
    _notice = "No settings folder: the tree is not remembered";
    return paths;
  }
  const std::string file = KelBrowseName::Escape(_repository->GetFilePath().Str());
  if (_damaged) {
    _notice = "Saved trees unreadable in " + file + ": starting a fresh tree";
    return paths;
  }
  if (_missing) {
    _notice = "No saved trees yet: starting a fresh tree (kept in " + file + ")";
    return paths;
  }
  KelString value;
  if (_repository->ReadSetting(_key.c_str(), &value) != 1) return paths;
  const std::string text(value.CastToCharPtr(), static_cast<std::size_t>(value.GetLength()));
  bool good = text.compare(0, sizeof kHeader - 1, kHeader) == 0;
  for (std::size_t at = sizeof kHeader - 1; good && at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string path;
    good = DecodePath(text.substr(at, end - at), path);
    if (good) paths.push_back(std::move(path));
    at = end + 1;
  }
  if (!good) {
    paths.clear();
    _notice = "Saved tree for this folder unreadable: starting a fresh tree";
  }
  return paths;
}

bool KelBrowseSettings::Save(const std::vector<std::string>& paths) {
  if (!_repository) return false;
  std::string text = kHeader;
  for (const std::string& path : paths) text += EncodePath(path) + "\n";
  KelString value(text.data(), static_cast<int>(text.size()));
  bool reported = false;
  KelReportListenerScope watch([&reported](const KelReport&) { reported = true; });
  if (_repository->WriteSetting(_key.c_str(), &value) != 0 || reported) {
    _notice = "The tree could not be saved in " + KelBrowseName::Escape(_repository->GetFilePath().Str());
    return false;
  }
  return true;
}
