/*
 * Runs an interactive browser of a directory tree in the terminal, from opening the screen to
 * saving its state at the end. Run goes round one loop: draw, wait for a key, a disk change or a
 * timeout, handle the waiting keys, apply the disk changes, then do a slice of queued work, so
 * that long jobs leave room for the keyboard. The rows live in _tree, and _visible lists the
 * indices of those the filter lets through; cursor moves and drawing go through that list. Code
 * that adds or removes rows must call Changed afterwards, or _visible points at the wrong ones.
 */
#include "KelBrowseSession.h"

#include <curses.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "KelBrowseCommand.h"
#include "KelBrowseCompletion.h"
#include "KelBrowseDetails.h"
#include "KelBrowseName.h"
#include "KelBrowsePrinter.h"
#include "KelTextViewGraphContainer.h"
#include "KelTextViewGraphNode.h"

namespace {

// The deadline one DoWork pass gives to searching and expanding; a larger value makes keys wait
// longer while such work runs.
constexpr auto kSlice = std::chrono::milliseconds(30);
// Matches past this many are counted but their folders are not opened: the text needs narrowing.
constexpr long kRevealLimit = 1000;
// Matches revealed in one pass. The rest stay in _revealQueue, which keeps Searching true, so the
// loop comes back for them without waiting.
constexpr std::size_t kRevealSlice = 64;
constexpr auto kMessageTime = std::chrono::seconds(4);
// A terminal sends Ctrl with a letter as the letter's place in the alphabet: B is 2, Z is 26
// (0x1A).
constexpr int kControlB = 0x02;
constexpr int kControlC = 0x03;
constexpr int kControlD = 0x04;
constexpr int kControlF = 0x06;
constexpr int kControlU = 0x15;
constexpr int kControlZ = 0x1A;
constexpr int kTab = 0x09;
constexpr int kControlR = 0x12;
constexpr int kEscape = 0x1B;

// The text is built once, on the first call. It is separate from HandleKey, so a change of keys
// there has to be made here too.
const std::vector<std::string>& HelpLines() {
  static const std::vector<std::string> lines = {
      "arborix-browse keys",
      "",
      "  Up/Down, k/j       move",
      "  Enter, l           a folder: expand, or go inside; a file: show it in $PAGER (less)",
      "  Right              expand, or go to the first entry inside",
      "  Left, h            collapse, or go to the folder above",
      "  e                  edit the file in $VISUAL or $EDITOR (vi)",
      "  o                  open with the desktop's opener (xdg-open)",
      "  y                  copy the full path to the clipboard (through the terminal)",
      "  Space              mark the entry (again: unmark) and go down",
      "  *                  expand everything below",
      "  Home/End, g/G      first / last entry",
      "  PgUp/PgDn, ^B/^F   a page up / down",
      "  ^U/^D              half a page up / down",
      "  H / M / L          the top / middle / bottom of the screen",
      "  -, Backspace       the folder above becomes the root (what is open stays open)",
      "  :                  go to a path (Tab completes its last name)",
      "  .                  show / hide hidden entries",
      "  i                  show / hide the permissions, size and time of change",
      "  mouse              a click opens a folder, a second click shows a file; the wheel scrolls",
      "  Ctrl-Z             give the shell the terminal (fg comes back)",
      "  /                  search the whole tree as you type: matches show with the folders above",
      "                     them opened; Up/Down go from match to match; Enter keeps the filter,",
      "                     Enter again goes to the match; Esc or Ctrl-C cancels",
      "  n / N              next / previous match",
      "  F5, Ctrl-R         read every open folder again",
      "  ?                  this help",
      "  q                  quit (the open folders are remembered)",
      "  with --choose:     Enter prints the marked entries, else the one under the cursor, and quits",
      "",
      "Press any key to go back.",
  };
  return lines;
}

// Set by a request to end (the terminal closed, kill, Ctrl-C from outside): the session ends as
// on q, saving the tree and giving the terminal back.
volatile sig_atomic_t endRequested = 0;

// Little is allowed inside a signal handler, so it sets a flag and leaves the saving to Run, which
// checks the flag around each key and each wait.
void RequestEnd(int) { endRequested = 1; }

// A signal caught here also interrupts poll in Run, so the loop sees the flag without sitting out
// its timeout.
void CatchEndRequests() {
  struct sigaction action = {};
  action.sa_handler = &RequestEnd;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGHUP, SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
}

// A key typed into a prompt's text: Backspace drops the last character, whole; a printable one
// is added. Gives whether the key was one of those.
bool Edit(std::string& text, int key, bool function) {
  // Backspace comes either as a curses function key or as a plain DEL or BS byte, depending on the
  // terminal.
  if ((function && key == KEY_BACKSPACE) || (!function && (key == 0x7F || key == 0x08))) {
    // UTF-8 continuation bytes look like 10xxxxxx, so the walk goes back to the character's first
    // byte. For "é" (C3 A9) it starts at A9, steps to C3, and both bytes go. Empty text gives 0
    // and stays empty.
    std::size_t end = text.empty() ? 0 : text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return true;
  }
  // Other function keys and control codes are no text; false tells the caller so.
  if (function || key < 0x20) return false;
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  // Each key is converted on its own from a fresh state. A character the locale cannot encode
  // gives -1: nothing is added, yet the key still counts as typed.
  const std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(key), &state);
  if (length != static_cast<std::size_t>(-1)) text.append(bytes, length);
  return true;
}

}  // namespace

// The root entry gets the path from the options, while _absolute is what FullPath joins names to.
// Both stores are opened for the absolute path; the one marked "place" holds the cursor, marks and
// filter, the other the expanded folders.
KelBrowseSession::KelBrowseSession(const KelBrowseOptions& options, const std::string& absolute)
    : _absolute(absolute),
      _levels(options.depth),
      _choose(options.choose),
      _showHidden(options.all),
      _root(KelBrowseEntry::NewRoot(options.path, options.all)),
      _settings("arborix-browse", absolute),
      _place("arborix-browse", absolute, "place") {}

