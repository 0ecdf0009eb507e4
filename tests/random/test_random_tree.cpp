// The model-based random test: a model tree of a few hundred objects shown through the reference
// view with the library's extensions; seeded random steps change the model as an application
// would (insert, remove, move, rename, kill), expand and collapse through the view's events, and
// redraw through KelIRedrawEvent; each step ends the transaction. After every step the tree
// checker reports nothing, and every node that was expanded and is still in the view is still
// expanded. At the end nothing is left alive.
//
// Each seed is one test. A failure names the seed and the step; to replay one seed, or to run
// longer:
//   ARBORIX_RANDOM_SEED=7 ARBORIX_RANDOM_STEPS=100000 random_tests
// Some seeds run with a KelArxTransaction held open (the expanded-node memory's fast mode), the
// others without (its plain mode). The memory knows a node by its path, so a rename is made only
// where no node is shown expanded at or below the renamed object: a node renamed while expanded
// is no more found in the memory (the tree checker would say so), which is how the memory is meant.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include "KelArxTransaction.h"
#include "KelIGraphNode.h"
#include "KelINavigElement.h"
#include "KelIRedrawEvent.h"
#include "KelMetaClass.h"
#include "KelNavigInstance.h"
#include "KelTreeChecker.h"
#include "KitTree.h"
#include "RandomTreeModel.h"

namespace {

constexpr int kObjects = 300;
constexpr int kStepsByDefault = 3000;
struct RandomCase {
  std::uint64_t seed;
  bool fastMode;  // a KelArxTransaction held open during the run
};
const RandomCase kCases[] = {{1, false}, {2, false}, {3, false}, {42, true}, {2026, true}};

int StepsToRun() {
  const char* steps = std::getenv("ARBORIX_RANDOM_STEPS");
  return steps && std::atoi(steps) > 0 ? std::atoi(steps) : kStepsByDefault;
}

class RandomTreeRun {
 public:
  RandomTreeRun(std::uint64_t seed, bool fastMode)
      : _seed(seed), _fastMode(fastMode), _random(seed), _model(kObjects, _random) {}

  // Runs the steps; the first broken expectation ends the run with a message naming seed and step.
  ::testing::AssertionResult Run(int steps) {
    KelINavigContainer_var(_tree.container)->AddRoot(KelBaseUnknown_var(_model.Object(0).get()));
    if (_fastMode) {
      const KelINavigElement_var element(_tree.container);
      _transaction = std::make_unique<KelArxTransaction>(element.get());
      _transaction->Start();
    }
    Expand(NodeOf(0));
    for (int i = 0; i < 30; ++i) ToggleSomeNode();
    _tree.application.EndTransaction();
    if (::testing::AssertionResult sound = Check("setup", {}); !sound) return sound;
    for (int step = 1; step <= steps; ++step) {
      const std::set<unsigned> expandedBefore = ExpandedNodes();
      unsigned collapsed = 0;
      const std::string done = Step(collapsed);
      _tree.application.EndTransaction();
      std::set<unsigned> mustStayExpanded = expandedBefore;
      mustStayExpanded.erase(collapsed);
      if (::testing::AssertionResult sound = Check("step " + std::to_string(step) + " (" + done + ")",
                                                   mustStayExpanded);
          !sound)
        return sound;
      _largestView = std::max(_largestView, _tree.view.NodeCount());
    }
    return DidRealWork();
  }

  void TearDown() { _transaction.reset(); }

