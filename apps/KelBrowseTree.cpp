/*
 * Drives the engine's text view as a folder tree and keeps a flat list of the shown rows beside
 * it. Most changes take the same path: requests go to the view or the entries, one end of
 * transaction brings the tree in step, and Rebuild reads the view into the rows again. Restoring,
 * revealing and expanding in slices gather many requests before that one end. Rows hold bare node
 * pointers, so they are good only until the next change. The cursor is a counted reference to a
 * node and the marks are references to entries, so neither depends on row numbers.
 */
#include "KelBrowseTree.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <unordered_set>
#include <utility>

#include "KelBrowseNavigation.h"
#include "KelErrorReport.h"
#include "KelIRedrawEvent.h"
#include "KelNavigController.h"
#include "KelNavigInstance.h"
#include "KelTextViewGraphContainer.h"
#include "KelTextViewGraphLink.h"
#include "KelTextViewGraphNode.h"

namespace {

// Takes the first father link; a node without one gives null, which ends the upward walks in
// PlaceOf and Close.
KelTextViewGraphNode* FatherOf(KelTextViewGraphNode* node) {
  if (node->GetNbFatherLinks() < 1) return nullptr;
  auto link = KelIGraphLink_var::Adopt(node->GetFatherLink(1));
  const KelTextViewGraphLink* viewLink = KelTextViewGraphContainer::LinkOf(link.get());
  return viewLink ? viewLink->Father() : nullptr;
}

}  // namespace

// Takes null, so the results of NodeOf and ChildAt can be passed unchecked. Also null when the
// node's instance refers to something other than a KelBrowseEntry.
KelBrowseEntry* KelBrowseTree::EntryOf(KelTextViewGraphNode* node) {
  KelNavigInstance* instance = node ? node->GetInstance() : nullptr;
  return instance ? dynamic_cast<KelBrowseEntry*>(instance->GetReferenceImpl()) : nullptr;
}

KelTextViewGraphNode* KelBrowseTree::ChildAt(KelTextViewGraphNode* node, int index) {
  auto link = KelIGraphLink_var::Adopt(node->GetChildLink(index));
  const KelTextViewGraphLink* viewLink = KelTextViewGraphContainer::LinkOf(link.get());
  return viewLink ? viewLink->Child() : nullptr;
}

// Unlike EntryOf, this needs a node that is not null.
bool KelBrowseTree::IsExpanded(KelTextViewGraphNode* node) {
  return (node->GetDisplayState() & KelIGraphNode::Expanded) != 0;
}

// With `levels` 1 the controller gets depth 2: the root's level and the one below it. INT_MAX is
// taken as every level, like a negative number, because adding 1 to it would overflow.
KelBrowseTree::KelBrowseTree(const KelBrowseEntry_var& root, int levels) : _root(root) {
  _view = std::make_unique<KelTextView>(KelBrowseNavigation::ViewOptions());
  KelINavigContainer_var container(_view->GetContainer());
  if (!container)
    KelFatalErrorSimple("the view's container answers no KelINavigContainer", "apps/KelBrowseTree", __LINE__);
  _controller = KelMake<KelNavigController>(container, nullptr);
  // The controller's depth counts the root's own level; a new root opens one level less.
  _controller->SetDepth(levels < 0 || levels == INT_MAX ? -1 : levels + 1);
  // The depth in force at this moment decides how far the root opens, so it is set before this
  // call and put back to 1 only after it.
  container->AddRoot(KelBaseUnknown_var(_root));
  _controller->SetDepth(1);
  _application.EndTransaction();
  Rebuild();
}

// The references to entries and nodes are dropped first, and the rows with them, since their
// pointers lead into the view that goes last.
KelBrowseTree::~KelBrowseTree() {
  _renamed.clear();
  _marked.clear();
  _marks.clear();
  _current = Place();
  _rows.clear();
  // The controller leaves before the view it drives.
  _controller = nullptr;
  _view.reset();
}

KelTextViewGraphNode* KelBrowseTree::RootNode() const {
  const std::vector<KelBaseUnknown*> roots = _view->Roots();
  return roots.empty() ? nullptr : KelTextViewGraphContainer::NodeOf(roots.front());
}

