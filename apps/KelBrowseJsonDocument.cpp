#include "KelBrowseJsonDocument.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>

#include "KelBrowseJsonValue.h"
#include "KelBrowseName.h"

namespace {

// Where a document that the fast parser refused goes wrong, told as compilers do: the second
// parser's place and words. Empty when the second parser takes the document (a limit of the
// first one, such as its depth).
std::string PlaceOfProblem(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  try {
    const nlohmann::json checked =
        nlohmann::json::parse(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    (void)checked;
  } catch (const nlohmann::json::parse_error& error) {
    static const std::regex place("parse error at line ([0-9]+), column ([0-9]+): (.*)");
    std::cmatch found;
    if (std::regex_search(error.what(), found, place))
      return path + ":" + found[1].str() + ":" + found[2].str() + ": " + found[3].str();
    return path + ": byte " + std::to_string(error.byte) + ": " + error.what();
  } catch (const nlohmann::json::exception&) {
  }
  return {};
}

}  // namespace

KelBrowseJsonDocument::KelBrowseJsonDocument(std::string path) : _path(std::move(path)) {}

std::string KelBrowseJsonDocument::Load() {
  // The path and the parser's words may hold any byte: escaped, they cannot act on the terminal.
  simdjson::padded_string text;
  if (simdjson::padded_string::load(_path).get(text) != simdjson::SUCCESS)
    return KelBrowseName::Escape(_path + ": cannot read: " + std::strerror(errno));
  auto parsed = std::make_shared<KelBrowseJsonParsed>();
  const simdjson::error_code failed = parsed->parser.parse(text).get(parsed->root);
  if (failed != simdjson::SUCCESS) {
    const std::string placed = PlaceOfProblem(_path);
    return KelBrowseName::Escape(placed.empty() ? _path + ": " + simdjson::error_message(failed) : placed);
  }
  _root = std::move(parsed);
  return {};
}

bool KelBrowseJsonValue::IsContainer() const { return element.is_object() || element.is_array(); }

bool KelBrowseJsonValue::HasMembers() const {
  if (element.is_object()) return element.get_object().begin() != element.get_object().end();
  if (element.is_array()) return element.get_array().begin() != element.get_array().end();
  return false;
}

std::string KelBrowseJsonValue::ScalarText() const {
  // A string is escaped as names are, so that no character of it reaches the terminal raw.
  if (element.is_string()) return "\"" + KelBrowseName::Escape(std::string(element.get_string().value())) + "\"";
  return simdjson::minify(element);
}
