// KelCallbackNumbers: hands out callback numbers and finds the record of a number in one step.
//
// Numbers count up from 1 and wrap from the largest int back to 1. The table is direct-mapped:
// a live number sits in slot (number & mask), and a number whose slot is taken is passed over,
// so no two live callbacks share a number, a look-up is one slot, and the table stays at most
// three quarters full. Handing out a number scans forward from the last one; each slot passed
// over costs once per sweep of the counter through the table, and at least a quarter of the
// slots are free, so the cost is O(1) amortised.
//
//   const int number = numbers.Assign(record);   // record->number is set
//   numbers.Find(number) == record;
//   numbers.Forget(record);
#ifndef KelCallbackNumbers_H
#define KelCallbackNumbers_H

#include <climits>
#include <cstddef>

#include "KelCallbackRecord.h"

class KelCallbackNumbers {
 public:
  // An empty table; it takes its slots with the first number. It owns them, so it is not copied.
  KelCallbackNumbers() = default;
  ~KelCallbackNumbers();
  KelCallbackNumbers(const KelCallbackNumbers&) = delete;
  KelCallbackNumbers& operator=(const KelCallbackNumbers&) = delete;

  // Gives `record` the next free number, stores it in `record->number` and returns it. Inline:
  // every registration takes one.
  int Assign(KelCallbackRecord* record) {
    if (_count >= _growAt) Grow();
    int number = _last;
    do number = number == INT_MAX ? 1 : number + 1;
    while (_slots[SlotOf(number)]);
    _slots[SlotOf(number)] = record;
    ++_count;
    _last = number;
    record->number = number;
    return number;
  }
  // The live record of that number, or null.
  KelCallbackRecord* Find(int number) const;
  // The record in the slot of that number, which is the number's only when its number is that
  // one (the caller compares); null for an empty slot.
  KelCallbackRecord* InSlotOf(int number) const { return number > 0 && _slots ? _slots[SlotOf(number)] : nullptr; }
  // The record's number becomes free.
  void Forget(const KelCallbackRecord* record);
  // The next number handed out is the first free one after `number`.
  void SetLast(int number) { _last = number; }

 private:
  std::size_t SlotOf(int number) const { return static_cast<std::size_t>(number) & _mask; }
  void Grow();

  KelCallbackRecord** _slots = nullptr;
  std::size_t _capacity = 0;
  std::size_t _mask = 0;
  std::size_t _count = 0;
  std::size_t _growAt = 0;  // 3/4 of the slots: the count at which they double
  int _last = 0;
};

#endif