// The order at both ends matters: state is loaded before the screen opens, and at the end it is
// collected from the tree, the tree and screen are dropped, and then it is written. The result is
// 0 even when saving fails; that is reported on stderr.
int KelBrowseSession::Run() {
  const std::vector<std::string> saved = _settings.Load();
  const std::string notice = _settings.Notice();
  // Caught before the screen is opened, so that a request to end during the first reading still
  // goes through the closing steps below.
  CatchEndRequests();
  _screen = std::make_unique<KelBrowseScreen>();
  Say("Opening " + _root->DisplayName() + "...");
  // There is no tree yet, and Draw then shows the message alone. Reading the root may take a
  // while, so the user sees this first.
  Draw();
  // A depth in the options wins over the saved folders: the tree opens that many levels and
  // Restore is not called.
  if (_levels > 0) {
    _tree = std::make_unique<KelBrowseTree>(_root, _levels);
  } else {
    _tree = std::make_unique<KelBrowseTree>(_root);
    _tree->Restore(saved);
  }
  Changed();
  RestorePlace(_place.Load());
  Say(notice.empty() ? "Press ? for the keys" : notice);
  while (!_quit && !endRequested) {
    Draw();
    // Queued work makes the timeout 0, so poll just looks for keys and the next slice follows at
    // once.
    const bool working = !_expandQueue.empty() || !_refreshQueue.empty() || Searching();
    const Clock::time_point now = Clock::now();
    int timeout = working ? 0 : _watcher.TimeoutMs(now);
    // The wait must end when the message is due to go, or it would stay until the next key. With
    // no other timeout (-1) and 1500 ms left the wait is 1500; with a watcher timeout of 400 it is
    // 400; a message past its time gives 0.
    if (!_message.empty()) {
      const int messageLeft =
          static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(_messageUntil - now).count());
      timeout = timeout < 0 ? std::max(messageLeft, 0) : std::min(timeout, std::max(messageLeft, 0));
    }
    // Descriptor 0 is standard input. The second slot is passed to poll only when the watcher has
    // a descriptor.
    pollfd waits[2] = {{0, POLLIN, 0}, {_watcher.Descriptor(), POLLIN, 0}};
    poll(waits, _watcher.Descriptor() >= 0 ? 2 : 1, timeout);
    // The terminal went away (closed window, lost connection): end as on q.
    if (waits[0].revents & (POLLHUP | POLLERR | POLLNVAL)) break;
    bool function = false;
    // Takes the keys that already wait before the next draw, so a held-down arrow key does not
    // cost one redraw per step.
    for (int key; !_quit && !endRequested && (key = _screen->NextKey(function)) != -1;) HandleKey(key, function);
    if (_quit || endRequested) break;
    ApplyWatcher();
    DoWork();
    if (!_message.empty() && Clock::now() >= _messageUntil) _message.clear();
  }
  // Read while the tree still exists; the saving happens after it is gone.
  const std::vector<std::string> expanded = _tree->ExpandedPaths();
  const std::vector<std::string> place = Place();
  // Work left undone holds nodes of the tree: it goes before the tree does.
  _expandQueue.clear();
  _refreshQueue.clear();
  _watcher.WatchOnly({});
  _tree.reset();
  // The screen goes before the saving, so that an error line is not written into the middle of it.
  _screen.reset();
  if (!_settings.Save(expanded) || !_place.Save(place)) {
    std::fprintf(stderr, "arborix-browse: %s\n", _settings.Notice().c_str());
  }
  return 0;
}

// Replaces the message shown before and starts its time again. Nothing appears until the next
// Draw, so callers about to do something slow call Draw themselves.
void KelBrowseSession::Say(const std::string& message) {
  _message = message;
  _messageUntil = Clock::now() + kMessageTime;
}

bool KelBrowseSession::Matches(const KelBrowseEntry* entry) const {
  // The root is always shown; its name is a path, whose folders the filter is not about.
  return entry && entry->Father() && _match.In(entry->RawName());
}

// Gives the indices into the tree's rows that are to be shown, in tree order, and sets _anyMatch
// on the way, which Draw uses to tell the user that nothing matched.
std::vector<int> KelBrowseSession::Visible() {
  const std::vector<KelBrowseTree::Row>& rows = _tree->Rows();
  std::vector<int> visible;
  _anyMatch = false;
  if (!_match.Empty()) {
    // A match is shown with the folders above it, so that it keeps its place in the tree.
    std::vector<char> shown(rows.size(), 0);
    std::vector<int> chain;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // chain holds the row indices from the root down to row i. Cutting it to the row's level
      // drops the branches already left: with levels 0, 1, 2, 1 the chain {0, 1, 2} is cut to {0}
      // at row 3 and becomes {0, 3}. A match there shows rows 0 and 3, while 1 and 2 stay out. The
      // min keeps resize from growing the chain.
      chain.resize(static_cast<std::size_t>(std::min<int>(rows[i].level, static_cast<int>(chain.size()))));
      chain.push_back(static_cast<int>(i));
      if (!Matches(rows[i].entry)) continue;
      _anyMatch = true;
      for (const int at : chain) shown[static_cast<std::size_t>(at)] = 1;
    }
    for (std::size_t i = 0; i < rows.size() && _anyMatch; ++i)
      if (shown[i]) visible.push_back(static_cast<int>(i));
  }
  // No filter, or nothing matches it: the whole tree stays in sight.
  if (!_anyMatch) {
    visible.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) visible[i] = static_cast<int>(i);
  }
  return visible;
}

// A position in _visible, not a row of the tree. It is 0 when the cursor's row is filtered out and
// also when nothing is visible, so check for an empty list before indexing with it.
int KelBrowseSession::CurrentRow() const {
  const int row = _tree->RowOf(_tree->Current());
  const auto at = std::find(_visible.begin(), _visible.end(), row);
  return at == _visible.end() ? 0 : static_cast<int>(at - _visible.begin());
}

