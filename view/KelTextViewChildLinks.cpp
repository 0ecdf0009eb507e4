#include "KelTextViewChildLinks.h"

#include <algorithm>

#include "KelTextViewGraphLink.h"

void KelTextViewChildLinks::Append(KelTextViewGraphLink* link) {
  if (!_list) {
    // A node that has children mostly has several: the first growth steps are skipped.
    _list = std::make_unique<List>();
    _list->slots.reserve(4);
  }
  _list->slots.push_back(link);
  link->_position = static_cast<std::uint32_t>(_list->slots.size());
}

void KelTextViewChildLinks::Remove(KelTextViewGraphLink* link) {
  _list->slots[link->_position - 1] = nullptr;
  if (++_list->holes == _list->slots.size()) _list.reset();
}

const KelTextViewChildLinks::Slots KelTextViewChildLinks::kNone;

void KelTextViewChildLinks::Replace(Slots& reordered) {
  if (reordered.empty()) {
    _list.reset();
    return;
  }
  if (!_list) _list = std::make_unique<List>();
  _list->slots.swap(reordered);
  _list->holes = 0;
  Renumber();
}

void KelTextViewChildLinks::CloseHoles() {
  Slots& slots = _list->slots;
  slots.erase(std::remove(slots.begin(), slots.end(), nullptr), slots.end());
  _list->holes = 0;
  Renumber();
}

void KelTextViewChildLinks::Renumber() {
  std::uint32_t position = 0;
  for (KelTextViewGraphLink* link : _list->slots) link->_position = ++position;
}
