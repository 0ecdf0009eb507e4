/*
 * Keeps a tree of numbered objects twice: as a shadow in _entries and as the children given to the
 * real model objects. A change edits the shadow first, then Publish rebuilds the answer of the
 * object concerned. The methods that change children return the ids to redraw; asking for the
 * redraw is left to the caller. An id is an index in _entries, so killed entries stay and ids are
 * not reused.
 */
#include "RandomTreeModel.h"

#include <algorithm>

std::uint64_t RandomSource::Next() {
  _state += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = _state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

RandomTreeModel::RandomTreeModel(int objects, RandomSource& random) {
  for (int id = 0; id < objects; ++id) {
    Make();
    if (id == 0) continue;
    // Below(id) gives 0 to id - 1, so the father already exists and no loop can form.
    const int father = random.Below(id);
    Insert(id, father, random.Below(ChildCount(father) + 1));
  }
}

RandomTreeModel::~RandomTreeModel() {
  for (Entry& entry : _entries) entry.object->ClearChildren();
}

int RandomTreeModel::Make() {
  const int id = Size();
  Entry entry;
  // The object keeps a reference to _hook, so a hook set later also reaches objects made before
  // it.
  entry.object = KelMake<RandomModelObject>(id, "n" + std::to_string(id), _hook);
  _ids.emplace(entry.object->GetImpl(0), id);
  _entries.push_back(std::move(entry));
  return id;
}

int RandomTreeModel::IdOf(KelBaseUnknown* implementation) const {
  const auto found = _ids.find(implementation);
  return found == _ids.end() ? -1 : found->second;
}

bool RandomTreeModel::InTree(int id) const {
  if (!_entries[id].alive) return false;
  while (_entries[id].father >= 0) id = _entries[id].father;
  return id == Root();
}

bool RandomTreeModel::IsBelow(int id, int ancestor) const {
  for (; id >= 0; id = _entries[id].father)
    if (id == ancestor) return true;
  return false;
}

std::vector<int> RandomTreeModel::InTreeObjects(bool withRoot) const {
  std::vector<int> ids;
  for (int id = withRoot ? 0 : 1; id < Size(); ++id)
    if (InTree(id)) ids.push_back(id);
  return ids;
}

// Lists only the tops of detached sub-trees: what hangs below them has a father and comes back
// with them. The root, which has no father either, is skipped.
std::vector<int> RandomTreeModel::DetachedObjects() const {
  std::vector<int> ids;
  for (int id = 1; id < Size(); ++id)
    if (_entries[id].alive && _entries[id].father < 0) ids.push_back(id);
  return ids;
}

// With nulls on, children 5 and 8 are published as null, 5, null, 8, null, and an empty list as
// two nulls; the cycle child comes last.
void RandomTreeModel::Publish(int id) {
  const Entry& entry = _entries[id];
  std::vector<KelBaseUnknown*> children;
  if (entry.nulls) children.push_back(nullptr);
  for (int child : entry.children) {
    children.push_back(_entries[child].object.get());
    if (entry.nulls) children.push_back(nullptr);
  }
  if (entry.nulls && entry.children.empty()) children.push_back(nullptr);
  if (entry.cycle >= 0) children.push_back(_entries[entry.cycle].object.get());
  entry.object->SetChildren(children);
}

std::vector<int> RandomTreeModel::SetNulls(int id, bool nulls) {
  _entries[id].nulls = nulls;
  Publish(id);
  return {id};
}

std::vector<int> RandomTreeModel::SetCycle(int id, int ancestor) {
  _entries[id].cycle = ancestor;
  Publish(id);
  return {id};
}

// The object must have no father yet, since a former father's list is not touched here; a position
// past the end appends.
std::vector<int> RandomTreeModel::Insert(int id, int father, int position) {
  std::vector<int>& siblings = _entries[father].children;
  siblings.insert(siblings.begin() + std::min<int>(position, static_cast<int>(siblings.size())), id);
  _entries[id].father = father;
  Publish(father);
  return {father};
}

std::vector<int> RandomTreeModel::Detach(int id) {
  const int father = _entries[id].father;
  if (father < 0) return {};
  std::vector<int>& siblings = _entries[father].children;
  siblings.erase(std::find(siblings.begin(), siblings.end(), id));
  _entries[id].father = -1;
  Publish(father);
  return {father};
}

std::vector<int> RandomTreeModel::Move(int id, int father, int position) {
  std::vector<int> changed = Detach(id);
  Insert(id, father, position);
  // Under the same father, Detach has already listed it, so it is not given twice.
  if (changed.empty() || changed[0] != father) changed.push_back(father);
  return changed;
}

void RandomTreeModel::Rename(int id) {
  Entry& entry = _entries[id];
  entry.object->SetIdentifiers({"n" + std::to_string(id), "v" + std::to_string(++entry.renames)});
}

std::vector<int> RandomTreeModel::Kill(int id) {
  std::vector<int> changed = Detach(id);
  for (int child : _entries[id].children) _entries[child].father = -1;
  _entries[id].children.clear();
  _entries[id].nulls = false;
  _entries[id].cycle = -1;
  Publish(id);
  _entries[id].alive = false;
  _entries[id].object->MarkNull();
  return changed;
}