// Needed after each change of the tree's rows: it computes _visible anew and gives the watcher the
// folders now expanded. The message comes only when the watcher becomes degraded, not again on
// later calls while it stays so.
void KelBrowseSession::Changed() {
  _visible = Visible();
  const bool wasDegraded = _watcher.Degraded();
  _watcher.WatchOnly(_tree->ExpandedDirectories());
  if (_watcher.Degraded() && !wasDegraded)
    Say("Too many folders to watch: the others are read again every 2 s (F5 reads all now)");
}

// Takes a position in _visible and clamps it, so callers may pass one before the start or past the
// end: -3 goes to the first row. With nothing visible the cursor stays.
void KelBrowseSession::MoveTo(int visibleIndex) {
  if (_visible.empty()) return;
  const int at = std::clamp(visibleIndex, 0, static_cast<int>(_visible.size()) - 1);
  _tree->SetCurrent(_tree->Rows()[static_cast<std::size_t>(_visible[static_cast<std::size_t>(at)])].node);
}

void KelBrowseSession::Move(int rows) { MoveTo(CurrentRow() + rows); }

void KelBrowseSession::Right() {
  const int row = _tree->RowOf(_tree->Current());
  if (row < 0) return;
  const std::vector<KelBrowseTree::Row>& rows = _tree->Rows();
  // A copy, because Toggle below changes the rows that the reference looks into, and the entry is
  // still needed after it.
  const KelBrowseTree::Row current = rows[static_cast<std::size_t>(row)];
  if (current.expanded) {
    // Onto the first entry inside, when there is one.
    const std::size_t next = static_cast<std::size_t>(row) + 1;
    // A folder's contents follow it directly, one level deeper. A next row that is not deeper
    // means the open folder is empty, and the cursor stays.
    if (next < rows.size() && rows[next].level > current.level) _tree->SetCurrent(rows[next].node);
  } else if (current.entry && current.entry->IsDirectory()) {
    // Toggle reads the folder before it returns, so the message is drawn first. It is cleared
    // afterwards, which leaves room for a read error.
    Say("Reading " + current.entry->DisplayName() + "...");
    Draw();
    _tree->Toggle(current.node);
    _message.clear();
    Changed();
    if (current.entry && !current.entry->ReadError().empty())
      Say(current.entry->DisplayName() + ": cannot read: " + current.entry->ReadError());
  }
}

KelBrowseEntry* KelBrowseSession::CurrentEntry() const { return KelBrowseTree::EntryOf(_tree->Current()); }

// An empty relative path is the root itself. For the root "/" the first part is dropped, so "etc"
// gives "/etc" and not "//etc".
std::string KelBrowseSession::FullPath(const KelBrowseEntry& entry) const {
  const std::string relative = entry.RelativePath();
  if (relative.empty()) return _absolute;
  return (_absolute == "/" ? std::string() : _absolute) + "/" + relative;
}

// fromEnter is true for the Enter key and false for l and the mouse. Those two neither choose
// entries nor end a filter; they go straight to showing the file or opening the folder.
void KelBrowseSession::Open(bool fromEnter) {
  if (fromEnter && _choose) {
    Choose();
    return;
  }
  // Enter on a match of a kept filter goes there: the filter ends, the cursor stays.
  if (fromEnter && !_filter.empty()) {
    EndFilter(true);
    return;
  }
  const KelBrowseEntry* entry = CurrentEntry();
  if (entry && !entry->IsDirectory())
    RunOn(KelBrowseCommand::Setting({"PAGER"}, "less"), "shown");
  else
    Right();
}

// what is the word for the message, "shown" or "edited". The check and both kinds of failure, a
// setting that cannot be split and a command that fails, end in a message and leave the session
// running.
void KelBrowseSession::RunOn(const std::string& setting, const char* what) {
  const KelBrowseEntry* entry = CurrentEntry();
  if (!entry) return;
  // Only what a program can read through: a fifo would hang it, a device is no text.
  struct stat status;
  const std::string path = FullPath(*entry);
  // stat follows links, so a link to a regular file is accepted, while one that leads nowhere is
  // refused here.
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    Say(entry->DisplayName() + " cannot be " + what + ": it is no regular file");
    return;
  }
  std::vector<std::string> words;
  std::string problem;
  if (KelBrowseCommand::Words(setting, words, problem)) {
    // The full path starts with '/': never taken for an option, whatever the name.
    words.push_back(path);
    // The program needs the terminal for itself, so the screen is given up before it runs and
    // taken back before a message is said. Leave and Return have to stay paired.
    _screen->Leave();
    problem = KelBrowseCommand::Run(words, _screen->Terminal());
    _screen->Return();
  }
  if (!problem.empty()) Say(problem);
}

void KelBrowseSession::OpenWithDesktop() {
  const KelBrowseEntry* entry = CurrentEntry();
  if (!entry) return;
  if (!KelBrowseCommand::Found("xdg-open")) {
    Say("No desktop opener (xdg-open) here: Enter shows a file, e edits it");
    return;
  }
  // Leaves the screen as RunOn does. Unlike there, the entry may be of any kind, folders included,
  // since the opener decides what to do with it.
  _screen->Leave();
  const std::string problem = KelBrowseCommand::Run({"xdg-open", FullPath(*entry)}, _screen->Terminal());
  _screen->Return();
  Say(problem.empty() ? "Opened " + entry->DisplayName() : problem);
}

void KelBrowseSession::CopyPath() {
  const KelBrowseEntry* entry = CurrentEntry();
  if (!entry) return;
  const std::string path = FullPath(*entry);
  // The clipboard gets the path as it is, so that it can be used in a command; only the message
  // has it escaped, as a name may hold control characters.
  _screen->CopyToClipboard(path);
  Say("Copied " + KelBrowseName::Escape(path));
}

// Fills _chosen with full paths, which outlive the tree. The marks win over the cursor, and with
// neither the list stays empty. _quit ends the loop after this key.
void KelBrowseSession::Choose() {
  _chosen.clear();
  for (const KelBrowseEntry_var& mark : _tree->Marks()) _chosen.push_back(FullPath(*mark));
  if (_chosen.empty())
    if (const KelBrowseEntry* entry = CurrentEntry()) _chosen.push_back(FullPath(*entry));
  _quit = true;
}