 private:
  // A run whose steps changed nothing, or never showed much of the tree, proves nothing.
  ::testing::AssertionResult DidRealWork() const {
    for (const char* kind : {"expand", "collapse", "insert", "remove", "move", "rename", "kill"})
      if (_done.count(kind) == 0)
        return ::testing::AssertionFailure() << "seed " << _seed << ": no " << kind << " step ran";
    if (_largestView < 30)
      return ::testing::AssertionFailure() << "seed " << _seed << ": the view never showed 30 nodes";
    return ::testing::AssertionSuccess();
  }
  // Objects that no node shown expanded is at or below: their renames keep every path the memory
  // needs.
  std::vector<int> RenamableObjects() {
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
  KelBaseUnknown* NodeOf(int id) {
    for (KelBaseUnknown* node : _tree.view.Nodes()) {
      const KelINavigElement_var element(node);
      KelNavigInstance* instance = element ? element->GetAssociatedInstance() : nullptr;
      if (instance && instance->GetReferenceImpl() == _model.Object(id)->GetImpl(0)) return node;
    }
    return nullptr;
  }
  void Expand(KelBaseUnknown* node) {
    if (node) _tree.view.Expand(node);
  }
  // Expands or collapses a random node of the view, as a user would: a collapsed node whose
  // object has children, or an expanded node that shows children. (The memory cannot follow a
  // node expanded without children or collapsed without showing any: it records nodes with
  // children only.) Gives the node's number when it collapsed it.
  unsigned ToggleSomeNode() {
    std::vector<KelBaseUnknown*> nodes;
    for (KelBaseUnknown* node : _tree.view.Nodes()) {
      const KelIGraphNode_var graph(node);
      const int id = IdOf(node);
      if (graph->IsExpanded() ? graph->GetNbChildLinks() > 0 : id >= 0 && _model.ChildCount(id) > 0)
        nodes.push_back(node);
    }
    if (nodes.empty()) return 0;
    KelBaseUnknown* node = nodes[_random.Below(static_cast<int>(nodes.size()))];
    const bool wasExpanded = KelIGraphNode_var(node)->IsExpanded() != 0;
    const unsigned number = _tree.view.NumberOf(node);
    _tree.view.Expand(node);
    return wasExpanded ? number : 0;
  }
  // The model object a view node shows.
  int IdOf(KelBaseUnknown* node) {
    const KelINavigElement_var element(node);
    return _model.IdOf(element->GetAssociatedInstance()->GetReferenceImpl());
  }
  std::set<unsigned> ExpandedNodes() const {
    std::set<unsigned> expanded;
    for (KelBaseUnknown* node : _tree.view.Nodes())
      if (KelIGraphNode_var(node)->IsExpanded()) expanded.insert(_tree.view.NumberOf(node));
    return expanded;
  }
  int Pick(const std::vector<int>& ids) { return ids.empty() ? -1 : ids[_random.Below(static_cast<int>(ids.size()))]; }
  KelIRedrawEvent_var RedrawOf(int id) { return KelIRedrawEvent_var(_model.Object(id).get()); }
  // Asks for the redraw of objects whose children changed: queued mostly, sometimes at once.
  void RedrawChanged(const std::vector<int>& ids) {
    for (int id : ids) {
      if (_random.Below(4) == 0)
        RedrawOf(id)->RedrawChildren();
      else
        RedrawOf(id)->Redraw();
    }
  }

  // One random step; gives what it did. `collapsed`: the number of the node it collapsed, if any.
  std::string Step(unsigned& collapsed) {
    std::ostringstream done;
    const int kind = _random.Below(100);
    if (kind < 25) {
      const unsigned before = _tree.view.NodeCount();
      collapsed = ToggleSomeNode();
      if (!collapsed && static_cast<unsigned>(_tree.view.NodeCount()) == before) return "nothing to toggle";
      done << (collapsed ? "collapse" : "expand");
    } else if (kind < 40) {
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
      if (id < 0 || _model.IsBelow(father, id)) return "no move";
      done << "move n" << id << " below n" << father;
      const bool sameFather = _model.Father(id) == father;
      RedrawChanged(_model.Move(id, father, _random.Below(_model.ChildCount(father) + (sameFather ? 0 : 1))));
    } else if (kind < 88) {
      const int id = Pick(RenamableObjects());
      if (id < 0) return "nothing to rename";
      done << "rename n" << id;
      _model.Rename(id);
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
      const std::vector<int> fathers = _model.Kill(id);
      RedrawOf(id)->Redraw();
      RedrawChanged(fathers);
    }
    std::string kindDone = done.str();
    _done.insert(kindDone.substr(0, kindDone.find(' ')));
    return kindDone;
  }

  ::testing::AssertionResult Check(const std::string& when, const std::set<unsigned>& mustStayExpanded) {
    const std::string report = KelTreeChecker::Check(_tree.controller);
    if (!report.empty())
      return ::testing::AssertionFailure() << "seed " << _seed << ", " << when << ":\n" << report;
    for (unsigned number : mustStayExpanded) {
      KelBaseUnknown* node = _tree.view.Node(number);
      if (node && !KelIGraphNode_var(node)->IsExpanded())
        return ::testing::AssertionFailure()
               << "seed " << _seed << ", " << when << ": node" << number << " was expanded and is no more";
    }
    return ::testing::AssertionSuccess();
  }

  std::uint64_t _seed;
  bool _fastMode;
  RandomSource _random;
  RandomTreeModel _model;
  KitTree _tree;
  std::unique_ptr<KelArxTransaction> _transaction;
  std::set<std::string> _done;  // the kinds of step that ran
  int _largestView = 0;
};

void PrintTo(const RandomCase& randomCase, std::ostream* out) {
  *out << "seed " << randomCase.seed << (randomCase.fastMode ? ", fast mode" : ", plain mode");
}

class RandomTree : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomTree, EveryStepLeavesASoundTreeAndTheEndLeavesNothingAlive) {
  // A replay runs in the first case's entry only, with that case's mode unless ARBORIX_RANDOM_FAST says.
  const char* only = std::getenv("ARBORIX_RANDOM_SEED");
  if (only && (GetParam().seed != kCases[0].seed || GetParam().fastMode != kCases[0].fastMode)) return;
  const std::uint64_t seed = only ? std::strtoull(only, nullptr, 10) : GetParam().seed;
  const char* fast = std::getenv("ARBORIX_RANDOM_FAST");
  const bool fastMode = only && fast ? std::atoi(fast) != 0 : GetParam().fastMode;
  {
    RandomTreeRun run(seed, fastMode);
    EXPECT_TRUE(run.Run(StepsToRun()));
    run.TearDown();
  }
  EXPECT_TRUE(KelLiveObjectClasses().empty()) << "seed " << seed << ": " << KelLiveObjectReport();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomTree, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RandomCase>& info) {
                           return "seed" + std::to_string(info.param.seed) + (info.param.fastMode ? "Fast" : "Plain");
                         });

}  // namespace
