/*
 * Covers nodes with several fathers, whose links live in a heap list.
 */
#include "KelTextViewFatherLinks.h"

void KelTextViewFatherLinks::AppendToSome(KelTextViewGraphLink* link) {
  if (Several()) {
    List()->push_back(link);
    return;
  }
  auto* several = new Links{One(), link};
  // The set low bit is what Several() tests; List() masks it off again.
  _word = reinterpret_cast<std::uintptr_t>(several) | 1u;
}

void KelTextViewFatherLinks::DeleteList() { delete List(); }

std::vector<KelTextViewGraphLink*> KelTextViewFatherLinks::Copy() const {
  std::vector<KelTextViewGraphLink*> links;
  links.reserve(Size());
  for (KelTextViewGraphLink* link : *this) links.push_back(link);
  return links;
}
