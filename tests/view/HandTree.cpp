/*
 * Builds view nodes and links through two interfaces of the same container object. Made creates a
 * node with its text and state, and Root and Child then add it to the view, Child after linking it
 * below its father.
 */
#include "HandTree.h"

#include <sstream>

HandTree::HandTree(KelBaseUnknown* viewContainer) : factory(viewContainer), container(viewContainer) {}

KelListValKelUnicodeString HandTree::Words(const std::string& text) {
  KelListValKelUnicodeString words;
  std::istringstream in(text);
  // Splits on white space, so repeated blanks give no empty strings and an empty text gives an
  // empty list.
  for (std::string word; in >> word;) words.Append(KelUnicodeString(word));
  return words;
}

KelIGraphNode_var HandTree::Made(const KelIGraphNode_var& father, const std::string& text, int state) {
  // Adopt takes over the reference that the factory call returns.
  auto node = KelIGraphNode_var::Adopt(factory->CreateGraphNode(father, nullptr, 0));
  const KelListValKelUnicodeString words = Words(text);
  node->SetText(&words);
  node->SetDisplayState(state);
  return node;
}

KelIGraphNode_var HandTree::Root(const std::string& text, int state) {
  KelIGraphNode_var node = Made(nullptr, text, state);
  container->AddGraphNode(nullptr, node);
  return node;
}

KelIGraphNode_var HandTree::Child(const KelIGraphNode_var& father, const std::string& text, int state) {
  KelIGraphNode_var node = Made(father, text, state);
  Link(father, node);
  container->AddGraphNode(nullptr, node);
  return node;
}

KelIGraphLink_var HandTree::Link(const KelIGraphNode_var& father, const KelIGraphNode_var& child) {
  return KelIGraphLink_var::Adopt(factory->CreateGraphLink(father, child));
}

KelIGraphLink_var HandTree::ChildLink(const KelIGraphNode_var& node, int index) {
  return KelIGraphLink_var::Adopt(node->GetChildLink(index));
}
