// KelTextViewJournal: the calls the library made on a text view, one line each, such as
// "SetText(node3, a b)" or "ReorderChildLinks(node1, 2 1)". Nodes and links are named by their
// creation number in the view ("node3", "link2"). When switched off, nothing is formatted.
#ifndef KelTextViewJournal_H
#define KelTextViewJournal_H

#include <string>
#include <vector>

class KelTextViewJournal {
 public:
  // A journal that writes (on) or formats nothing (off).
  explicit KelTextViewJournal(bool on = false) : _on(on) {}

  // Whether it writes, adds an entry, the entries, and emptying them.
  bool IsOn() const { return _on; }
  void Add(std::string entry) {
    if (_on) _entries.push_back(std::move(entry));
  }
  const std::vector<std::string>& Entries() const { return _entries; }
  void Clear() { _entries.clear(); }

  // How the journal names a node and a link: "node3", "link2".
  static std::string NodeName(unsigned number) { return "node" + std::to_string(number); }
  static std::string LinkName(unsigned number) { return "link" + std::to_string(number); }

 private:
  bool _on;
  std::vector<std::string> _entries;
};

#endif
