/*
 * Drives a tree view and its model through random steps and checks the tree after each one. Step
 * changes the model or toggles a node, asks for redraws, and Run ends the transaction so that the
 * queued ones are done before Check. A misbehaving step arms _trap, provokes a read of the chosen
 * object, and OnRead, called from inside that read, commits the misdeed; Repair then brings the
 * view back to the model. Model and steps draw from one random source, so the order of the draws
 * is part of what a seed replays. _done collects the kinds that took effect, which DidRealWork
 * demands at the end.
 */
#include "RandomTreeRun.h"

#include <algorithm>
#include <exception>
#include <sstream>
#include <stdexcept>

#include "KelIGraphNode.h"
#include "KelINavigContainer.h"
#include "KelINavigElement.h"
#include "KelNavigInstance.h"
#include "KelTreeChecker.h"

namespace {

// Also sets the point where the model regrows: below 150 objects in the tree, OrdinaryStep turns
// removals into inserts.
constexpr int kObjects = 300;
// Out of 100 steps, how many misbehave (spread evenly over their kinds).
constexpr int kMisbehavingPercent = 16;
// Each name must equal the first word of the text OrdinaryStep builds for that kind, as
// DidRealWork looks it up in _done.
const char* const kOrdinaryKinds[] = {"expand", "collapse", "insert", "remove", "move", "rename", "kill"};
// "nulls" must stay first: Step takes index 0 for the one kind that keeps to the rules.
// MisbehavingStep chooses its action by comparing these names.
const char* const kMisbehavingKinds[] = {"nulls",         "throw-children",      "throw-identifiers",
                                         "redraw-inside", "remove-roots-inside", "collapse-inside",
                                         "end-inside",    "cycle-open"};
constexpr int kMisbehavingKindCount = static_cast<int>(sizeof kMisbehavingKinds / sizeof kMisbehavingKinds[0]);

// Runs what may throw because a model object was made to; the error was the model's.
template <class Work>
void Attempt(Work work) {
  // Catches std::exception only, which covers the runtime_error OnRead throws; another type would
  // pass through.
  try {
    work();
  } catch (const std::exception&) {
  }
}

}  // namespace

RandomTreeRun::RandomTreeRun(std::uint64_t seed, bool fastMode)
    : _seed(seed), _fastMode(fastMode), _random(seed), _model(kObjects, _random) {
  // The hook captures this, so the run must stay at one address while the model can be read.
  _model.SetReadHook([this](int id, RandomRead read) { OnRead(id, read); });
}

// The transaction was made on the tree's container, so it goes first, while the tree still exists.
RandomTreeRun::~RandomTreeRun() { _transaction.reset(); }

::testing::AssertionResult RandomTreeRun::Run(int steps) {
  KelINavigContainer_var(_tree.container)->AddRoot(KelBaseUnknown_var(_model.Object(0).get()));
  // In fast mode one transaction stays open over the whole run, until the destructor.
  if (_fastMode) {
    const KelINavigElement_var element(_tree.container);
    _transaction = std::make_unique<KelArxTransaction>(element.get());
    _transaction->Start();
  }
  if (KelBaseUnknown* root = NodeOf(0)) _tree.view.Expand(root);
  for (int i = 0; i < 30; ++i) ToggleSomeNode();
  _tree.application.EndTransaction();
  if (::testing::AssertionResult sound = Check("setup", {}); !sound) return sound;
  for (int step = 1; step <= steps; ++step) {
    // Node numbers are compared, not pointers, so a node that went away during the step can be
    // looked up without touching it.
    const std::set<unsigned> expandedBefore = ExpandedNodes();
    unsigned collapsed = 0;
    bool byTheRules = true;
    const std::string done = Step(collapsed, byTheRules);
    const std::string when = "step " + std::to_string(step) + " (" + done + ")";
    // Set by a step that made a check of its own; a step can only return its description, so the
    // failure waits here.
    if (!_failure.empty()) return ::testing::AssertionFailure() << when << ": " << _failure;
    _tree.application.EndTransaction();
    std::set<unsigned> mustStayExpanded;
    // After a misdeed nodes may have closed, so only the soundness of the tree is checked.
    // Otherwise every node expanded before must still be, except the one the step itself
    // collapsed.
    if (byTheRules) {
      mustStayExpanded = expandedBefore;
      mustStayExpanded.erase(collapsed);
    }
    if (::testing::AssertionResult sound = Check(when, mustStayExpanded); !sound) return sound;
    _largestView = std::max(_largestView, _tree.view.NodeCount());
  }
  return DidRealWork();
}