int KelBrowseTree::RowOf(const KelTextViewGraphNode* node) const {
  for (std::size_t i = 0; i < _rows.size(); ++i)
    if (_rows[i].node == node) return static_cast<int>(i);
  return -1;
}

// Walks the view with its own stack instead of recursion. Roots and children are pushed last
// first, so that they come off the stack in the order shown from top to bottom.
void KelBrowseTree::Rebuild() {
  _rows.clear();
  std::vector<std::pair<KelTextViewGraphNode*, int>> pending;  // node, level; depth first
  const std::vector<KelBaseUnknown*> roots = _view->Roots();
  for (auto root = roots.rbegin(); root != roots.rend(); ++root)
    if (KelTextViewGraphNode* node = KelTextViewGraphContainer::NodeOf(*root)) pending.emplace_back(node, 0);
  while (!pending.empty()) {
    const auto [node, level] = pending.back();
    pending.pop_back();
    // The children of a skipped node are not pushed, so everything below it is left out as well.
    if (!node->IsInView() || node->IsHidden()) continue;
    const bool expanded = IsExpanded(node);
    KelBrowseEntry* entry = EntryOf(node);
    _rows.push_back({node, entry, level, expanded, node->IsActivatorShown() != 0, IsMarked(entry)});
    if (!expanded) continue;
    for (int i = node->GetNbChildLinks(); i >= 1; --i)
      if (KelTextViewGraphNode* child = ChildAt(node, i)) pending.emplace_back(child, level + 1);
  }
}

// The view's Expand is a toggle: on an open node it closes. The folder is read again only on the
// way open, and before the view is asked to show its children. The caller has to end the
// transaction.
void KelBrowseTree::Expand(KelTextViewGraphNode* node) {
  KelBrowseEntry* entry = EntryOf(node);
  if (entry && !IsExpanded(node)) entry->Rescan();
  _view->Expand(node);
}

void KelBrowseTree::Toggle(KelTextViewGraphNode* node) {
  if (!node) return;
  Expand(node);
  _application.EndTransaction();
  Rebuild();
}

// Without this test the toggle in Expand would close an open node. The rows are not rebuilt, so
// Rows() does not show the change.
void KelBrowseTree::Open(KelTextViewGraphNode* node) {
  if (IsExpanded(node)) return;
  Expand(node);
  _application.EndTransaction();
}

// The collapse is carried through before Forget lets the entries go, so the order matters. Forget
// also runs for a node that was closed already. The rows are not rebuilt here either.
void KelBrowseTree::Close(KelTextViewGraphNode* node) {
  if (IsExpanded(node)) {
    _view->Expand(node);
    _application.EndTransaction();
  }
  if (KelBrowseEntry* entry = EntryOf(node)) entry->Forget();
}

// Meant to be called again with the same queue until that is empty. The first item is taken even
// when `until` has passed, so that each call on a filled queue gets further.
long KelBrowseTree::ExpandFrom(std::deque<KelBaseUnknown_var>& queue, std::chrono::steady_clock::time_point until) {
  long folders = 0;
  for (bool first = true; !queue.empty() && (first || std::chrono::steady_clock::now() < until); first = false) {
    // The reference taken out of the queue keeps the node alive while its children are read.
    const KelBaseUnknown_var held = std::move(queue.front());
    queue.pop_front();
    KelTextViewGraphNode* node = KelTextViewGraphContainer::NodeOf(held.get());
    const KelBrowseEntry* entry = EntryOf(node);
    // A queued node may have left the view between two calls; it is passed over and not counted.
    if (!node || !node->IsInView() || !entry || !entry->IsDirectory()) continue;
    ++folders;
    // A folder that is open already must not be toggled, yet its sub-folders still join the queue
    // below.
    if (!IsExpanded(node)) Expand(node);
    // Only folders go in the queue: a file has nothing to open.
    for (int i = 1; i <= node->GetNbChildLinks(); ++i) {
      KelTextViewGraphNode* child = ChildAt(node, i);
      const KelBrowseEntry* childEntry = EntryOf(child);
      if (childEntry && childEntry->IsDirectory()) queue.emplace_back(child->GetImpl(0));
    }
  }
  _application.EndTransaction();
  Rebuild();
  return folders;
}