void KelBrowseSession::Left() {
  const int row = _tree->RowOf(_tree->Current());
  if (row < 0) return;
  const std::vector<KelBrowseTree::Row>& rows = _tree->Rows();
  // Copied for the same reason as in Right: Toggle changes the rows.
  const KelBrowseTree::Row current = rows[static_cast<std::size_t>(row)];
  if (current.expanded) {
    _tree->Toggle(current.node);
    Changed();
    return;
  }
  // Rows stand in tree order, so the nearest row above with a smaller level is the folder that
  // holds this one. The root has none, and the cursor stays.
  for (int i = row - 1; i >= 0; --i)
    if (rows[static_cast<std::size_t>(i)].level < current.level) {
      _tree->SetCurrent(rows[static_cast<std::size_t>(i)].node);
      return;
    }
}

// Looks for the next match in the direction of step, 1 or -1, going round at the ends. Rows shown
// just because a match lies below them are passed over.
void KelBrowseSession::NextMatch(int step, bool quiet) {
  if (_filter.empty() || _visible.empty()) return;
  const int count = static_cast<int>(_visible.size());
  const int start = CurrentRow();
  for (int k = 1; k <= count; ++k) {
    // The remainder of a negative number is negative in C++, hence the added count. With 5 rows,
    // start 1, step -1 and k = 3 the sum is -2, and -2 + 5 gives row 3. At k = count it is back at
    // the start, so a lone match under the cursor is found too.
    const int at = ((start + step * k) % count + count) % count;
    if (Matches(_tree->Rows()[static_cast<std::size_t>(_visible[static_cast<std::size_t>(at)])].entry)) {
      MoveTo(at);
      return;
    }
  }
  if (!quiet) Say("No match for " + KelBrowseName::Escape(_filter));
}

// Moves the cursor only when it is not on a match already, so typing more letters of the same name
// leaves it in place.
void KelBrowseSession::KeepOnAMatch() {
  if (!Matches(CurrentEntry())) NextMatch(1, true);
}

// Ends an earlier filter first, with the cursor put back, so that the place remembered here is the
// one from before both filters.
void KelBrowseSession::StartFilter() {
  if (!_filter.empty() || _search) EndFilter(false);
  KelTextViewGraphNode* current = _tree->Current();
  _beforeFilter = current ? KelBaseUnknown_var(current->GetImpl(0)) : KelBaseUnknown_var();
  _typing = true;
  // The search starts before anything is typed, so names are already being gathered when the first
  // letter arrives.
  _search = std::make_unique<KelBrowseSearch>(_root->Path(), _showHidden);
  _searchStopped = false;
  SetFilter("");
}

// Sets the text without stopping the search: with the counts at 0, the entries read so far count
// as unchecked and Searching is true again, even if the reading is done. Folders opened for the
// earlier text stay open until EndFilter.
void KelBrowseSession::SetFilter(const std::string& text) {
  _filter = text;
  _match = KelBrowseMatch(text);
  // What the search read is matched again, from its first entry.
  _searchChecked = _searchFound = _searchRevealed = 0;
  _revealQueue.clear();
  _visible = Visible();
}

// With there true the cursor stays where it is; with false it returns to where it was before the
// filter, if that entry is still in view. In both cases the folders the search opened are closed
// again.
void KelBrowseSession::EndFilter(bool there) {
  _search.reset();
  _revealQueue.clear();
  _typing = false;
  KelTextViewGraphNode* keep = there ? _tree->Current() : nullptr;
  if (!there) {
    KelTextViewGraphNode* before = KelTextViewGraphContainer::NodeOf(_beforeFilter.get());
    if (before && before->IsInView()) _tree->SetCurrent(before);
  }
  // Comes after the cursor was put back, since Close is also given the node the cursor is on.
  if (!_searchOpened.empty()) _tree->Close(_searchOpened, keep ? keep : _tree->Current());
  _searchOpened.clear();
  _beforeFilter = KelBaseUnknown_var();
  // _visible is computed in Changed once more, because Close may have removed rows and the watcher
  // has to learn which folders are still open.
  SetFilter("");
  Changed();
}

// Three kinds of work may be left: entries to read, names to compare and matches to reveal.
// Stopping the search ends only the first; what was read is still compared and shown.
bool KelBrowseSession::Searching() const {
  return _search &&
         ((!_search->Done() && !_searchStopped) || _searchChecked < _search->Count() || !_revealQueue.empty());
}

// Needs _search to be set, which DoWork ensures by asking Searching first. The deadline holds for
// the reading; the comparing runs through whatever has been read.
void KelBrowseSession::Search(Clock::time_point until) {
  if (!_search->Done() && !_searchStopped) _search->Step(until);
  // With no text nothing can match, so the entries count as checked. Otherwise Searching would
  // stay true after the reading is done, and the loop would never rest.
  if (_match.Empty()) {
    _searchChecked = _search->Count();
    return;
  }
  for (; _searchChecked < _search->Count(); ++_searchChecked) {
    if (!_match.In(_search->Name(_searchChecked))) continue;
    // Found goes on counting past the limit while revealed stops. With 2500 matches the status
    // says 2500 found and 1000 shown, and the queue of 1000 takes 16 passes of up to 64.
    ++_searchFound;
    if (_searchRevealed < kRevealLimit) {
      ++_searchRevealed;
      _revealQueue.push_back(_search->RelativePath(_searchChecked));
    }
  }
  if (_revealQueue.empty()) return;
  std::vector<std::string> paths;
  while (!_revealQueue.empty() && paths.size() < kRevealSlice) {
    paths.push_back(std::move(_revealQueue.front()));
    _revealQueue.pop_front();
  }
  // The folders opened here are collected in _searchOpened, so that EndFilter closes them and
  // leaves alone those the user had open.
  _tree->Reveal(paths, _searchOpened);
  Changed();
  // While the text is being typed the cursor jumps to a match as soon as one turns up. After Enter
  // it belongs to the user and is left alone.
  if (_typing) KeepOnAMatch();
}