::testing::AssertionResult RandomTreeRun::DidRealWork() const {
  // Steps that found nothing to do are not in _done, so a run too short to reach each kind fails
  // here, even if all its checks passed.
  for (const char* kind : kOrdinaryKinds)
    if (_done.count(kind) == 0)
      return ::testing::AssertionFailure() << "seed " << _seed << ": no " << kind << " step ran";
  for (const char* kind : kMisbehavingKinds)
    if (_done.count(kind) == 0)
      return ::testing::AssertionFailure() << "seed " << _seed << ": no " << kind << " step had its effect";
  if (_largestView < 30) return ::testing::AssertionFailure() << "seed " << _seed << ": the view never showed 30 nodes";
  return ::testing::AssertionSuccess();
}

// Keeps the objects with no expanded node at or below them. If n9 is expanded under n4 under n0,
// all three drop out, while a collapsed n12 beside n9 stays. A rename thus leaves alone the path
// of any node that Check expects to stay expanded.
std::vector<int> RandomTreeRun::RenamableObjects() {
  std::vector<int> expanded;
  for (KelBaseUnknown* node : _tree.view.Nodes())
    if (KelIGraphNode_var(node)->IsExpanded()) expanded.push_back(IdOf(node));
  std::vector<int> renamable;
  for (int id : _model.InTreeObjects(true)) {
    bool aboveExpanded = false;
    for (int shown : expanded) aboveExpanded = aboveExpanded || (shown >= 0 && _model.IsBelow(shown, id));
    if (!aboveExpanded) renamable.push_back(id);
  }
  return renamable;
}

// Gives the first match: with a cycle open, one object can have several nodes. Null when the
// object is not shown.
KelBaseUnknown* RandomTreeRun::NodeOf(int id) {
  for (KelBaseUnknown* node : _tree.view.Nodes())
    if (IdOf(node) == id) return node;
  return nullptr;
}

bool RandomTreeRun::Expanded(int id) {
  KelBaseUnknown* node = NodeOf(id);
  return node && KelIGraphNode_var(node)->IsExpanded();
}

// Expands or collapses a random node of the view, as a user would: a collapsed node whose object
// has children, or an expanded node that shows children. (The memory cannot follow a node
// expanded without children or collapsed without showing any: it records nodes with children
// only.) Gives the node's number when it collapsed it.
unsigned RandomTreeRun::ToggleSomeNode() {
  std::vector<KelBaseUnknown*> nodes;
  for (KelBaseUnknown* node : _tree.view.Nodes()) {
    const KelIGraphNode_var graph(node);
    const int id = IdOf(node);
    if (graph->IsExpanded() ? graph->GetNbChildLinks() > 0 : id >= 0 && _model.ChildCount(id) > 0)
      nodes.push_back(node);
  }
  if (nodes.empty()) return 0;
  KelBaseUnknown* node = nodes[_random.Below(static_cast<int>(nodes.size()))];
  // Expand toggles, so the state must be read before the call to know which way it went.
  const bool wasExpanded = KelIGraphNode_var(node)->IsExpanded() != 0;
  const unsigned number = _tree.view.NumberOf(node);
  _tree.view.Expand(node);
  return wasExpanded ? number : 0;
}

// Gives -1 for a node that has no navigation element, no instance, or an implementation the model
// does not know.
int RandomTreeRun::IdOf(KelBaseUnknown* node) {
  const KelINavigElement_var element(node);
  KelNavigInstance* instance = element ? element->GetAssociatedInstance() : nullptr;
  return instance ? _model.IdOf(instance->GetReferenceImpl()) : -1;
}

std::set<unsigned> RandomTreeRun::ExpandedNodes() const {
  std::set<unsigned> expanded;
  for (KelBaseUnknown* node : _tree.view.Nodes())
    if (KelIGraphNode_var(node)->IsExpanded()) expanded.insert(_tree.view.NumberOf(node));
  return expanded;
}

// Gives -1 on an empty list, without using up a random number; callers test for it before using
// the id as an index.
int RandomTreeRun::Pick(const std::vector<int>& ids) {
  return ids.empty() ? -1 : ids[_random.Below(static_cast<int>(ids.size()))];
}

// The set gives each object once, however many nodes it has, and in order of id, so a pick does
// not depend on the order of the view's nodes.
std::vector<int> RandomTreeRun::ShownObjects(bool openOnly) {
  std::set<int> shown;
  for (KelBaseUnknown* node : _tree.view.Nodes()) {
    const int id = IdOf(node);
    const KelIGraphNode_var graph(node);
    if (id >= 0 && _model.InTree(id) && (!openOnly || (graph->IsExpanded() && graph->GetNbChildLinks() > 0)))
      shown.insert(id);
  }
  return std::vector<int>(shown.begin(), shown.end());
}