// A held node outlives its stay in the view, so having the pointer is not enough: IsInView
// decides.
KelTextViewGraphNode* KelBrowseTree::Live(const Place& place) {
  KelTextViewGraphNode* node = KelTextViewGraphContainer::NodeOf(place.node.get());
  return node && node->IsInView() ? node : nullptr;
}

void KelBrowseTree::SetCurrent(KelTextViewGraphNode* node) { _current = node ? NodeOnly(node) : Place(); }

// Without a live cursor the first row stands in; null means that there are no rows at all.
KelTextViewGraphNode* KelBrowseTree::Current() const {
  if (KelTextViewGraphNode* node = Live(_current)) return node;
  return _rows.empty() ? nullptr : _rows.front().node;
}

bool KelBrowseTree::IsMarked(const KelBrowseEntry* entry) const {
  return entry && !_marked.empty() && _marked.count(entry) != 0;
}

// _marks holds the references and the order, _marked only bare pointers for quick lookup. Both
// must change together, or _marked could keep the pointer of an entry that is gone.
void KelBrowseTree::ToggleMark(KelTextViewGraphNode* node) {
  KelBrowseEntry* entry = EntryOf(node);
  if (!entry) return;
  const auto marked = std::find(_marks.begin(), _marks.end(), KelBrowseEntry_var(entry));
  if (marked != _marks.end()) {
    _marks.erase(marked);
    _marked.erase(entry);
    // The engine adds to a selection only; the view's own mark is taken off here.
    node->Select(0);
  } else {
    _marks.emplace_back(entry);
    _marked.insert(entry);
    _view->ExtendSelect(node);
  }
  _application.EndTransaction();
  Rebuild();
}

// An entry is gone when the topmost father above it is not the root, so a mark also goes when the
// cut was made several folders higher. The mark's own reference keeps the entry valid for this
// walk.
void KelBrowseTree::DropGoneMarks() {
  const auto gone = [this](const KelBrowseEntry_var& mark) {
    const KelBrowseEntry* entry = mark.get();
    while (entry->Father()) entry = entry->Father();
    return entry != _root.get();
  };
  _marks.erase(std::remove_if(_marks.begin(), _marks.end(), gone), _marks.end());
  _marked.clear();
  for (const KelBrowseEntry_var& mark : _marks) _marked.insert(mark.get());
}

KelBrowseTree::Place KelBrowseTree::NodeOnly(KelTextViewGraphNode* node) {
  Place place;
  place.node = KelBaseUnknown_var(node->GetImpl(0));
  return place;
}

// Notes each father with the index of the node below it, going up to the root. It must run while
// the node is still linked, because the links are what it reads. An index of 0 means the father
// has no link to the node.
KelBrowseTree::Place KelBrowseTree::PlaceOf(KelTextViewGraphNode* node) const {
  Place place = NodeOnly(node);
  for (KelTextViewGraphNode* below = node; KelTextViewGraphNode* father = FatherOf(below); below = father) {
    int index = 0;
    for (int i = 1; i <= father->GetNbChildLinks() && !index; ++i)
      if (ChildAt(father, i) == below) index = i;
    place.above.push_back({KelBaseUnknown_var(father->GetImpl(0)), index});
  }
  return place;
}

// If the third of five children went, index 3 now names the former fourth. If the fifth went, min
// cuts 5 to the 4 that are left, the one before.
KelTextViewGraphNode* KelBrowseTree::Successor(const Place& place) const {
  for (const Place::Step& step : place.above) {
    KelTextViewGraphNode* father = KelTextViewGraphContainer::NodeOf(step.father.get());
    if (!father || !father->IsInView()) continue;
    const int count = father->GetNbChildLinks();
    // An empty or closed father has no child on show, so it takes the cursor itself.
    if (count == 0 || !IsExpanded(father)) return father;
    return ChildAt(father, std::min(std::max(step.index, 1), count));
  }
  return nullptr;
}

