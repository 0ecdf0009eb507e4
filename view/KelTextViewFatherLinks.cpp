#include "KelTextViewFatherLinks.h"

void KelTextViewFatherLinks::Append(KelTextViewGraphLink* link) {
  if (!_first) {
    _first = link;
    return;
  }
  if (!_more) _more = std::make_unique<std::vector<KelTextViewGraphLink*>>();
  _more->push_back(link);
}

void KelTextViewFatherLinks::Clear() {
  _first = nullptr;
  _more.reset();
}

std::vector<KelTextViewGraphLink*> KelTextViewFatherLinks::Copy() const {
  std::vector<KelTextViewGraphLink*> links;
  links.reserve(Size());
  for (KelTextViewGraphLink* link : *this) links.push_back(link);
  return links;
}