KelIRedrawEvent_var RandomTreeRun::RedrawOf(int id) { return KelIRedrawEvent_var(_model.Object(id).get()); }

// Asks for the redraw of objects whose children changed: queued mostly, sometimes at once.
void RandomTreeRun::RedrawChanged(const std::vector<int>& ids) {
  for (int id : ids) {
    if (_random.Below(4) == 0)
      RedrawOf(id)->RedrawChildren();
    else
      RedrawOf(id)->Redraw();
  }
}

void RandomTreeRun::EndTransaction() {
  // Queued redraws read the model here, so an armed trap may throw now and not at the request.
  Attempt([this] { _tree.application.EndTransaction(); });
}

std::string RandomTreeRun::Step(unsigned& collapsed, bool& byTheRules) {
  if (_random.Below(100) < kMisbehavingPercent) {
    const int kind = _random.Below(kMisbehavingKindCount);
    byTheRules = kind == 0;  // null children are no misdeed
    return MisbehavingStep(kind);
  }
  return OrdinaryStep(_random.Below(100), collapsed);
}

std::string RandomTreeRun::OrdinaryStep(int kind, unsigned& collapsed) {
  std::ostringstream done;
  // The model regrows: while less than half of it is in the tree, removals give way to inserts.
  const bool shrunk = static_cast<int>(_model.InTreeObjects(true).size()) < kObjects / 2;
  // A kind of 45 or 93 becomes 25, the first value of the insert branch; toggles, moves and
  // renames keep their share.
  if (shrunk && ((kind >= 40 && kind < 50) || kind >= 88)) kind = 25;
  if (kind < 25) {
    const unsigned before = _tree.view.NodeCount();
    collapsed = ToggleSomeNode();
    // Zero means either an expansion or no candidate; an unchanged node count tells that nothing
    // was toggled.
    if (!collapsed && static_cast<unsigned>(_tree.view.NodeCount()) == before) return "nothing to toggle";
    done << (collapsed ? "collapse" : "expand");
  } else if (kind < 40) {
    // A detached object brings its sub-tree back. About one time in three, or when none is
    // detached, a new object is made. The father is picked in the tree, so it cannot be below the
    // inserted object.
    int id = Pick(_model.DetachedObjects());
    if (id < 0 || _random.Below(3) == 0) id = _model.Make();
    const int father = Pick(_model.InTreeObjects(true));
    done << "insert n" << id << " below n" << father;
    RedrawChanged(_model.Insert(id, father, _random.Below(_model.ChildCount(father) + 1)));
  } else if (kind < 50) {
    const int id = Pick(_model.InTreeObjects(false));
    if (id < 0) return "nothing to remove";
    done << "remove n" << id;
    RedrawChanged(_model.Detach(id));
  } else if (kind < 68) {
    const int id = Pick(_model.InTreeObjects(false));
    const int father = Pick(_model.InTreeObjects(true));
    // Putting an object below itself or its own descendant would make a loop in the shadow, and
    // the climbs along fathers would not end.
    if (id < 0 || _model.IsBelow(father, id)) return "no move";
    done << "move n" << id << " below n" << father;
    const bool sameFather = _model.Father(id) == father;
    // Move detaches before it inserts. With four children under the same father, three remain and
    // Below(4) gives the valid positions 0 to 3; under another father with four, Below(5) gives 0
    // to 4.
    RedrawChanged(_model.Move(id, father, _random.Below(_model.ChildCount(father) + (sameFather ? 0 : 1))));
  } else if (kind < 88) {
    const int id = Pick(RenamableObjects());
    if (id < 0) return "nothing to rename";
    done << "rename n" << id;
    _model.Rename(id);
    // Half of the renames redraw the node alone, a quarter go through the father, and the rest use
    // a full redraw; the root has no father, so its other half is all full redraws.
    if (_random.Below(2) == 0) {
      RedrawOf(id)->RedrawNodeVisu();
    } else if (_model.Father(id) >= 0 && _random.Below(2) == 0) {
      RedrawOf(_model.Father(id))->RedrawChildrenVisu();
    } else {
      RedrawOf(id)->Redraw();
    }
  } else {
    const int id = Pick(_model.InTreeObjects(false));
    if (id < 0) return "nothing to kill";
    done << "kill n" << id;
    // The redraw is asked of the object already marked dead, then of its former father. Its
    // children become detached tops that later inserts may bring back.
    const std::vector<int> fathers = _model.Kill(id);
    RedrawOf(id)->Redraw();
    RedrawChanged(fathers);
  }
  std::string kindDone = done.str();
  // "insert n12 below n4" is recorded as "insert". The early returns above skip this, so only
  // steps that did something count.
  _done.insert(kindDone.substr(0, kindDone.find(' ')));
  return kindDone;
}

