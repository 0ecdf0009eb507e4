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
#include "KelBrowseScreen.h"
#include "KelBrowseSettings.h"
#include "KelBrowseTree.h"
#include "KelBrowseWatcher.h"

class KelBrowseSession {
 public:
  // `directory`: the path to browse as given; `absolute`: its absolute form, the settings' key.
  KelBrowseSession(const std::string& directory, const std::string& absolute, bool showHidden);
  // Runs until the user quits; gives the exit code.
  int Run();

 private:
  using Clock = std::chrono::steady_clock;

  void HandleKey(int key, bool function);
  void HandleFilterKey(int key, bool function);
  void Move(int rows);
  void MoveTo(int visibleIndex);
  void Right();
  void Left();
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
