/*
 * The list is kept as plain ids, and model objects are made from them only on request. An id keeps
 * its object across calls to Models, even after a churn, so an updated parent gets the same
 * objects for surviving children.
 */
#include "BenchChildList.h"

#include <string>

#include "BenchSplitMix64.h"

BenchChildList::BenchChildList(int count) : _nextId(count) {
  _ids.reserve(static_cast<std::size_t>(count));
  for (int id = 0; id < count; ++id) _ids.push_back(id);
}

void BenchChildList::Churn(int steps, std::uint64_t seed) {
  BenchSplitMix64 random(seed);
  // Needs steps no larger than the list, since Below(0) would divide by zero.
  for (int step = 0; step < steps; ++step) _ids.erase(_ids.begin() + static_cast<long>(random.Below(_ids.size())));
  // The extra one makes the end a possible position.
  for (int step = 0; step < steps; ++step)
    _ids.insert(_ids.begin() + static_cast<long>(random.Below(_ids.size() + 1)), _nextId++);
  for (int step = 0; step < steps; ++step) {
    const auto from = static_cast<long>(random.Below(_ids.size()));
    const std::int64_t moved = _ids[static_cast<std::size_t>(from)];
    _ids.erase(_ids.begin() + from);
    _ids.insert(_ids.begin() + static_cast<long>(random.Below(_ids.size() + 1)), moved);
  }
}

std::uint64_t BenchChildList::Fnv1a() const {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::int64_t id : _ids)
    for (int byte = 0; byte < 8; ++byte) {
      // Shifting takes the low byte first on any host: id 258 feeds 2, 1, then six zeros.
      hash ^= (static_cast<std::uint64_t>(id) >> (8 * byte)) & 0xff;
      hash *= 0x100000001b3ull;
    }
  return hash;
}

BenchModelObject_var BenchChildList::MakeParent() {
  BenchModelObject_var parent = BenchModelObject::New("parent");
  parent->SetChildren(Models());
  return parent;
}

std::vector<KelBaseUnknown_var> BenchChildList::Models() {
  std::vector<KelBaseUnknown_var> models;
  models.reserve(_ids.size());
  for (std::int64_t id : _ids) {
    BenchModelObject_var& model = _models[id];
    if (!model) model = BenchModelObject::New("item" + std::to_string(id));
    models.push_back(KelBaseUnknown_var(model));
  }
  return models;
}