std::string RandomTreeRun::MisbehavingStep(int kind) {
  const std::string name = kMisbehavingKinds[kind];
  if (name == "cycle-open") return OpenWithCycleAtDepthMinusOne();
  if (name == "nulls") {
    const int id = Pick(ShownObjects(false));
    if (id < 0) return "nothing to pad with nulls";
    // Flips the padding, so a second pick of the same object takes the nulls away again. Nulls(id)
    // below already gives the new state.
    RedrawChanged(_model.SetNulls(id, !_model.Nulls(id)));
    _done.insert(name);
    return name + " n" + std::to_string(id) + (_model.Nulls(id) ? " on" : " off");
  }
  // Where the misdeed happens: a new child for the throwing identifiers, else a shown object
  // (expanded and showing children, for the collapse; one with a father, for the redraw of the
  // father).
  int id = -1;
  if (name == "throw-identifiers") {
    // The father is open, so that its redraw has to show the new child; with none open, the step
    // gives up before an object is made.
    const int father = Pick(ShownObjects(true));
    if (father < 0) return "nowhere to insert";
    id = Pick(_model.DetachedObjects());
    if (id < 0 || _random.Below(2) == 0) id = _model.Make();
    _model.Insert(id, father, _random.Below(_model.ChildCount(father) + 1));
  } else {
    std::vector<int> candidates = ShownObjects(name == "collapse-inside");
    // Object 0 is the root, which has no father to redraw.
    if (name == "redraw-inside")
      candidates.erase(std::remove(candidates.begin(), candidates.end(), 0), candidates.end());
    id = Pick(candidates);
    if (id < 0) return "nothing to misbehave";
  }
  // Armed only now, after the picks and the insert, so that only the reads provoked below can
  // spring it.
  _trap.id = id;
  _trap.fired = false;
  // Two kinds toss a coin between the two reads; for the others the read is fixed, and no random
  // number is drawn.
  _trap.read =
      name == "throw-identifiers" || ((name == "remove-roots-inside" || name == "end-inside") && _random.Below(2))
          ? RandomRead::Identifiers
          : RandomRead::Children;
  _trap.misdeed = name == "redraw-inside"         ? Misdeed::RedrawFatherWithout
                  : name == "remove-roots-inside" ? Misdeed::RemoveAllRoots
                  : name == "collapse-inside"     ? Misdeed::Collapse
                  : name == "end-inside"          ? Misdeed::EndTransaction
                                                  : Misdeed::Throw;
  // Noted before the misdeed: RedrawFatherWithout detaches the object, after which the model gives
  // -1, and Repair needs the old father.
  const int father = _model.Father(id);
  // A collapsed object with children is, half the time, read through a user's expansion instead of
  // a redraw, so the throw also comes from inside Expand.
  const bool expandInstead = name == "throw-children" && !Expanded(id) && _model.ChildCount(id) > 0 && _random.Below(2);
  Attempt([&] {
    if (name == "throw-identifiers")
      RedrawChanged({father});
    else if (expandInstead)
      _tree.view.Expand(NodeOf(id));
    else
      RedrawChanged({id});
  });
  EndTransaction();
  // The trap must stay armed through EndTransaction, where queued redraws make their reads. It is
  // disarmed before Repair, whose redraws read the same object.
  const bool fired = _trap.fired;
  _trap.id = -1;
  // A trap nobody sprang does not count as a misdeed done.
  if (fired) _done.insert(name);
  Repair(id, father);
  return name + " n" + std::to_string(id) + (fired ? "" : " (not read)");
}