// The order of steps matters: the cursor's position is noted before anything changes, the redraws
// are gathered, and one end of transaction applies them. Only then can IsInView tell which nodes
// left, so the cursor, the marks and last the rows follow after it.
bool KelBrowseTree::Refresh(const std::vector<KelBrowseEntry*>& directories) {
  // Where the current node stands now, to find its successor if it goes.
  if (KelTextViewGraphNode* current = Live(_current)) _current = PlaceOf(current);
  bool changed = false;
  for (KelBrowseEntry* directory : directories) {
    // A folder that reads the same as before asks for no redraw; if nothing else changed, the
    // transaction is not ended and the rows stay.
    if (!directory || !directory->Rescan()) continue;
    changed = true;
    KelIRedrawEvent_var(static_cast<KelBaseUnknown*>(directory))->Redraw();
  }
  // A renamed entry keeps its node; its text changes.
  for (const KelBrowseEntry_var& renamed : _renamed) {
    changed = true;
    KelIRedrawEvent_var(static_cast<KelBaseUnknown*>(renamed.get()))->Redraw();
  }
  _renamed.clear();
  if (!changed) return false;
  _application.EndTransaction();
  FollowPlaces();
  DropGoneMarks();
  Rebuild();
  return true;
}

// When no father is left in the view either, the place becomes empty and Current falls back to the
// first row.
void KelBrowseTree::FollowPlaces() {
  if (_current.node && !Live(_current)) {
    KelTextViewGraphNode* successor = Successor(_current);
    _current = successor ? NodeOnly(successor) : Place();
  }
}

// Has to come before the Refresh that reads the folder, so that the new name on disk meets an
// entry that already bears it. If `to` is known already, renaming would give two entries one name.
void KelBrowseTree::Renamed(KelBrowseEntry* directory, const std::string& from, const std::string& to) {
  KelBrowseEntry* entry = directory ? directory->FindChild(from) : nullptr;
  if (!entry || directory->FindChild(to)) return;
  entry->Rename(to);
  _renamed.emplace_back(entry);
}

// Reads the rows, so a folder still open inside a closed one is not listed.
std::vector<KelBrowseEntry*> KelBrowseTree::ExpandedDirectories() const {
  std::vector<KelBrowseEntry*> directories;
  for (const Row& row : _rows)
    if (row.expanded && row.entry && row.entry->IsDirectory()) directories.push_back(row.entry);
  return directories;
}

std::vector<std::string> KelBrowseTree::ExpandedPaths() const {
  std::vector<std::string> paths;
  for (KelBrowseEntry* directory : ExpandedDirectories()) {
    const std::string path = directory->RelativePath();
    paths.push_back(path.empty() ? "." : path);
  }
  return paths;
}

KelTextViewGraphNode* KelBrowseTree::ChildNamed(KelTextViewGraphNode* node, const std::string& rawName) {
  for (int i = 1; i <= node->GetNbChildLinks(); ++i) {
    KelTextViewGraphNode* child = ChildAt(node, i);
    const KelBrowseEntry* entry = EntryOf(child);
    if (entry && entry->RawName() == rawName) return child;
  }
  return nullptr;
}

// For "lib/core" the first round looks up "lib" (0 to 3), the second "core" (4 to 8), and the walk
// ends there. A closed folder on the way gives null even when the entry exists.
KelTextViewGraphNode* KelBrowseTree::Find(const std::string& relativePath) const {
  if (_rows.empty()) return nullptr;
  KelTextViewGraphNode* node = _rows.front().node;
  if (relativePath == "." || relativePath.empty()) return node;
  for (std::size_t at = 0; node && at <= relativePath.size();) {
    const std::size_t end = std::min(relativePath.find('/', at), relativePath.size());
    node = IsExpanded(node) ? ChildNamed(node, relativePath.substr(at, end - at)) : nullptr;
    at = end + 1;
    if (end == relativePath.size()) break;
  }
  return node;
}

