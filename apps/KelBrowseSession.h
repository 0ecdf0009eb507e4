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

#include "KelBrowseDocumentWatch.h"
#include "KelBrowseEntry.h"
#include "KelBrowseMatch.h"
#include "KelBrowseOptions.h"
#include "KelBrowseScreen.h"
#include "KelBrowseSearch.h"
#include "KelBrowseSettings.h"
#include "KelBrowseTree.h"
#include "KelBrowseWatcher.h"

class KelBrowseSession {
 public:
  // `options.path`: the path to browse as given; `absolute`: its absolute form, the settings' key.
  KelBrowseSession(const KelBrowseOptions& options, const std::string& absolute);
  // Shows this JSON document (read well once) instead of a folder, and follows its file.
  void Follow(std::unique_ptr<KelBrowseDocumentWatch> document);
  // Runs until the user quits; gives the exit code.
  int Run();
  // With --choose, what the user chose on leaving: full paths, one per entry; else empty.
  const std::vector<std::string>& Chosen() const { return _chosen; }

 private:
  using Clock = std::chrono::steady_clock;

  void HandleKey(int key, bool function);
  void HandleFilterKey(int key, bool function);
  // The go-to prompt (':'): a path, Tab completes its last name, Enter goes there.
  void HandleGoToKey(int key, bool function);
  void GoTo(const std::string& typed);
  void HandleMouse();
  // Ctrl-Z: gives the shell the terminal until the program is continued.
  void Suspend();
  // The tree again from another root (`absolute` also names its saved tree) or with hidden
  // entries shown or not. `keep`: the folders that were open stay open where they still are,
  // the cursor and the marks stay on their entries, `prefix` being the old root's path below the
  // new one ("" for the same folder); else the new root opens as it was saved.
  void Reroot(const std::string& shown, const std::string& absolute, bool showHidden, bool keep,
              const std::string& prefix);
  void GoUp();
  // Where the user was in this tree: "c" and the cursor's path, "m" and each mark's, "f" and the
  // filter; and back.
  std::vector<std::string> Place() const;
  void RestorePlace(const std::vector<std::string>& lines);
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
  // Moves to the next match `step` away; `quiet`: no notice when there is none.
  void NextMatch(int step, bool quiet = false);
  // While typing the filter: onto the nearest match, unless the cursor is on one.
  void KeepOnAMatch();
  // `/`: a new filter, and the search below the root on disk that finds what it matches.
  void StartFilter();
  void SetFilter(const std::string& text);
  // Ends the filter and its search. `there`: the cursor stays where it is, with the folders
  // above it open; else it goes back where it was, and every folder the search opened closes.
  void EndFilter(bool there);
  // A slice of the search: reads on, matches what it read, opens the folders above the matches.
  void Search(Clock::time_point until);
  bool Searching() const;
  std::string SearchStatus() const;
  void StartRefreshAll(const std::string& why);
  void DoWork();
  void ApplyWatcher();
  // A document whose file changed is read again: the tree follows, or the parser's message shows.
  void ApplyDocument();
  // For what only folders on disk have: false, with a notice naming `what`, in a document.
  bool OnDisk(const char* what);
  void Changed();
  void Draw();
  void Say(const std::string& message);
  // The rows shown (all, or the matches with the folders above them); sets _anyMatch.
  std::vector<int> Visible();
  int CurrentRow() const;
  bool Matches(const KelBrowseEntry* entry) const;
  KelBrowseScreen::Status Status() const;

  std::string _absolute;
  int _levels;  // -L: how deep the first screen opens; negative: as saved
  bool _choose;
  bool _showHidden;
  std::vector<std::string> _chosen;
  KelBrowseEntry_var _root;
  KelBrowseSettings _settings;
  KelBrowseSettings _place;  // the cursor's entry, the marks and the filter, as tagged lines
  std::unique_ptr<KelBrowseTree> _tree;
  std::unique_ptr<KelBrowseScreen> _screen;
  KelBrowseWatcher _watcher;
  std::unique_ptr<KelBrowseDocumentWatch> _document;  // set when the tree is a JSON document
  std::vector<int> _visible;
  std::string _filter;
  KelBrowseMatch _match;
  bool _anyMatch = false;  // whether a shown entry matches the filter
  std::unique_ptr<KelBrowseSearch> _search;
  bool _searchStopped = false;
  long _searchChecked = 0;  // the entries read by the search that were matched against the filter
  long _searchFound = 0;
  long _searchRevealed = 0;
  std::deque<std::string> _revealQueue;           // matches whose folders are to be opened
  std::vector<KelBaseUnknown_var> _searchOpened;  // the folders the search opened
  KelBaseUnknown_var _beforeFilter;               // the cursor's node when the filter began
  bool _typing = false;
  bool _details = false;  // `i`: the columns before the names
  bool _goingTo = false;
  std::string _goTo;
  std::string _goToChoices;  // what Tab found, shown after the prompt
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
