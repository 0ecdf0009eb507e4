/*
 * Drops null entries in one pass, keeping the others in order.
 */
#include "KelListPtrKelNavigInstance.h"

#include <algorithm>

void KelListPtrKelNavigInstance::RemoveNulls() {
  _items.erase(std::remove(_items.begin(), _items.end(), nullptr), _items.end());
}