std::string KelBrowseSession::SearchStatus() const {
  const bool running = !_search->Done() && !_searchStopped;
  std::string status = std::to_string(_searchFound) + " found";
  if (running)
    status += ", searching " + std::to_string(_search->Count()) + " entries (" + std::to_string(_search->Limit()) +
              " at most)";
  else if (_search->Limited())
    status += " in the first " + std::to_string(_search->Count()) + " entries (the limit)";
  else
    status += " in " + std::to_string(_search->Count()) + " entries" + (_searchStopped ? " (stopped)" : "");
  if (_searchFound > _searchRevealed) status += ", " + std::to_string(_searchRevealed) + " shown";
  return status;
}

// Only fills the queue, replacing a refresh still under way; DoWork reads the folders in batches.
// The total is kept for the progress message.
void KelBrowseSession::StartRefreshAll(const std::string& why) {
  _refreshQueue.clear();
  for (KelBrowseEntry* directory : _tree->ExpandedDirectories()) _refreshQueue.emplace_back(directory);
  _refreshTotal = _refreshQueue.size();
  std::reverse(_refreshQueue.begin(), _refreshQueue.end());  // taken from the back: the root first
  Say(why);
}

void KelBrowseSession::HandleFilterKey(int key, bool function) {
  _message.clear();
  if (!function && (key == '\n' || key == '\r')) {
    _typing = false;  // the filter stays, and its search goes on
  } else if (!function && (key == kEscape || key == kControlC)) {
    EndFilter(false);
  } else if (function && (key == KEY_DOWN || key == KEY_UP)) {
    NextMatch(key == KEY_DOWN ? 1 : -1, true);
  } else {
    std::string text = _filter;
    // SetFilter compares everything again from the first entry, so it is called only when the text
    // really changed, not for Backspace on an empty text.
    if (Edit(text, key, function) && text != _filter) {
      SetFilter(text);
      KeepOnAMatch();
    }
  }
}

void KelBrowseSession::HandleGoToKey(int key, bool function) {
  // The list of choices is meant for the moment after Tab; the next key makes it out of date.
  _goToChoices.clear();
  if (!function && (key == '\n' || key == '\r')) {
    // The prompt closes before GoTo runs, because Draw shows the prompt in place of messages and a
    // failure would go unseen.
    _goingTo = false;
    GoTo(_goTo);
  } else if (!function && (key == kEscape || key == kControlC)) {
    _goingTo = false;
  } else if (!function && key == kTab) {
    std::vector<std::string> choices;
    _goTo = KelBrowseCompletion::Complete(_goTo, _absolute, choices);
    // Shows at most 20 names, with "..." for more, as they share one line with the prompt.
    for (std::size_t i = 0; i < choices.size() && i < 20; ++i) _goToChoices += "  " + KelBrowseName::Escape(choices[i]);
    if (choices.size() > 20) _goToChoices += "  ...";
  } else {
    Edit(_goTo, key, function);
  }
}

void KelBrowseSession::GoTo(const std::string& typed) {
  if (typed.empty()) return;
  const std::string path = KelBrowseCompletion::Resolve(typed, _absolute);
  char resolved[PATH_MAX];
  struct stat status;
  // realpath follows links and removes "..", so the comparison with _absolute below works on the
  // real place.
  if (!realpath(path.c_str(), resolved) || stat(resolved, &status) != 0) {
    Say("Cannot go to " + KelBrowseName::Escape(typed) + ": " + std::strerror(errno));
    return;
  }
  const std::string target = resolved;
  // The slash at the end matters: without it "/home/ab" would count as lying inside "/home/a".
  const std::string inside = _absolute == "/" ? "/" : _absolute + "/";
  // For a file such as "/notes" the last slash is at 0, and the minimum length of 1 makes its
  // folder "/" rather than an empty name.
  if (target != _absolute && target.compare(0, inside.size(), inside) != 0) {
    // Outside the tree: the target's folder becomes the root.
    const std::string folder =
        S_ISDIR(status.st_mode) ? target : target.substr(0, std::max<std::size_t>(target.rfind('/'), 1));
    Reroot(folder, folder, _showHidden, false, "");
    if (folder == target) return;
  }
  // Also ends a filter that Reroot has just brought back from the new root's saved place.
  if (!_filter.empty() || _search) EndFilter(false);
  // Computed after Reroot, which changes _absolute. With "/home/a" and the target "/home/a/b/c"
  // the first 8 characters go and "b/c" is left; for the root "/" only one goes.
  const std::string relative =
      target == _absolute ? std::string() : target.substr(_absolute == "/" ? 1 : _absolute.size() + 1);
  if (!relative.empty()) {
    // This list is dropped, unlike _searchOpened: folders opened on the way to a path stay open.
    std::vector<KelBaseUnknown_var> opened;
    _tree->Reveal({relative}, opened);
    Changed();
  }
  if (KelTextViewGraphNode* node = _tree->Find(relative)) _tree->SetCurrent(node);
}

void KelBrowseSession::GoUp() {
  if (_absolute == "/") {
    Say("The root of the file system has no folder above it");
    return;
  }
  // "/home/a" gives the parent "/home" and the prefix "a". For "/home" the slash is at 0, so the
  // parent is set to "/" and the prefix is "home".
  const std::size_t slash = _absolute.rfind('/');
  const std::string parent = slash == 0 ? std::string("/") : _absolute.substr(0, slash);
  Reroot(parent, parent, _showHidden, true, _absolute.substr(slash + 1));
}

