// KelNavigInstancePrivateData's walks along the father chain: the loops that read every obsolete
// path from an instance up to the first father whose cache is confirmed, then build the caches
// again on the way down. They guarantee that
//   - a chain of any length costs no stack (loops, never recursion);
//   - a cycle in the father chain ends at the first instance met twice (the visited set), also
//     when a model asks for a path from inside a walk;
//   - what they cache is what a walk would compute again, stamped with the current generation.
// The cache they fill, and the fast reads that answer without them, are in
// KelNavigInstancePrivateData.cpp.
#include <vector>

#include "KelHashObject.h"
#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"
#include "KelNavigPathMemory.h"
#include "KelNavigPathShared.h"

using KelArxPaths::g_chainGeneration;
using KelArxPaths::g_walksInProgress;
using KelArxPaths::kLongestKeptChain;
using KelArxPaths::PathSeparator;

namespace {

// The instances whose concatenated path is being computed right now: a cycle in the father chain
// stops at the first instance met twice.
// Open addressing: a walk enters and leaves it without an allocation per step.
KelHashObject& InstancesBeingVisited() {
  static KelHashObject visited(64);
  return visited;
}

}  // namespace

// Takes the walked instances out of the visited set on every way out, exceptions included.
class KelNavigInstancePrivateData::Walk {
 public:
  Walk() { ++g_walksInProgress; }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
  ~Walk() {
    for (KelNavigInstance* instance : _instances) InstancesBeingVisited().RemoveValue(instance);
    --g_walksInProgress;
  }
  // False when the instance is null or already being visited.
  bool Enter(KelNavigInstance* instance) {
    if (!instance || !InstancesBeingVisited().Insert(instance, instance)) return false;
    _instances.push_back(instance);
    return true;
  }

 private:
  std::vector<KelNavigInstance*> _instances;
};

bool KelNavigInstancePrivateData::WalkForKey() {
  Walk walk;
  if (!walk.Enter(_instance)) return false;
  GetNodePath(0, nullptr);
  if (!OwnPathIsCurrent(nullptr)) return false;
  KelNavigInstancePrivateData* father = FatherData();
  if (father && !father->EnsureChain(walk)) return false;
  // The walk may have read paths: this one must still be the one read.
  return OwnPathIsCurrent(nullptr);
}

bool KelNavigInstancePrivateData::EnsureChain(Walk& walk) {
  if (ChainIsCurrent()) return true;
  // Up to the first father whose cache is confirmed, reading each obsolete path on the way, then
  // down: a cache still built from what its path and its father's say is kept (with the memory
  // entry found for it), any other is built again from its father's, carrying the hash (and the
  // text while it is short). A chain of any length costs no stack.
  std::vector<KelNavigInstancePrivateData*> steps;
  KelNavigInstancePrivateData* top = nullptr;
  for (KelNavigInstancePrivateData* step = this; step; step = step->FatherData()) {
    if (!walk.Enter(step->_instance)) return false;
    if (step != this && step->_chain && step->_chain->checkedAt == g_chainGeneration) {
      top = step;
      break;
    }
    step->GetNodePath(0, nullptr);
    steps.push_back(step);
  }
  const Chain* father = top ? top->_chain.get() : nullptr;
  for (std::size_t i = steps.size(); i-- > 0;) {
    KelNavigInstancePrivateData* step = steps[i];
    // A path that could not be read stays obsolete: nothing is cached on it.
    if (!step->OwnPathIsCurrent(nullptr)) return false;
    father = step->BuildOn(father);
  }
  for (KelNavigInstancePrivateData* step : steps) step->_chain->checkedAt = g_chainGeneration;
  return true;
}

