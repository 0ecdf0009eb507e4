// KelBrowseJsonDocument: a JSON file read whole, the model behind arborix-browse's tree of a
// document. Load reads the file again; when it is not valid JSON, the last good document stays
// and Load tells why, with the line and column where the parser stopped. Objects keep their
// members in the file's order.
//
//   KelBrowseJsonDocument document("config.json");
//   std::string problem = document.Load();  // "config.json:3:2: syntax error ..." or empty
//   document.Root();                        // the last good document; null before the first
//
// A document is parsed at hundreds of megabytes a second into one block of its own, so a large
// one opens at once; an invalid one is parsed a second time, by a parser that says where it
// stopped. Documents nested deeper than the parser's limit (1,024 levels) are refused with a
// message saying so.
#ifndef KelBrowseJsonDocument_H
#define KelBrowseJsonDocument_H

#include <memory>
#include <string>

// A parsed document and one value of it; KelBrowseJsonValue.h defines them for the few files
// that read a document.
struct KelBrowseJsonParsed;
struct KelBrowseJsonValue;

class KelBrowseJsonDocument {
 public:
  explicit KelBrowseJsonDocument(std::string path);
  // Reads and parses the file; empty on success, else one line "path:line:column: what" (or
  // "path: what" when the file cannot be read or no place is known).
  std::string Load();
  // The last document read well. Entries hold it, so a document replaced by a later Load lives
  // until no entry shows it.
  const std::shared_ptr<const KelBrowseJsonParsed>& Root() const { return _root; }
  const std::string& Path() const { return _path; }

 private:
  std::string _path;
  std::shared_ptr<const KelBrowseJsonParsed> _root;
};

#endif
