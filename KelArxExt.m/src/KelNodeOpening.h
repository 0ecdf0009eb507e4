// KelNodeExtension::Opening: opens a node and, depth first in the order they are made, the new
// nodes that its creations ask to open, from a list of nodes still being opened rather than by
// recursion, so that opening to any depth takes the same stack. A node whose model object already
// stands on the path from the root is shown but not opened again, so that a model whose objects
// lead back to themselves ends.
//
// Each node being opened is held (its view node, container, instance) while the model and the
// application run: when one of their calls takes it out of its view, its opening stops there and
// the nodes below it, already taken out with it, are not made. A new node whose recount found no
// children (most of a tree's nodes: its leaves) is opened in place, without a place in the list.
//
//   Opening opening(*controller);
//   opening.Run(std::move(request));    // from a creation's OpenRequest
#ifndef KelNodeOpening_H
#define KelNodeOpening_H

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "KelListPtrKelNavigInstance.h"
#include "KelNodeExtension.h"
#include "KelNodeInstanceHold.h"

class KelNodeExtension::Opening {
 public:
  explicit Opening(KelNavigController& controller);
  Opening(const Opening&) = delete;
  Opening& operator=(const Opening&) = delete;

  // Opens the requested node and what its creations ask for. On an error, each node being opened
  // keeps the children made so far and shows open (a later update of it makes the rest); the
  // error then goes on.
  void Run(OpenRequest&& request);

 private:
  struct Node {
    Node(OpenRequest&& request, KelBaseUnknown* object);
    ~Node();
    KelNodeExtension& extension;
    Parts parts;
    FatherParts father;  // refers to parts.node: a Node never moves
    KelNavigInstance* instance;
    // The identity of the instance's model object, read once: an instance keeps its reference.
    KelBaseUnknown* object;
    KelNodeInstanceHold held;  // a count on it, when it is registered
    int levels;
    unsigned char activators = 0;
    KelINavigNodeCtrl::ExpansionMode mode = KelINavigNodeCtrl::ExpandableIfChildren;
    KelIGraphLink_var link;
    std::unique_ptr<KelListValKelBaseUnknown_var> recounted;
    std::unique_ptr<KelListPtrKelNavigInstance> children;  // each child's count until taken
    int next = 1;
    bool started = false;
    bool onPath = false;  // its model object was put into the path
    bool listed;          // known to be in the expanded-node memory
  };

  // Takes the next step on the last node of the list: reads its children, makes the next one,
  // or ends its opening.
  void Push(OpenRequest&& request, KelBaseUnknown* object);
  Node& Last() { return **_boxes[_open - 1]; }
  void Step();
  // Opens a node a creation asks to open: in place, or by putting it on the list.
  void Open(OpenRequest& request);
  void Start(Node& node);
  void Finish(Node& node);
  void Pop();
  // The count an opening holds on a requested node's instance: the one its creation handed over
  // (taken from `handedOver`), else one of its own when the instance is registered.
  static KelNodeInstanceHold HeldFor(KelNavigInstance*& handedOver, const Parts& parts);
  // Whether the node opens: it has its parts, and either levels to open or a place in the
  // expanded-node memory, and its control lets it expand; then `activators` and `mode` are what
  // it shows.
  static bool Opens(KelNodeExtension& extension, const Parts& parts, KelNavigInstance* instance, int levels,
                    bool listed, unsigned char& activators, KelINavigNodeCtrl::ExpansionMode& mode);
  // Whether the creation's recount left the request a list of no children: its opening makes
  // nothing below it and calls no model code for them.
  static bool RecountedNone(const OpenRequest& request) {
    return request.parts.recounted == &request.recounted && request.recounted && request.recounted->Size() == 0;
  }
  // Opens such a node in place, as Start and Finish would, without a place in the list.
  void OpenChildless(OpenRequest& request);
  // The end of a node's opening: shown open, its UpdateElem hook unless skipped, its link updated.
  void Close(KelNodeExtension& extension, const Parts& parts, KelNavigInstance* instance, int levels,
             unsigned char activators, KelINavigNodeCtrl::ExpansionMode mode, const KelIGraphLink_var& link);
  // The identity of an instance's model object, or null.
  static KelBaseUnknown* ObjectOf(const KelNavigInstance* instance) {
    return instance ? instance->GetReferenceImpl() : nullptr;
  }
  // ObjectOf a father on the path from the last node being opened upwards, walked with `open`
  // (the nodes being opened not yet passed): the one its node read when it is one of them.
  // Inline: a creation asks it once per father of the node being opened.
  KelBaseUnknown* ObjectOnPath(const KelNavigInstance* instance, std::size_t& open) const {
    if (open > 0) {
      const Node& node = **_boxes[open - 1];
      if (node.instance == instance) {
        --open;
        return node.object;
      }
    }
    return ObjectOf(instance);
  }
  // Whether the model object `object` of a requested node stands on the path from the root to it.
  bool OnPath(KelBaseUnknown* object);
  void AddToPath(KelBaseUnknown* object);
  void TakeFromPath(KelBaseUnknown* object);
  static void ShowOpen(Node& node) { ShowOpen(node.extension, node.parts, node.instance, node.activators, node.mode); }
  static void ShowOpen(KelNodeExtension& extension, const Parts& parts, KelNavigInstance* instance,
                       unsigned char activators, KelINavigNodeCtrl::ExpansionMode mode);

  KelBaseUnknown_var _controller;  // held while the model's and the application's code runs
  // The nodes being opened, the last one deepest, each in a box of its own that the next node at
  // its depth takes over: a node never moves, and an opening allocates one box per level.
  std::vector<std::unique_ptr<std::optional<Node>>> _boxes;
  std::size_t _open = 0;
  // The model objects of the nodes being opened and of their fathers; filled the first time a
  // creation asks to open a node. Few, near the root: in a list, looked through one by one;
  // beyond kNearPath, in the table.
  static constexpr std::size_t kNearPath = 32;
  std::vector<KelBaseUnknown*> _nearPath;
  std::unordered_map<KelBaseUnknown*, int> _path;  // object -> how many of those nodes show it
  bool _pathInTable = false;
  bool _pathKnown = false;
  KelArxLastClass _linkClass;  // what the class of the opened nodes' links answers
};

#endif