KelNavigInstancePrivateData::Chain* KelNavigInstancePrivateData::BuildOn(const Chain* father) {
  const std::uint64_t fatherVersion = father ? father->version : 0;
  Chain* chain = _chain.get();
  if (chain && chain->ownVersion == _pathVersion && chain->fatherVersion == fatherVersion) return chain;
  const std::string& own = _path.Str();
  ChainText text;
  bool hasText = !father || father->hasText;
  if (hasText) {
    const std::size_t length = father ? father->text.size() + PathSeparator().Str().size() + own.size() : own.size();
    hasText = length <= kLongestKeptChain;
    if (hasText) {
      text.reserve(length);
      if (father) {
        text += father->text;
        text.append(PathSeparator().Str().data(), PathSeparator().Str().size());
      }
      text.append(own.data(), own.size());
    }
  }
  StoreChain(std::move(text), hasText,
             KelNavigPathMemory::Continue(father ? father->childSeed : KelNavigPathMemory::kHashSeed, own),
             fatherVersion);
  return _chain.get();
}

bool KelNavigInstancePrivateData::ChainOnCurrentFather() {
  if (!_instance || g_walksInProgress != 0 || !OwnPathIsCurrent(nullptr)) return false;
  KelNavigInstancePrivateData* father = FatherData();
  // A father that is this instance is a cycle: only a walk names it.
  if (father == this || (father && !father->ChainIsCurrent())) return false;
  BuildOn(father ? father->_chain.get() : nullptr)->checkedAt = g_chainGeneration;
  return true;
}

KelUnicodeString KelNavigInstancePrivateData::WalkChain(unsigned char force, const GUID* navigateIID) {
  // Walked leaf first, as a loop: a chain of any length costs no stack. Each step's own component
  // is computed before its father's, and only the leaf uses the identifier. The walk stops at a
  // father whose cache is current: above it, every step would answer from its cache.
  std::vector<KelNavigInstancePrivateData*> steps;
  std::vector<KelUnicodeString> components;
  KelNavigInstancePrivateData* cachedTop = nullptr;
  bool cycle = false;
  {
    Walk visited;
    KelNavigInstancePrivateData* step = this;
    const GUID* stepIID = navigateIID;
    while (step) {
      if (!visited.Enter(step->_instance)) {
        // The instance met twice contributes an empty component, still joined by the separator.
        components.emplace_back();
        cycle = true;
        break;
      }
      if (step != this && !force && step->ChainIsCurrent() && step->_chain->hasText) {
        cachedTop = step;
        break;
      }
      components.push_back(step->GetNodePath(force, stepIID));
      steps.push_back(step);
      stepIID = nullptr;
      step = step->FatherData();
    }
  }

  std::string text;
  bool keeping = !cycle;
  std::uint64_t fatherVersion = 0;
  std::uint64_t hash = KelNavigPathMemory::kHashSeed;
  if (cachedTop) {
    text.assign(cachedTop->_chain->text.data(), cachedTop->_chain->text.size());
    fatherVersion = cachedTop->_chain->version;
    hash = cachedTop->_chain->hash;
  }
  std::vector<KelNavigInstancePrivateData*> kept;
  const bool joinFirst = cachedTop != nullptr;
  for (std::size_t i = components.size(); i-- > 0;) {
    if (i + 1 != components.size() || joinFirst) {
      text += PathSeparator().Str();
      hash = KelNavigPathMemory::Continue(hash, PathSeparator().Str());
    }
    text += components[i].Str();
    hash = KelNavigPathMemory::Continue(hash, components[i].Str());
    if (cycle && i + 1 == components.size()) continue;  // the empty component of the cycle
    KelNavigInstancePrivateData* step = steps[i];
    if (step == this || !keeping) continue;
    keeping = text.size() <= kLongestKeptChain && step->OwnPathIsCurrent(nullptr);
    if (!keeping) continue;
    step->StoreChain(ChainText(text.data(), text.size()), true, hash, fatherVersion);
    fatherVersion = step->_chain->version;
    kept.push_back(step);
  }
  for (KelNavigInstancePrivateData* step : kept) step->_chain->checkedAt = g_chainGeneration;
  return KelUnicodeString(std::move(text));
}
