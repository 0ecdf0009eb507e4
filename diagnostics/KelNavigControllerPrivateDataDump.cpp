// The graph dump: KelNavigControllerPrivateData::DumpGraph writes the tree of one controller, one
// line per instance with its node path, identification strings and expanded state, indented four
// spaces per level:
//
//       PartA ( Part#A# ) isExpanded:1
//
// The file is "c:/temp/ARX_graph_dump.txt" (on systems without drive letters, the folder "c:/temp"
// of the working directory, made when missing): a fixed name, so nothing from outside can move
// the dump elsewhere. The first dump of the process empties it; later ones append after four
// empty lines. Writing is best effort.
//
// The walk keeps its own stack, so a deep tree cannot exhaust the call stack, and a child that
// leads back to an instance already being dumped on the current branch (a model whose children
// lead back to an ancestor) is written once, marked " !# Cycle #!", without its sub-tree.
#include <filesystem>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "KelEnvironment.h"
#include "KelErrorReport.h"
#include "KelINavigElement.h"
#include "KelINavigateObject.h"
#include "KelNavigController.h"
#include "KelNavigControllerMaps.h"
#include "KelNavigControllerPrivateData.h"
#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"
#include "KelTextStream.h"

namespace {

constexpr const char* kSource = "KelArxMain.m/src/KelNavigControllerPrivateData";
constexpr const char* kDumpFolder = "c:/temp/";
constexpr const char* kDumpFileName = "ARX_graph_dump.txt";

using ChildList = KelListValKelBaseUnknown_var;

class GraphDump {
 public:
  GraphDump(KelNavigController* controller, KelHashObject* instances, KelTextStream& out)
      : _controller(controller), _instances(instances), _out(out) {}

  void FromRoot(KelNavigInstance* root) {
    Enter(root, 0);
    while (!_branch.empty()) {
      Frame& top = _branch.back();
      if (!top.children || top.next > top.children->Size()) {
        _onBranch.erase(top.instance);
        _branch.pop_back();
        continue;
      }
      const KelBaseUnknown_var& child = (*top.children)[top.next++];
      const int depth = top.depth + 1;
      if (KelNavigInstance* instance = InstanceShowing(child)) Enter(instance, depth);  // `top` may move here
    }
  }

 private:
  struct Frame {
    KelNavigInstance* instance;
    int depth;
    std::unique_ptr<ChildList> children;  // null when the instance's sub-tree is not dumped
    int next;
  };

  // Writes the instance's line and, unless it closes a cycle or has no navigate object, makes
  // its children the next to dump.
  void Enter(KelNavigInstance* instance, int depth) {
    if (!instance || !_controller) KelFatalErrorSimple("instance && controller", kSource, __LINE__);
    for (int level = 0; level < depth; ++level) _out << "    ";
    _out << KelNavigInstancePrivateData::GetNodePath(instance, 0, nullptr) << " ( ";
    const KelINavigateObject_var navigate(instance->GetReference().get());
    if (!navigate) {
      _out << " !# Name Not Accessible #!\n";
      return;
    }
    if (const std::unique_ptr<KelListValKelUnicodeString> strings{navigate->GetIdentifiers()})
      for (const KelUnicodeString& string : *strings) _out << string << "#";
    _out << " ) isExpanded:" << _controller->ListedExpandedNode(instance);
    if (!_onBranch.insert(instance).second) {
      _out << " !# Cycle #!\n";
      return;
    }
    _out << "\n";
    _branch.push_back(Frame{instance, depth, std::unique_ptr<ChildList>(navigate->GetChildren()), 1});
  }

  // The instance that shows the child in this controller: that of its first element, else the
  // first instance whose element is the child itself; null when there is none.
  KelNavigInstance* InstanceShowing(const KelBaseUnknown_var& child) {
    if (!child) return nullptr;
    if (const std::unique_ptr<ChildList> elements{_controller->GetAssociatedElements(child)}) {
      if (elements->Size() > 0) {
        const KelINavigElement_var first((*elements)[1].get());
        if (KelNavigInstance* instance = first ? first->GetAssociatedInstance() : nullptr) return instance;
      }
    }
    const auto found = InstanceOfElement().find(child->GetImpl(0));
    return found == InstanceOfElement().end() ? nullptr : found->second;
  }

  // Element implementation -> the first instance of the table registered for it, made once per dump.
  const std::unordered_map<KelBaseUnknown*, KelNavigInstance*>& InstanceOfElement() {
    if (!_instanceOfElement) {
      _instanceOfElement = std::make_unique<std::unordered_map<KelBaseUnknown*, KelNavigInstance*>>();
      KelNavigInstancesMap(_instances).ForEach([this](KelNavigInstance* instance, KelBaseUnknown* element) {
        _instanceOfElement->emplace(element, instance);
      });
    }
    return *_instanceOfElement;
  }

  KelNavigController* _controller;
  KelHashObject* _instances;
  KelTextStream& _out;
  std::vector<Frame> _branch;
  std::unordered_set<KelNavigInstance*> _onBranch;
  std::unique_ptr<std::unordered_map<KelBaseUnknown*, KelNavigInstance*>> _instanceOfElement;
};

int dumpsMade = 0;

}  // namespace

void KelNavigControllerPrivateData::DumpGraph() {
  if (!KelDevelopmentStage()) {
    KelSysLogAbend("forbidden functionnality outside development environment", kSource, __LINE__);
    return;
  }
  ++dumpsMade;
  std::error_code ignored;
  std::filesystem::create_directories(kDumpFolder, ignored);
  KelTextStream out;
  out.Open(KelUnicodeString(kDumpFolder) + kDumpFileName, dumpsMade == 1 ? 0 : 1);
  if (dumpsMade > 1) out << "\n\n\n\n";
  KelHashObject* instances = _controller ? _controller->GetInstancesList() : nullptr;
  if (!instances) KelFatalErrorSimple("associated_instances", kSource, __LINE__);
  KelNavigInstance* root = nullptr;
  KelBaseUnknown* element = nullptr;
  if (KelNavigInstancesMap(instances).First(root, element)) {
    while (root->GetFather()) root = root->GetFather();
    GraphDump(_controller, instances, out).FromRoot(root);
  }
  out.Close();
}
