/*
 * Draws the container's visible nodes as indented text, one line each, walking down from the roots
 * through expanded nodes. A node with several fathers can be drawn in full under each of them. The
 * walk borrows the Mark flag that KelTextViewRemoval also uses, and clears it as it leaves each
 * node.
 */
#include "KelTextViewRender.h"

#include <utility>
#include <vector>

#include "KelTextViewGraphContainer.h"
#include "KelTextViewGraphLink.h"
#include "KelTextViewGraphNode.h"

using Node = KelTextViewGraphNode;

void KelTextViewRender::Line(std::string& out, Node* node, std::size_t level, bool cycle) {
  out.append(2 * level, ' ');
  if (node->DisplayState() & KelIGraphNode::ActivatorHidden)
    out += "[ ]";
  else
    out += (node->DisplayState() & KelIGraphNode::Expanded) ? "[-]" : "[+]";
  node->_text.ForEach([&out](const char* bytes, std::size_t size) {
    out += ' ';
    out.append(bytes, size);
  });
  if (cycle) out += " (cycle)";
  if (node->Has(Node::Selected)) out += " *";
  out += '\n';
}

std::string KelTextViewRender::Draw(const KelTextViewGraphContainer& container) {
  std::string out;
  // Depth first with an explicit stack; Mark flags the nodes on the current chain, so a node met
  // again on its own chain is drawn once and not followed.
  std::vector<std::pair<Node*, std::size_t>> chain;
  auto visit = [&](Node* node) {
    // Skipping a node here also skips whatever hangs below it on this path.
    if (!node->Has(Node::Added) || node->Has(Node::Hidden)) return;
    const bool cycle = node->Has(Node::Mark);
    // The chain holds only the ancestors at this point, so a root gets level 0.
    Line(out, node, chain.size(), cycle);
    if (cycle || !(node->DisplayState() & KelIGraphNode::Expanded)) return;
    node->Set(Node::Mark, true);
    chain.emplace_back(node, 0);
  };
  for (Node* root : container.Roots()) {
    visit(root);
    while (!chain.empty()) {
      auto& [node, next] = chain.back();
      const KelTextViewChildLinks::Range links = node->_children.Links();
      if (next == links.size()) {
        node->Set(Node::Mark, false);
        chain.pop_back();
        continue;
      }
      // The index advances before visit runs, because visit may grow chain and leave node and next
      // dangling.
      visit(links[next++]->_child);
    }
  }
  return out;
}
