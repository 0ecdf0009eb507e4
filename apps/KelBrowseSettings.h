// KelBrowseSettings: which directories of a tree were expanded, kept across runs in the
// program's settings repository. One setting per browsed directory (by its absolute path) holds
// the expanded entries' paths relative to it, the root itself as ".".
//
//   KelBrowseSettings settings("arborix-browse", "/home/me/src");
//   std::vector<std::string> expanded = settings.Load();   // settings.Notice() tells what went wrong
//   settings.Save({".", "lib", "lib/core"});
#ifndef KelBrowseSettings_H
#define KelBrowseSettings_H

#include <string>
#include <vector>

class KelSettingRepository;

class KelBrowseSettings {
 public:
  // `kind` names the list among the directory's settings: "expanded" for the open folders; the
  // browser keeps where the user was under "place".
  KelBrowseSettings(const char* repositoryName, const std::string& directory, const char* kind = "expanded");

  // The saved paths, in the order saved; empty for a fresh tree. One notice tells what went
  // wrong: no settings folder, no file yet, a file that cannot be read, bad lines dropped from the
  // file or from this folder's tree (the readable rest is kept), a value of another type.
  std::vector<std::string> Load();
  // False (with a notice) when the paths could not be stored.
  bool Save(const std::vector<std::string>& paths);
  const std::string& Notice() const { return _notice; }

 private:
  KelSettingRepository* _repository = nullptr;
  std::string _key;
  std::string _notice;
};

#endif
