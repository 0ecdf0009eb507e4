// RandomTreeRun: one run of the model-based random test. A model tree of a few hundred objects is
// shown through the reference view with the library's extensions; seeded random steps change the
// model as an application would (insert, remove, move, rename, kill), expand and collapse through
// the view's events, and redraw through KelIRedrawEvent; each step ends the transaction. Other
// steps misbehave as a model may: they answer null children, throw from GetChildren or
// GetIdentifiers, and from inside a read redraw the father at once without the object, remove all
// roots, collapse the node or end the transaction; one opens the whole tree at depth -1 over a
// model with a cycle. After every step the tree checker reports nothing, and, after a step that
// plays by the rules, every node that was expanded and is still in the view is still expanded. At
// the end nothing is left alive.
//
// The model regrows (removals give way to inserts while less than half of it is in the tree), and
// the view is given its root again when a step removed it, so every seed runs its course.
//
// With `fastMode`, a KelArxTransaction is held open during the run (the expanded-node memory's
// fast mode); without, the memory runs in its plain mode. The memory knows a node by its path, so
// a rename is made only where no node is shown expanded at or below the renamed object: a node
// renamed while expanded is no more found in the memory (the tree checker would say so), which is
// how the memory is meant.
#ifndef RandomTreeRun_H
#define RandomTreeRun_H

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "KelArxTransaction.h"
#include "KelIRedrawEvent.h"
#include "KitTree.h"
#include "RandomTreeModel.h"

class RandomTreeRun {
 public:
  RandomTreeRun(std::uint64_t seed, bool fastMode);
  ~RandomTreeRun();
  RandomTreeRun(const RandomTreeRun&) = delete;
  RandomTreeRun& operator=(const RandomTreeRun&) = delete;

  // Runs the steps; the first broken expectation ends the run with a message naming seed and
  // step. A run that did not do every kind of step, or never showed 30 nodes, fails too.
  ::testing::AssertionResult Run(int steps);

 private:
  // What a trapped read does, once, before it answers.
  enum class Misdeed { Throw, RedrawFatherWithout, RemoveAllRoots, Collapse, EndTransaction };
  struct Trap {
    int id = -1;  // none while -1
    RandomRead read = RandomRead::Children;
    Misdeed misdeed = Misdeed::Throw;
    bool fired = false;
  };

  ::testing::AssertionResult DidRealWork() const;
  std::vector<int> RenamableObjects();
  KelBaseUnknown* NodeOf(int id);
  bool Expanded(int id);
  unsigned ToggleSomeNode();
  int IdOf(KelBaseUnknown* node);
  std::set<unsigned> ExpandedNodes() const;
  int Pick(const std::vector<int>& ids);
  // Objects in the tree shown by a node; when asked, by a node expanded and showing children
  // (the only kind the memory follows when it collapses: it records nodes with children).
  std::vector<int> ShownObjects(bool openOnly);
  KelIRedrawEvent_var RedrawOf(int id);
  void RedrawChanged(const std::vector<int>& ids);
  void EndTransaction();

  // One step; gives what it did, and whether it played by the rules. `collapsed`: the number of
  // the node it collapsed, if any.
  std::string Step(unsigned& collapsed, bool& byTheRules);
  std::string OrdinaryStep(int kind, unsigned& collapsed);
  std::string MisbehavingStep(int kind);
  std::string OpenWithCycleAtDepthMinusOne();
  // What a trapped read does.
  void OnRead(int id, RandomRead read);
  // After a misbehaving step: the root back in the view, and the trapped object, its father and
  // its father before the step redrawn, so that what the misdeed cut short is made again.
  void Repair(int id, int formerFather);

  ::testing::AssertionResult Check(const std::string& when, const std::set<unsigned>& mustStayExpanded);

  std::uint64_t _seed;
  bool _fastMode;
  RandomSource _random;
  RandomTreeModel _model;
  KitTree _tree;
  std::unique_ptr<KelArxTransaction> _transaction;
  Trap _trap;
  std::set<std::string> _done;  // the kinds of step that ran (a misbehaving one: whose misdeed happened)
  int _largestView = 0;
  std::string _failure;  // what a check made inside a step found
};

#endif
