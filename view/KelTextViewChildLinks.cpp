#include "KelTextViewChildLinks.h"

#include <algorithm>

#include "KelTextViewGraphLink.h"

void KelTextViewChildLinks::Append(KelTextViewGraphLink* link) {
  _slots.push_back(link);
  link->_position = static_cast<std::uint32_t>(_slots.size());
}

void KelTextViewChildLinks::Remove(KelTextViewGraphLink* link) {
  _slots[link->_position - 1] = nullptr;
  ++_holes;
  if (_holes == _slots.size()) {
    _slots.clear();
    _holes = 0;
  }
}

const std::vector<KelTextViewGraphLink*>& KelTextViewChildLinks::Links() {
  if (_holes) CloseHoles();
  return _slots;
}

void KelTextViewChildLinks::Replace(std::vector<KelTextViewGraphLink*>& reordered) {
  _slots.swap(reordered);
  _holes = 0;
  Renumber();
}

void KelTextViewChildLinks::Clear() {
  std::vector<KelTextViewGraphLink*>().swap(_slots);
  _holes = 0;
}

void KelTextViewChildLinks::CloseHoles() {
  _slots.erase(std::remove(_slots.begin(), _slots.end(), nullptr), _slots.end());
  _holes = 0;
  Renumber();
}

void KelTextViewChildLinks::Renumber() {
  std::uint32_t position = 0;
  for (KelTextViewGraphLink* link : _slots) link->_position = ++position;
}
