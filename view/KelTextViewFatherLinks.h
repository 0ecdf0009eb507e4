// KelTextViewFatherLinks: a node's father links in order, in one word. Nearly every node has one
// father, which the word points at; only a node with several has a list on the heap.
//
//   fathers.Append(link);
//   for (KelTextViewGraphLink* each : fathers) ...
//   fathers.RemoveIf([](const KelTextViewGraphLink* link) { return gone(link); });
#ifndef KelTextViewFatherLinks_H
#define KelTextViewFatherLinks_H

#include <cstddef>
#include <cstdint>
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

  // No link; the list of several is the owner's alone, so it is not copied.
  KelTextViewFatherLinks() = default;
  KelTextViewFatherLinks(const KelTextViewFatherLinks&) = delete;
  KelTextViewFatherLinks& operator=(const KelTextViewFatherLinks&) = delete;
  ~KelTextViewFatherLinks() { Clear(); }

  // How many father links; whether there is none.
  std::size_t Size() const { return Several() ? List()->size() : (_word ? 1 : 0); }
  bool Empty() const { return _word == 0; }
  // 0-based; `index` must be below Size().
  KelTextViewGraphLink* At(std::size_t index) const { return Several() ? (*List())[index] : One(); }
  Iterator begin() const { return Iterator(*this, 0); }
  Iterator end() const { return Iterator(*this, Size()); }
  std::vector<KelTextViewGraphLink*> Copy() const;

  // Appends a link at the end. Inline: a new node's first father, the usual case, is one store.
  void Append(KelTextViewGraphLink* link) {
    if (_word) return AppendToSome(link);
    _word = reinterpret_cast<std::uintptr_t>(link);
  }
  // Takes out the links `gone` gives true for, keeping the order of the others.
  template <class Gone>
  void RemoveIf(Gone gone);
  // Forgets every link and gives back the memory.
  void Clear() {
    if (Several()) DeleteList();
    _word = 0;
  }

 private:
  using Links = std::vector<KelTextViewGraphLink*>;
  // The word's lowest bit tells a list (links and lists are aligned, so it is free).
  bool Several() const { return (_word & 1u) != 0; }
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the word holds a link's address
  KelTextViewGraphLink* One() const { return reinterpret_cast<KelTextViewGraphLink*>(_word); }
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the word holds a list's address, tagged
  Links* List() const { return reinterpret_cast<Links*>(_word & ~std::uintptr_t{1}); }
  void DeleteList();
  // Append for a node that has a father already.
  void AppendToSome(KelTextViewGraphLink* link);

  std::uintptr_t _word = 0;  // none: 0; one: the link; several: the list of all, tagged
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
