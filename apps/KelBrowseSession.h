// KelBrowseSession: arborix-browse at work in a terminal. It opens the tree as it was left (the
// settings), then loops: keys move, expand, select and filter; changes on disk reach the tree
// through the watcher; long work (expanding a whole sub-tree, reading every open folder again)
// goes in slices between keys, with its progress on the status line. On quit the expanded
// folders are saved.
#ifndef KelBrowseSession_H
#define KelBrowseSession_H

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "KelBrowseEntry.h"
#include "KelBrowseOptions.h"
#include "KelBrowseScreen.h"
#include "KelBrowseSettings.h"
#include "KelBrowseTree.h"
#include "KelBrowseWatcher.h"

class KelBrowseSession {
 public:
  // `options.path`: the path to browse as given; `absolute`: its absolute form, the settings' key.
  KelBrowseSession(const KelBrowseOptions& options, const std::string& absolute);
  // Runs until the user quits; gives the exit code.
  int Run();
  // With --choose, what the user chose on leaving: full paths, one per entry; else empty.
  const std::vector<std::string>& Chosen() const { return _chosen; }

 private:
  using Clock = std::chrono::steady_clock;

  void HandleKey(int key, bool function);
  void HandleFilterKey(int key, bool function);
  void Move(int rows);
  void MoveTo(int visibleIndex);
  void Right();
  void Left();
  // Enter, Right and l: a folder opens (or the cursor goes inside), a file goes to the pager.
  void Open(bool fromEnter);
  // Hands the entry under the cursor to the program a setting names (the pager, the editor).
  void RunOn(const std::string& setting, const char* what);
  void OpenWithDesktop();
  void CopyPath();
  void Choose();
  // The entry under the cursor, or null.
  KelBrowseEntry* CurrentEntry() const;
  // The entry's path from the root of the file system.
  std::string FullPath(const KelBrowseEntry& entry) const;
  void NextMatch(int step);
  void StartRefreshAll(const std::string& why);
  void DoWork();
  void ApplyWatcher();
  void Changed();
  void Draw();
  void Say(const std::string& message);
  std::vector<int> Visible() const;
  int CurrentRow() const;
  bool Matches(const KelBrowseEntry* entry) const;
  std::string Status() const;

  std::string _absolute;
  bool _choose;
  std::vector<std::string> _chosen;
  KelBrowseEntry_var _root;
  KelBrowseSettings _settings;
  std::unique_ptr<KelBrowseTree> _tree;
  std::unique_ptr<KelBrowseScreen> _screen;
  KelBrowseWatcher _watcher;
  std::vector<int> _visible;
  std::string _filter;
  bool _typing = false;
  bool _help = false;
  bool _quit = false;
  int _top = 0;
  std::string _message;
  Clock::time_point _messageUntil;
  std::deque<KelBaseUnknown_var> _expandQueue;
  long _expandedCount = 0;
  std::vector<KelBrowseEntry_var> _refreshQueue;
  std::size_t _refreshTotal = 0;
};

#endif
