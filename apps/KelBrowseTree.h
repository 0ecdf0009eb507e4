// KelBrowseTree: a directory shown as a navigation tree by the engine, on the reference text
// view. The tree is a controller over the view's container; the directory is its root. What the
// user does reaches the engine as the view's events (select, expand); changes on disk reach it
// as redraw requests on the entries, applied in one end of transaction.
//
// The browser reads the view to draw it: Rows() are the shown nodes, top to bottom; the printer
// walks the view's nodes and links from RootNode().
//
//   KelBrowseTree tree(KelBrowseEntry::NewRoot("/etc", false));
//   tree.Toggle(tree.Rows()[3].node);            // expands or collapses
//   tree.Refresh({changedDirectory});            // after a change on disk
//   KelBrowseTree whole(root, -1);               // every level open, as printed
#ifndef KelBrowseTree_H
#define KelBrowseTree_H

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "KelApplication.h"
#include "KelBrowseEntry.h"
#include "KelTextView.h"

class KelNavigController;
class KelTextViewGraphNode;

class KelBrowseTree {
 public:
  struct Row {
    KelTextViewGraphNode* node;
    KelBrowseEntry* entry;
    int level;
    bool expanded;
    bool expandable;
    bool selected;
  };

  // Shows `root` opened `levels` levels deep (negative: every level) by the engine's expansion of
  // a new root; expansions after that open one level each.
  explicit KelBrowseTree(const KelBrowseEntry_var& root, int levels = 1);
  ~KelBrowseTree();
  KelBrowseTree(const KelBrowseTree&) = delete;
  KelBrowseTree& operator=(const KelBrowseTree&) = delete;

  const std::vector<Row>& Rows() const { return _rows; }
  // The row of a node, or -1 when the node is not shown.
  int RowOf(const KelTextViewGraphNode* node) const;
  KelBrowseEntry& Root() const { return *_root; }
  // The root's node in the view, or null.
  KelTextViewGraphNode* RootNode() const;

  // Reading the view: the entry a node shows, the child node behind its child link at `index`
  // (1-based; null when there is none), whether it is expanded.
  static KelBrowseEntry* EntryOf(KelTextViewGraphNode* node);
  static KelTextViewGraphNode* ChildAt(KelTextViewGraphNode* node, int index);
  static bool IsExpanded(KelTextViewGraphNode* node);

  // Expands a collapsed node, collapses an expanded one. A directory is read again before it
  // opens, so that it shows what is on disk now.
  void Toggle(KelTextViewGraphNode* node);
  // For a walk that prints as it goes, without rows: Open expands a collapsed folder's node, read
  // now; Close collapses it and lets go of the entries it read. Each brings the tree in step at
  // once, so the engine holds only the folders open at the time.
  void Open(KelTextViewGraphNode* node);
  void Close(KelTextViewGraphNode* node);
  // Expands the collapsed directories of `queue`, front first, until it is empty or `until` has
  // passed (one at least); the nodes of their sub-folders join the back, so a sub-tree opens
  // level by level. The tree is brought in step once, at the end. Gives how many folders it took.
  long ExpandFrom(std::deque<KelBaseUnknown_var>& queue, std::chrono::steady_clock::time_point until);
  // The node the user is on. When it leaves the tree, its nearest sibling (else its father)
  // takes its place.
  void SetCurrent(KelTextViewGraphNode* node);
  KelTextViewGraphNode* Current() const;
  // Marks the node's entry (the view's extended selection, through the engine), or unmarks it
  // when it is marked. Marks stay while their entries exist, also inside closed folders.
  void ToggleMark(KelTextViewGraphNode* node);
  // The marked entries, in the order they were marked.
  const std::vector<KelBrowseEntry_var>& Marks() const { return _marks; }
  bool IsMarked(const KelBrowseEntry* entry) const;

  // Reads these directories again and brings the tree in step in one end of transaction; nodes
  // that stay keep their place, expansion and marks. The marks of entries that went are dropped.
  // Gives whether anything changed.
  bool Refresh(const std::vector<KelBrowseEntry*>& directories);
  // An entry of `directory` renamed on the disk from `from` to `to`: its object takes the new
  // name, so that the next Refresh keeps its node (expansion, mark) and draws its new text. Passed
  // over when `from` is not known or `to` already is.
  void Renamed(KelBrowseEntry* directory, const std::string& from, const std::string& to);
  // The directories shown expanded, the root first.
  std::vector<KelBrowseEntry*> ExpandedDirectories() const;
  // The expanded directories' paths below the root ("." for the root), fathers before children.
  std::vector<std::string> ExpandedPaths() const;
  // Opens the tree as `paths` (from ExpandedPaths) tell; paths that no longer exist are skipped.
  void Restore(const std::vector<std::string>& paths);
  // The node of an entry's path below the root (by raw names, '/'-separated), when shown.
  KelTextViewGraphNode* Find(const std::string& relativePath) const;
  // Opens the closed folders above each of these entries (paths as Find takes them) and brings
  // the tree in step once. The nodes it opened join `opened`, in the order opened.
  void Reveal(const std::vector<std::string>& paths, std::vector<KelBaseUnknown_var>& opened);
  // Closes those of these nodes that are still open, the last first, but for the folders above
  // `keep` (null: none kept).
  void Close(const std::vector<KelBaseUnknown_var>& nodes, KelTextViewGraphNode* keep);

 private:
  // Where a node stands, held so that the pointers stay valid when nodes leave the view.
  struct Place {
    struct Step {
      KelBaseUnknown_var father;
      int index;  // of the node below, 1-based among the father's children
    };
    KelBaseUnknown_var node;
    std::vector<Step> above;  // the father first, the root last; filled by PlaceOf only
  };
  void Rebuild();
  void Expand(KelTextViewGraphNode* node);
  // The child node that shows the entry called `rawName`, or null.
  static KelTextViewGraphNode* ChildNamed(KelTextViewGraphNode* node, const std::string& rawName);
  // The node alone, cheap; PlaceOf also says where it stands among its fathers.
  static Place NodeOnly(KelTextViewGraphNode* node);
  Place PlaceOf(KelTextViewGraphNode* node) const;
  // The node of a place while it is in the view, else null.
  static KelTextViewGraphNode* Live(const Place& place);
  // After changes: a place whose node left is given to its successor.
  void FollowPlaces();
  // The node that takes the place of one that left: the sibling now at its index, else the one
  // before, else the father; when the father went too, the same one level up, and so on.
  KelTextViewGraphNode* Successor(const Place& place) const;

  KelBrowseEntry_var _root;
  KelApplication _application;
  std::unique_ptr<KelTextView> _view;
  KelVar<KelNavigController> _controller;
  std::vector<Row> _rows;
  // Drops the marks of entries no longer below the root.
  void DropGoneMarks();

  std::vector<KelBrowseEntry_var> _renamed;  // to be drawn again by the next Refresh
  std::vector<KelBrowseEntry_var> _marks;
  std::unordered_set<const KelBrowseEntry*> _marked;  // the same, to tell a row's mark at once
  Place _current;
};

#endif