// Replaces the tree with one for another root, or for the same root with other hidden entries.
// With keep, the open folders, marks and cursor are carried over, prefix being the old root's name
// below the new one; otherwise the state saved for the new root is loaded. On return the tree is a
// new one, so nodes taken before the call must not be used.
void KelBrowseSession::Reroot(const std::string& shown, const std::string& absolute, bool showHidden, bool keep,
                              const std::string& prefix) {
  if (!_filter.empty() || _search) EndFilter(false);
  _expandQueue.clear();
  _refreshQueue.clear();
  // What to keep, as paths below the new root.
  const auto below = [&prefix](const std::string& path) {
    // With the prefix "a", both "" and "." (the old root) become "a", and "b/c" becomes "a/b/c".
    if (prefix.empty()) return path;
    return path.empty() || path == "." ? prefix : prefix + "/" + path;
  };
  std::vector<std::string> expanded;
  std::vector<std::string> marks;
  std::string cursor;
  if (keep) {
    for (const std::string& path : _tree->ExpandedPaths()) expanded.push_back(below(path));
    // The new root was not among the open folders of the old tree, so it is added, ahead of what
    // lies inside it.
    if (!prefix.empty()) expanded.insert(expanded.begin(), ".");
    for (const KelBrowseEntry_var& mark : _tree->Marks()) marks.push_back(below(mark->RelativePath()));
    if (const KelBrowseEntry* entry = CurrentEntry()) cursor = below(entry->RelativePath());
  }
  // Has to come before the tree is dropped and the two stores are replaced, since it saves the old
  // root's state under the old root's path.
  if (!_settings.Save(_tree->ExpandedPaths()) || !_place.Save(Place())) Say(_settings.Notice());
  _watcher.WatchOnly({});
  _tree.reset();
  _settings = KelBrowseSettings("arborix-browse", absolute);
  _place = KelBrowseSettings("arborix-browse", absolute, "place");
  if (!keep) expanded = _settings.Load();
  _root = KelBrowseEntry::NewRoot(shown, showHidden);
  _absolute = absolute;
  _showHidden = showHidden;
  _tree = std::make_unique<KelBrowseTree>(_root);
  _tree->Restore(expanded);
  _top = 0;
  if (keep) {
    // The same form that Place writes, so that RestorePlace serves both the carried and the saved
    // state.
    std::vector<std::string> place = {"c" + cursor};
    for (const std::string& path : marks) place.push_back("m" + path);
    RestorePlace(place);
  } else {
    RestorePlace(_place.Load());
  }
}

// Each line is one letter and a value: c the cursor, m a mark, f the filter text. A "c" with
// nothing after it means the root.
std::vector<std::string> KelBrowseSession::Place() const {
  std::vector<std::string> lines;
  if (const KelBrowseEntry* entry = CurrentEntry()) lines.push_back("c" + entry->RelativePath());
  for (const KelBrowseEntry_var& mark : _tree->Marks()) lines.push_back("m" + mark->RelativePath());
  if (!_filter.empty()) lines.push_back("f" + _filter);
  return lines;
}

// The counterpart of Place. The folders have to be open again before this runs, as marks and
// cursor are looked up among the tree's nodes. It ends with Changed, so callers need not call it.
void KelBrowseSession::RestorePlace(const std::vector<std::string>& lines) {
  std::string cursor;
  for (const std::string& line : lines) {
    const std::string value = line.substr(1);
    if (line[0] == 'c') {
      cursor = value;
    } else if (line[0] == 'm') {
      // Marks inside folders that did not open again are not found: they go.
      KelTextViewGraphNode* node = _tree->Find(value);
      // Marking is a toggle, so a path that stands twice in the lines would otherwise lose its
      // mark.
      if (node && !_tree->IsMarked(KelBrowseTree::EntryOf(node))) _tree->ToggleMark(node);
    } else if (line[0] == 'f' && !value.empty()) {
      // Leaves the session as if the text had been typed and Enter pressed: the filter is kept and
      // its search runs in the background.
      StartFilter();
      SetFilter(value);
      _typing = false;
    }
  }
  // The cursor's entry, else the nearest folder above it that is shown.
  for (std::string path = cursor;; path.resize(path.rfind('/') == std::string::npos ? 0 : path.rfind('/'))) {
    // A cursor of "b/c/d" is tried as "b/c/d", "b/c", "b" and then "", the root, where the loop
    // stops whether or not it was found.
    if (KelTextViewGraphNode* node = _tree->Find(path)) {
      _tree->SetCurrent(node);
      break;
    }
    if (path.empty()) break;
  }
  KelTextViewGraphNode* current = _tree->Current();
  // StartFilter above remembered the cursor before it was restored. It is set again here, so that
  // Esc leads back to the restored entry.
  if (current && (!_filter.empty() || _search)) _beforeFilter = KelBaseUnknown_var(current->GetImpl(0));
  Changed();
}

void KelBrowseSession::HandleMouse() {
  MEVENT event;
  if (getmouse(&event) != OK) return;
  // Curses reports the wheel as buttons 4 (up) and 5 (down).
  if (event.bstate & BUTTON4_PRESSED) {
    Move(-3);
  } else if (event.bstate & BUTTON5_PRESSED) {
    Move(3);
  } else if ((event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) && event.y < _screen->TreeRows()) {
    // The tree starts on the screen's first line, so the line clicked plus the scroll offset is
    // the position in _visible. A click below the last row does nothing.
    const int at = _top + event.y;
    if (at >= static_cast<int>(_visible.size())) return;
    // A folder opens or closes at once; a file goes to the pager on a second click.
    const bool again = at == CurrentRow();
    MoveTo(at);
    const KelBrowseEntry* entry = CurrentEntry();
    if (entry && entry->IsDirectory()) {
      _tree->Toggle(_tree->Current());
      Changed();
    } else if (again) {
      Open(false);
    }
  }
}

// Curses may have its own handler for SIGTSTP, so the standard action is put in place for the time
// of the stop and the old one restored afterwards. raise returns when the shell continues the
// process, and only then is the screen taken back.
void KelBrowseSession::Suspend() {
  _screen->Leave();
  struct sigaction standard = {}, old;
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGTSTP, &standard, &old);
  raise(SIGTSTP);  // stops here until continued
  sigaction(SIGTSTP, &old, nullptr);
  _screen->Return();
}