void KelBrowseTree::Reveal(const std::vector<std::string>& paths, std::vector<KelBaseUnknown_var>& opened) {
  KelTextViewGraphNode* root = RootNode();
  if (!root || paths.empty()) return;
  // Entries come folder by folder: the last folder reached is where the next one starts.
  std::string lastFolder;
  KelTextViewGraphNode* lastNode = root;
  for (const std::string& path : paths) {
    const std::size_t cut = path.rfind('/');
    const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut);
    KelTextViewGraphNode* node = root;
    std::size_t at = 0;
    // After "a/b", the folder "a/b/c" starts at b's node with `at` 4. "a/bc" shares the letters
    // but not the '/', so it starts at the root. For "a/b" again, `at` 4 is past its size 3 and
    // the loop ends at once.
    if (!lastFolder.empty() && folder.compare(0, lastFolder.size(), lastFolder) == 0 &&
        (folder.size() == lastFolder.size() || folder[lastFolder.size()] == '/')) {
      node = lastNode;
      at = lastFolder.size() + 1;
    }
    for (;;) {
      // The node is opened before the end of the path is tested, so the last folder opens too; an
      // empty `folder` opens just the root.
      if (!IsExpanded(node)) {
        Expand(node);
        // Only folders that were closed are noted, so closing the list later leaves alone those
        // the user had open.
        opened.emplace_back(node->GetImpl(0));
      }
      if (at > folder.size() || folder.empty()) break;
      const std::size_t end = std::min(folder.find('/', at), folder.size());
      node = ChildNamed(node, folder.substr(at, end - at));
      at = end + 1;
      // A missing folder ends this path only; those opened above it stay open and noted.
      if (!node) break;
    }
    if (node) {
      lastFolder = folder;
      lastNode = node;
    }
  }
  _application.EndTransaction();
  Rebuild();
}

void KelBrowseTree::Close(const std::vector<KelBaseUnknown_var>& nodes, KelTextViewGraphNode* keep) {
  std::unordered_set<KelTextViewGraphNode*> above;
  // The walk starts above `keep`, so `keep` itself is closed when it is among the nodes.
  for (KelTextViewGraphNode* node = keep ? FatherOf(keep) : nullptr; node; node = FatherOf(node)) above.insert(node);
  // Reveal notes fathers before their sub-folders, so going backwards closes the inner folders
  // while their fathers are still open.
  for (auto held = nodes.rbegin(); held != nodes.rend(); ++held) {
    KelTextViewGraphNode* node = KelTextViewGraphContainer::NodeOf(held->get());
    if (node && node->IsInView() && IsExpanded(node) && !above.count(node)) _view->Expand(node);
  }
  _application.EndTransaction();
  Rebuild();
}

// An empty list leaves the tree as the constructor opened it. A saved folder opens only if the
// folders above it were saved too: with "." and "lib/core" but no "lib", just the root is open.
void KelBrowseTree::Restore(const std::vector<std::string>& paths) {
  if (paths.empty() || _rows.empty()) return;
  const std::unordered_set<std::string> saved(paths.begin(), paths.end());
  // The root opened expanded; it stays so only when it was saved so.
  if (!saved.count(".")) {
    Toggle(_rows.front().node);
    return;
  }
  // Breadth first from the root: a saved folder opens and its sub-folders are looked at next, each
  // by its path (one buffer for all); the tree is brought in step once, at the end. Opening a
  // folder only adds nodes, so the nodes queued stay in the view.
  std::deque<std::pair<KelTextViewGraphNode*, std::string>> open;
  open.emplace_back(_rows.front().node, std::string());
  std::string path;
  while (!open.empty()) {
    KelTextViewGraphNode* node = open.front().first;
    const std::string father = std::move(open.front().second);
    open.pop_front();
    for (int i = 1; i <= node->GetNbChildLinks(); ++i) {
      KelTextViewGraphNode* child = ChildAt(node, i);
      const KelBrowseEntry* entry = EntryOf(child);
      if (!entry || !entry->IsDirectory()) continue;
      path.assign(father);
      // The root's path is empty here, so its children get no leading '/' and match the saved
      // form.
      if (!path.empty()) path += '/';
      path += entry->RawName();
      if (!saved.count(path)) continue;
      // A tree built several levels deep may have this folder open already, and Expand would close
      // it.
      if (!IsExpanded(child)) Expand(child);
      open.emplace_back(child, path);
    }
  }
  _application.EndTransaction();
  Rebuild();
}
