// KelBrowseJsonParsed and KelBrowseJsonValue: a JSON document as its parser keeps it, and one of
// its values (a reference into the document, valid while the document lives).
#ifndef KelBrowseJsonValue_H
#define KelBrowseJsonValue_H

#include <simdjson.h>

#include <string>

struct KelBrowseJsonParsed {
  simdjson::dom::parser parser;  // owns the document's values
  simdjson::dom::element root;
};

struct KelBrowseJsonValue {
  simdjson::dom::element element;

  // Whether the value is shown as a folder: an object or an array.
  bool IsContainer() const;
  // Whether it is an object or array with at least one member or element.
  bool HasMembers() const;
  // What a scalar shows: numbers, true, false and null as JSON writes them; a string between
  // double quotes, escaped as file names are (KelBrowseName).
  std::string ScalarText() const;
};

#endif