// The modes are asked in order: help is closed by whatever key comes, then an open prompt takes
// the key, and only without either does it act as a command. A resize is taken out first, so that
// it does not close the help.
void KelBrowseSession::HandleKey(int key, bool function) {
  if (function && key == KEY_RESIZE) return;  // the next draw fits the new size
  if (_help) {
    _help = false;
    return;
  }
  if (_typing) {
    HandleFilterKey(key, function);
    return;
  }
  if (_goingTo) {
    HandleGoToKey(key, function);
    return;
  }
  // One row less than the screen holds, so a row of the old page stays in sight; at least 1, so
  // that a tiny window still moves.
  const int page = std::max(1, _screen->TreeRows() - 1);
  if (function) {
    switch (key) {
      case KEY_UP:
        Move(-1);
        break;
      case KEY_DOWN:
        Move(1);
        break;
      case KEY_RIGHT:
        Right();
        break;
      case KEY_ENTER:
        Open(true);
        break;
      case KEY_LEFT:
        Left();
        break;
      case KEY_HOME:
        MoveTo(0);
        break;
      case KEY_END:
        MoveTo(static_cast<int>(_visible.size()) - 1);
        break;
      case KEY_PPAGE:
        Move(-page);
        break;
      case KEY_NPAGE:
        Move(page);
        break;
      case KEY_BACKSPACE:
        GoUp();
        break;
      case KEY_MOUSE:
        HandleMouse();
        break;
      case KEY_F(5):
        StartRefreshAll("Reading every open folder again...");
        break;
      default:
        break;
    }
    return;
  }
  switch (key) {
    case 'k':
      Move(-1);
      break;
    case 'j':
      Move(1);
      break;
    case 'l':
      Open(false);
      break;
    case '\n':
    case '\r':
      Open(true);
      break;
    case 'e':
      RunOn(KelBrowseCommand::Setting({"VISUAL", "EDITOR"}, "vi"), "edited");
      break;
    case 'o':
      OpenWithDesktop();
      break;
    case 'y':
      CopyPath();
      break;
    case 'h':
      Left();
      break;
    case 'g':
      MoveTo(0);
      break;
    case kControlD:
      // With 24 tree rows a page is 23 and half of it 11.
      Move(std::max(1, page / 2));
      break;
    case kControlU:
      Move(-std::max(1, page / 2));
      break;
    case kControlF:
      Move(page);
      break;
    case kControlB:
      Move(-page);
      break;
    case 'H':
      MoveTo(_top);
      break;
    case 'M':
      // Goes by the rows really shown, which may be fewer than the screen holds. With _top 10, 20
      // tree rows and 15 visible, 5 are shown and the cursor goes to 10 + 2 = 12, the middle one.
      MoveTo(_top + (std::min(_screen->TreeRows(), static_cast<int>(_visible.size()) - _top) - 1) / 2);
      break;
    case 'L':
      MoveTo(std::min(_top + _screen->TreeRows(), static_cast<int>(_visible.size())) - 1);
      break;
    case '-':
    case 0x7F:
    case 0x08:
      GoUp();
      break;
    case ':':
      _goingTo = true;
      _goTo.clear();
      _goToChoices.clear();
      break;
    case '.':
      // Hidden entries are decided when the root is made, so the tree is built anew for the same
      // path. Reroot has changed _showHidden by the time the message reads it.
      Reroot(_root->RawName(), _absolute, !_showHidden, true, "");
      Say(_showHidden ? "Hidden entries shown" : "Hidden entries not shown");
      break;
    case kControlZ:
      Suspend();
      break;
    case 'i':
      _details = !_details;
      break;
    case 'G':
      MoveTo(static_cast<int>(_visible.size()) - 1);
      break;
    case ' ':
      _tree->ToggleMark(_tree->Current());
      Move(1);
      break;
    case '*':
      // assign replaces an expansion still under way, and its count starts again from 0.
      if (KelTextViewGraphNode* current = _tree->Current()) {
        _expandQueue.assign(1, KelBaseUnknown_var(current->GetImpl(0)));
        _expandedCount = 0;
      }
      break;
    case '/':
      StartFilter();
      break;
    case 'n':
      NextMatch(1);
      break;
    case 'N':
      NextMatch(-1);
      break;
    case kControlR:
      StartRefreshAll("Reading every open folder again...");
      break;
    case '?':
      _help = true;
      break;
    case kControlC:
      // A search that runs stops first; the next Ctrl-C quits.
      if (_search && !_search->Done() && !_searchStopped) {
        _searchStopped = true;
        break;
      }
      _quit = true;
      break;
    case 'q':
      _quit = true;
      break;
    case kEscape:
      _message.clear();
      if (!_filter.empty() || _search) EndFilter(false);
      break;
    default:
      break;
  }
}

// One pass of the queued work, called once per turn of the loop. Searching and expanding share one
// deadline; the refresh is limited by a number of folders instead.
void KelBrowseSession::DoWork() {
  const Clock::time_point until = Clock::now() + kSlice;
  if (Searching()) Search(until);
  if (!_expandQueue.empty()) {
    // ExpandFrom takes folders from the queue until the deadline and leaves the rest there for the
    // next pass, so an empty queue afterwards means the expansion is finished.
    _expandedCount += _tree->ExpandFrom(_expandQueue, until);
    Say(_expandQueue.empty() ? "Expanded " + KelBrowsePrinter::Counted(_expandedCount, "folder", "folders")
                             : "Expanding... " + KelBrowsePrinter::Counted(_expandedCount, "folder", "folders") + ", " +
                                   std::to_string(_expandQueue.size()) + " to go");
    Changed();
  }
  if (!_refreshQueue.empty()) {
    std::vector<KelBrowseEntry*> batch;
    // With 150 open folders the first pass takes 64 and leaves 86, so the message says 64 of 150;
    // the third pass empties the queue.
    while (!_refreshQueue.empty() && batch.size() < 64) {
      batch.push_back(_refreshQueue.back().get());
      _refreshQueue.pop_back();
    }
    _tree->Refresh(batch);
    batch.clear();
    Say(_refreshQueue.empty() ? "Read " + std::to_string(_refreshTotal) +
                                    (_refreshTotal == 1 ? " open folder" : " open folders") + " again"
                              : "Reading again... " + std::to_string(_refreshTotal - _refreshQueue.size()) + " of " +
                                    std::to_string(_refreshTotal) + " folders");
    Changed();
  }
}

