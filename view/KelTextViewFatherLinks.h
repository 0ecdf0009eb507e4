// KelTextViewFatherLinks: a node's father links in order. Nearly every node has one father, so
// the first link is kept inline and only the others go to the heap.
//
//   fathers.Append(link);
//   for (KelTextViewGraphLink* each : fathers) ...
//   fathers.RemoveIf([](const KelTextViewGraphLink* link) { return gone(link); });
#ifndef KelTextViewFatherLinks_H
#define KelTextViewFatherLinks_H

#include <cstddef>
#include <memory>
#include <vector>

class KelTextViewGraphLink;

class KelTextViewFatherLinks {
 public:
  // Iterator: walks the father links in order.
  class Iterator {
   public:
    // At the 0-based `index` of `links`; the link there, the next place, and inequality for loops.
    Iterator(const KelTextViewFatherLinks& links, std::size_t index) : _links(&links), _index(index) {}
    KelTextViewGraphLink* operator*() const { return _links->At(_index); }
    Iterator& operator++() {
      ++_index;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return _index != other._index; }

   private:
    const KelTextViewFatherLinks* _links;
    std::size_t _index;
  };

  // How many father links; whether there is none.
  std::size_t Size() const { return _first ? 1 + (_more ? _more->size() : 0) : 0; }
  bool Empty() const { return _first == nullptr; }
  // 0-based; `index` must be below Size().
  KelTextViewGraphLink* At(std::size_t index) const { return index == 0 ? _first : (*_more)[index - 1]; }
  Iterator begin() const { return Iterator(*this, 0); }
  Iterator end() const { return Iterator(*this, Size()); }
  std::vector<KelTextViewGraphLink*> Copy() const;

  // Appends a link at the end.
  void Append(KelTextViewGraphLink* link);
  // Takes out the links `gone` gives true for, keeping the order of the others.
  template <class Gone>
  void RemoveIf(Gone gone);
  // Forgets every link and gives back the memory.
  void Clear();

 private:
  KelTextViewGraphLink* _first = nullptr;
  std::unique_ptr<std::vector<KelTextViewGraphLink*>> _more;  // the links after the first; null when none
};

template <class Gone>
void KelTextViewFatherLinks::RemoveIf(Gone gone) {
  std::vector<KelTextViewGraphLink*> kept;
  for (KelTextViewGraphLink* link : *this)
    if (!gone(link)) kept.push_back(link);
  Clear();
  for (KelTextViewGraphLink* link : kept) Append(link);
}

#endif
