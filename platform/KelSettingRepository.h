// KelSettingRepository: persistent settings, one repository per name and process, stored as the
// text file "<name>.settings" in the settings folder: $ARBORIX_SETTINGS_DIR when set, else
// $XDG_CONFIG_HOME/arborix, else $HOME/.config/arborix. Every write reaches the file at once and
// atomically (a temporary file in the same folder, then a rename), so a crash leaves either the
// old or the new file; temporaries that killed writers left behind are removed when the
// repository is opened. A damaged file is reported; its readable settings are kept, and before
// the first rewrite the original is saved as "<name>.settings.corrupt". Anything but a regular
// file of at most 64 MB is reported and left alone: the repository starts empty, and a write
// moves it aside to "<name>.settings.corrupt".
//
// Processes share a repository: a write takes a lock ("<name>.settings.lock"), reads the file
// again, applies its one change and writes, so the key it changes wins and every other key on
// disk is kept.
//
//   KelSettingRepository* repo = KelSettingRepository::GetRepository("navigation");
//   int width[1] = {320};
//   repo->WriteSetting("panel.width", width, 1);
#ifndef KelSettingRepository_H
#define KelSettingRepository_H

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "KelString.h"
#include "KelUnicodeString.h"

class KelSettingRepository {
 public:
  // Failures of a write: a bad name or value, a value of another type, a storage that failed.
  enum Result { kBadArgument = -1, kWrongType = -2, kStorageFailed = -3 };

  // The process-wide repository `name`, created on first use and kept until exit. Null when the
  // name is not a plain file name (null, empty, ".", containing '/', ".." or control characters,
  // or longer than 200 bytes). `flags`, `accessType` and `controller` are accepted for callers
  // and do not change behaviour: every repository is readable and writable.
  static KelSettingRepository* GetRepository(const char* name, int flags = 0, int accessType = 1,
                                             void* controller = nullptr);

  // Reads up to `count` numbers; gives how many were read, 0 (values untouched) when the key is
  // absent, kWrongType when it holds text, kBadArgument for a null or empty key.
  int ReadSetting(const char* key, int* values, int count);
  // Stores `count` numbers; 0 on success, negative on failure (nothing is then changed, in memory
  // or on disk). A successful write also brings in what other processes wrote meanwhile.
  // `flags` is accepted for callers; writes are always persisted at once.
  int WriteSetting(const char* key, int* values, int count, int flags = 0);
  // Reads text; gives 1 when read, 0 (value untouched) when absent, negative on failure.
  int ReadSetting(const char* key, KelString* value);
  int WriteSetting(const char* key, KelString* value, int flags = 0);

  // Reads the file again, dropping what is held in memory; picks up other processes' writes.
  // 0 on success, kStorageFailed when the file exists but cannot be read.
  int Reload();
  const KelUnicodeString& GetFilePath() const { return _path; }
  // What the last reading of the file found: no file (or no settings folder), a clean file, a
  // damaged one whose readable settings are kept, or one that could not be read at all.
  enum FileState { FileMissing, FileClean, FileDamaged, FileUnreadable };
  FileState GetFileState() const { return _fileState; }

  KelSettingRepository(const KelSettingRepository&) = delete;
  KelSettingRepository& operator=(const KelSettingRepository&) = delete;

 private:
  struct Value {
    bool isText = false;
    std::vector<int> numbers;
    std::string text;
  };
  using Values = std::map<std::string, Value>;

  // What one reading of the file found.
  struct Snapshot {
    FileState state = FileMissing;
    Values values;         // the readable settings
    std::string original;  // Damaged: the file's bytes, saved before it is rewritten
    int firstBadLine = 0;  // Damaged: where, and how many lines could not be read
    int badLines = 0;
    std::string problem;  // Unreadable: why, as it ends the sentence "settings file <path> ..."
  };

  KelSettingRepository(const std::string& folder, const std::string& name);
  Snapshot ReadFile() const;
  int Load();
  int Store(const std::string& key, Value value);
  bool EnsureFolder();
  static std::string Serialize(const Values& values);
  bool PreserveDamagedOriginal(const Snapshot& disk);
  void RemoveDeadWritersTemporaries();

  std::mutex _mutex;
  std::string _folder;  // empty when no folder could be determined
  std::string _name;
  KelUnicodeString _path;
  Values _values;
  FileState _fileState = FileMissing;
};

#endif