// Takes from the watcher what has changed and brings the tree up to date, outside the key
// handling.
void KelBrowseSession::ApplyWatcher() {
  const Clock::time_point now = Clock::now();
  _watcher.Drain(now);
  KelBrowseWatcher::Changes changes = _watcher.Take(now);
  // The single changes are left aside here, as reading every open folder covers them.
  if (changes.everything) {
    StartRefreshAll("Too many changes at once: reading every open folder again");
    return;
  }
  // Renames come before the reading, after which the folders would already list the new names.
  for (const KelBrowseWatcher::Rename& rename : changes.renames)
    _tree->Renamed(rename.directory.get(), rename.from, rename.to);
  if (changes.directories.empty()) return;
  std::vector<KelBrowseEntry*> directories;
  for (const KelBrowseEntry_var& directory : changes.directories) directories.push_back(directory.get());
  // The rows are worked out again only when Refresh reports a difference.
  if (_tree->Refresh(directories)) Changed();
}

// Collects what the status line may show. The number in each fact is its rank, 0 for what must
// stay longest; the second text is a shorter form, where there is one.
KelBrowseScreen::Status KelBrowseSession::Status() const {
  // Ranks: the position and the hint stay longest, then the filter, the marks, the counts.
  KelBrowseScreen::Status status;
  const int row = _tree->RowOf(_tree->Current());
  if (row < 0) {
    status.facts.push_back({"(empty)", "", 0});
  } else {
    const KelBrowseTree::Row& current = _tree->Rows()[static_cast<std::size_t>(row)];
    status.path = current.entry ? KelBrowseName::Escape(current.entry->Path()) : std::string("?");
    // Counts only what has been read already, so moving over a closed folder does not read it just
    // for the status.
    if (current.entry && current.entry->IsDirectory() && current.entry->IsScanned()) {
      long folders = 0, files = 0;
      for (const KelBrowseEntry_var& child : current.entry->Children()) (child->IsDirectory() ? folders : files)++;
      status.facts.push_back({"(" + KelBrowsePrinter::Counted(folders, "folder", "folders") + ", " +
                                  KelBrowsePrinter::Counted(files, "file", "files") + ")",
                              "", 4});
    }
    // The position counts from 1 within the visible rows, so with a filter the total is that of
    // the rows shown.
    status.facts.push_back({std::to_string(CurrentRow() + 1) + "/" + std::to_string(_visible.size()), "", 0});
  }
  if (!_tree->Marks().empty()) {
    const std::string count = std::to_string(_tree->Marks().size());
    status.facts.push_back({count + " marked", count + "m", 3});
  }
  if (!_filter.empty()) {
    const std::string filter = KelBrowseName::Escape(_filter);
    status.facts.push_back({"filter: " + filter, "/" + filter, 2});
    if (_search) status.facts.push_back({SearchStatus(), "", 5});
  }
  status.facts.push_back({"? keys", "?", 1});
  return status;
}

// The help comes first, then the bare message while there is no tree, then the rows. It also
// settles _top, on which the mouse and the H, M and L keys rely.
void KelBrowseSession::Draw() {
  if (_help) {
    _screen->DrawHelp(HelpLines());
    return;
  }
  if (!_tree) {
    _screen->Draw({}, {}, _message);
    return;
  }
  const int treeRows = _screen->TreeRows();
  const int current = CurrentRow();
  // Scrolls just as far as needed: with 20 rows on the screen, _top 0 and the cursor at 25, _top
  // becomes 6 and the cursor is on the last line. The clamp then pulls _top back when rows have
  // gone: 30 visible rows allow at most 10.
  if (current < _top) _top = current;
  if (current >= _top + treeRows) _top = current - treeRows + 1;
  _top = std::clamp(_top, 0, std::max(0, static_cast<int>(_visible.size()) - treeRows));
  const bool unicode = _screen->Unicode();
  const KelTextViewGraphNode* currentNode = _tree->Current();
  std::vector<KelBrowseScreen::Line> lines;
  for (int i = _top; i < _top + treeRows && i < static_cast<int>(_visible.size()); ++i) {
    const KelBrowseTree::Row& row = _tree->Rows()[static_cast<std::size_t>(_visible[static_cast<std::size_t>(i)])];
    KelBrowseScreen::Line line;
    // Two columns per level, then two for the marker or for spaces in its place, so that the names
    // of one level line up.
    line.lead.assign(static_cast<std::size_t>(2 * row.level), ' ');
    if (!row.expandable)
      line.lead += "  ";
    else if (row.expanded)
      line.lead += unicode ? "\u25BE " : "- ";
    else
      line.lead += unicode ? "\u25B8 " : "+ ";
    if (row.entry) {
      line.text = row.entry->DisplayName();
      line.tail = KelBrowsePrinter::Decoration(*row.entry);
      // The drawn rows only: a few system calls each, whatever the size of the tree.
      const std::string path = row.entry->Path();
      // An entry that lstat no longer finds keeps the line's initial type. The second argument of
      // TypeOf is true for a link whose target cannot be reached.
      struct stat status;
      if (row.entry->IsDirectory())
        line.type = row.entry->ReadError().empty() ? KelBrowseColours::Folder : KelBrowseColours::Problem;
      else if (lstat(path.c_str(), &status) == 0)
        line.type =
            KelBrowseColours::TypeOf(status.st_mode, S_ISLNK(status.st_mode) && stat(path.c_str(), &status) != 0);
      if (_details) line.details = KelBrowseDetails::Of(path);
    }
    line.current = row.node == currentNode;
    line.selected = row.selected;
    line.match = Matches(row.entry);
    lines.push_back(std::move(line));
  }
  // A prompt hides the message without clearing it, and the note about a filter without matches
  // appears only when no message is up.
  std::string message = _message;
  if (_goingTo)
    message = "Go to: " + KelBrowseName::Escape(_goTo) + _goToChoices;
  else if (_typing)
    message = "/" + KelBrowseName::Escape(_filter) + (!_filter.empty() && !_anyMatch ? "  (no match yet)" : "");
  else if (message.empty() && !_filter.empty() && !_anyMatch)
    message = "No match for " + KelBrowseName::Escape(_filter) + (Searching() ? " yet" : "") + ": the whole tree shows";
  _screen->Draw(lines, Status(), message);
}
