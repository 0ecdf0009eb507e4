// W3: the expansion-state restore of T(5): E (10,000 nodes) opened through the view's expand
// events, then the root removed and added again, the engine reopening E from its memory; in
// plain mode and in fast mode (a transaction started around the rebuild).
#include <memory>
#include <string>
#include <vector>

#include "BenchEngineTree.h"
#include "BenchLine.h"
#include "BenchProcess.h"
#include "BenchWorkloads.h"
#include "KelArxTransaction.h"
#include "KelIGraphNode.h"
#include "KelINavigElement.h"
#include "KelNavigInstance.h"

namespace {

constexpr int kNodes = 111111;

bool InE(int node) { return node <= 8999 || (node >= 11111 && node <= 21101 && (node - 1) % 10 == 0); }

// The element that shows `model`, or null.
KelINavigElement_var ElementOf(KelNavigController* controller, const BenchModelObject_var& model) {
  const std::unique_ptr<KelListValKelBaseUnknown_var> elements(
      controller->GetAssociatedElements(KelBaseUnknown_var(model)));
  if (!elements || elements->Size() == 0) return KelINavigElement_var();
  return KelINavigElement_var((*elements)[1].get());
}

// The model number of a shown node, from its text ("node<i>"); -1 when it has none.
int NumberOf(KelIGraphNode* node) {
  const KelListValKelUnicodeString& text = node->GetText();
  if (text.Size() == 0 || text[1].Str().compare(0, 4, "node") != 0) return -1;
  return std::stoi(text[1].Str().substr(4));
}

// Every shown node that has children in the model is expanded exactly when it is in E, and the
// rows are the 90,001 that E shows.
bool OpenExactlyE(KelTextView& view) {
  int rows = 0;
  for (KelBaseUnknown* each : view.Nodes()) {
    KelIGraphNode_var node(each);
    const int number = node ? NumberOf(node.get()) : -1;
    if (number < 0) return false;
    ++rows;
    const bool open = (node->GetDisplayState() & KelIGraphNode::Expanded) != 0;
    if (number < 11111 && open != InE(number)) return false;  // below 11,111 every node has children
  }
  return rows == 90001;
}

}  // namespace

int RunExpansionRestore(bool fastMode) {
  BenchLine line(std::string("W3 nodes=") + std::to_string(kNodes) +
                 " expanded=10000 mode=" + (fastMode ? "fast" : "plain") + ":");
  bool ok = true;
  for (int repetition = 0; repetition < 3 && ok; ++repetition) {
    BenchProcess::Clock::time_point start = BenchProcess::Clock::now();
    std::vector<BenchModelObject_var> models = MakeCompleteTree(5);
    BenchEngineTree tree(1);  // the root alone, collapsed; E is opened through the view
    if (tree.ReportsNoContainer(line)) {
      ok = false;
      break;
    }
    const KelBaseUnknown_var root(models[0]);
    tree.AddRoot(root);
    {
      // The memory is filled in the mode the restore reads it in.
      KelArxTransaction transaction(ElementOf(tree.Controller(), models[0]).get());
      if (fastMode) transaction.Start();
      for (int node = 0; node < kNodes && ok; ++node) {
        if (!InE(node)) continue;
        KelINavigElement_var element = ElementOf(tree.Controller(), models[static_cast<std::size_t>(node)]);
        ok = element && tree.View().Expand(element.get()) > 0;
      }
    }
    ok = ok && OpenExactlyE(tree.View());
    line.Min("setup_ms", BenchProcess::MsSince(start));

    start = BenchProcess::Clock::now();
    {
      KelArxTransaction transaction(ElementOf(tree.Controller(), models[0]).get());
      if (fastMode) transaction.Start();
      tree.RemoveRoot(root);
      line.Min("remove_ms", BenchProcess::MsSince(start));
      tree.AddRoot(root);
    }
    line.Min("total_ms", BenchProcess::MsSince(start));
    ok = ok && OpenExactlyE(tree.View());
  }
  return PrintWorkloadLine(line, ok);
}