void RandomTreeRun::OnRead(int id, RandomRead read) {
  // Runs for every read of every object; all but the awaited read of the trapped object pass
  // straight through.
  if (_trap.id != id || _trap.read != read) return;
  _trap.id = -1;  // once: what the misdeed calls may read the object again
  _trap.fired = true;
  switch (_trap.misdeed) {
    case Misdeed::Throw:
      // Leaves through the object's read into the engine, and is caught by Attempt if the engine
      // lets it out.
      throw std::runtime_error("n" + std::to_string(id) + " fails to answer");
    case Misdeed::RedrawFatherWithout:
      // Changes the tree from inside the read: the father is redrawn at once, without the very
      // object being read.
      if (const int father = _model.Father(id); father >= 0) {
        _model.Detach(id);
        RedrawOf(father)->RedrawChildren();
      }
      return;
    case Misdeed::RemoveAllRoots:
      KelINavigContainer_var(_tree.container)->RemoveAllRoots();
      return;
    case Misdeed::Collapse:
      // The test matters because Expand on a collapsed node would open it.
      if (KelBaseUnknown* node = NodeOf(id); node && KelIGraphNode_var(node)->IsExpanded()) _tree.view.Expand(node);
      return;
    case Misdeed::EndTransaction:
      _tree.application.EndTransaction();
      return;
  }
}

// Adds the root again if a misdeed removed it, and reopens it. The redraws are queued for the
// transaction Run ends before its check.
void RandomTreeRun::Repair(int id, int formerFather) {
  if (!NodeOf(_model.Root())) {
    KelINavigContainer_var(_tree.container)->AddRoot(KelBaseUnknown_var(_model.Object(_model.Root()).get()));
    if (!Expanded(_model.Root())) _tree.view.Expand(NodeOf(_model.Root()));
  }
  // After RedrawFatherWithout the object has no father, so only formerFather names the one to
  // redraw; ids of -1 and dead objects are skipped.
  for (int each : {id, _model.Father(id), formerFather})
    if (each >= 0 && _model.Alive(each)) RedrawOf(each)->Redraw();
}

// An object gets one of its ancestors (or itself) as an extra child; then the whole tree opens at
// depth -1, collapsed at the root and expanded again. The tree must be sound with the cycle in
// it (the object met again on its own path is shown, its children not made); then the cycle goes.
std::string RandomTreeRun::OpenWithCycleAtDepthMinusOne() {
  const int id = Pick(ShownObjects(false));
  if (id < 0 || !NodeOf(_model.Root())) return "nothing to loop";
  std::vector<int> path;
  // For n9 under n4 under the root the path is 9, 4, 0, so the extra child may be the object
  // itself, its father or the root.
  for (int at = id; at >= 0; at = _model.Father(at)) path.push_back(at);
  const int ancestor = Pick(path);
  RedrawChanged(_model.SetCycle(id, ancestor));
  _tree.application.EndTransaction();
  const int depth = _tree.controller->GetDepth();
  _tree.controller->SetDepth(-1);
  // The root may already be closed; either way it is closed after this line, so the next call
  // opens it at depth -1.
  if (Expanded(_model.Root())) _tree.view.Expand(NodeOf(_model.Root()));
  _tree.view.Expand(NodeOf(_model.Root()));
  _tree.controller->SetDepth(depth);
  _tree.application.EndTransaction();
  const std::string done = "cycle-open n" + std::to_string(id) + " over n" + std::to_string(ancestor);
  _done.insert("cycle-open");
  // Run measures the view only after the step, when the cycle is gone, so the size of this full
  // opening is noted here.
  _largestView = std::max(_largestView, _tree.view.NodeCount());
  // Kept in _failure for Run to report; the step still goes on to remove the cycle.
  if (const ::testing::AssertionResult sound = Check("with the cycle open", {}); !sound) _failure = sound.message();
  _model.SetCycle(id, -1);
  RedrawOf(id)->Redraw();
  _tree.application.EndTransaction();
  // The open at depth -1 showed the leaves expanded too, which the memory does not record (it
  // records nodes with children only): the root closed and opened again reopens what it lists.
  _tree.view.Expand(NodeOf(_model.Root()));
  _tree.view.Expand(NodeOf(_model.Root()));
  return done;
}

::testing::AssertionResult RandomTreeRun::Check(const std::string& when, const std::set<unsigned>& mustStayExpanded) {
  // Soundness comes first, as the test of single nodes relies on a sound tree.
  const std::string report = KelTreeChecker::Check(_tree.controller);
  if (!report.empty()) return ::testing::AssertionFailure() << "seed " << _seed << ", " << when << ":\n" << report;
  for (unsigned number : mustStayExpanded) {
    KelBaseUnknown* node = _tree.view.Node(number);
    // A number with no node left is no failure: its object may have been moved, removed or killed.
    // Only a node still in the view but collapsed is one.
    if (node && !KelIGraphNode_var(node)->IsExpanded())
      return ::testing::AssertionFailure()
             << "seed " << _seed << ", " << when << ": node" << number << " was expanded and is no more";
  }
  return ::testing::AssertionSuccess();
}
