#include "DocCheck.h"

#include <cctype>
#include <regex>

namespace {

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The line without its trailing comment and without the contents of its literals (which may
// hold braces, slashes and quotes); `commented` tells whether a comment was cut.
std::string Code(const std::string& line, bool& commented) {
  std::string code;
  commented = false;
  char quote = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote) {
      if (c == '\\') {
        ++i;
      } else if (c == quote) {
        quote = 0;
        code += c;
      }
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      code += c;
    } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
      commented = true;
      break;
    } else {
      code += c;
    }
  }
  return Trimmed(code);
}

int Count(const std::string& text, char c) {
  int n = 0;
  for (char each : text) n += each == c;
  return n;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

struct Scope {
  bool isPublic;
  bool reachable;  // whether code outside may name what the scope holds (a private nested class: no)
};

}  // namespace

std::vector<DocCheck::Finding> DocCheck::Undescribed(const std::vector<std::string>& lines) {
  static const std::regex macroCall(R"(^[A-Z][A-Z0-9_]*\(.*\)\s*;?$)");
  static const std::regex classHead(R"(^(template\s*<.*>\s*)?(class|struct|union)\s+([A-Za-z_]\w*)[^;]*$)");
  static const std::regex enumHead(R"(^enum(\s+class)?\s+([A-Za-z_]\w*).*)");
  static const std::regex handleAlias(R"(^using\s+(\w+)_var\s*=\s*KelVar<\s*\1\s*>\s*;$)");

  // The file's opening comment, which names the classes it holds.
  std::string opening;
  for (const std::string& line : lines) {
    const std::string text = Trimmed(line);
    if (!StartsWith(text, "//")) break;
    opening += text + "\n";
  }

  std::vector<Finding> findings;
  std::vector<Scope> scopes{{true, true}};  // namespace scope at the bottom
  bool paragraphDescribed = false;
  int bodyDepth = 0;      // inside a function body or an enum's braces
  bool inMacro = false;   // a preprocessor line continued with a backslash
  std::string statement;  // a declaration spread over several lines
  int statementLine = 0;
  bool statementCommented = false;

  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::string& line = lines[index];
    const std::string text = Trimmed(line);
    if (inMacro) {
      inMacro = !text.empty() && text.back() == '\\';
      continue;
    }
    if (text.empty()) {
      paragraphDescribed = false;
      continue;
    }
    if (StartsWith(text, "//")) {
      paragraphDescribed = true;
      continue;
    }
    if (text[0] == '#') {
      inMacro = text.back() == '\\';
      continue;
    }
    bool commented = false;
    const std::string code = Code(line, commented);
    if (bodyDepth > 0) {
      bodyDepth += Count(code, '{') - Count(code, '}');
      continue;
    }
    if (statement.empty()) {
      if (code == "public:" || code == "private:" || code == "protected:") {
        scopes.back().isPublic = scopes.back().reachable && code == "public:";
        continue;
      }
      if (StartsWith(code, "}")) {
        if (scopes.size() > 1) scopes.pop_back();
        continue;
      }
      if (code == "{") continue;    // the brace of a class head on the line above
      if (StartsWith(code, ":")) {  // a constructor's initialisers, after its head
        bodyDepth = Count(code, '{') - Count(code, '}');
        if (bodyDepth < 0) bodyDepth = 0;
        continue;
      }
      statementLine = static_cast<int>(index) + 1;
      statementCommented = false;
    }
    statement += (statement.empty() ? "" : " ") + code;
    statementCommented = statementCommented || commented;
    const int parens = Count(statement, '(') - Count(statement, ')');
    const char last = statement.empty() ? ' ' : statement.back();
    const bool ends = parens <= 0 && (last == ';' || last == '{' || last == '}' || last == ')');
    const bool classLine = std::regex_match(statement, classHead);
    if (!ends && !classLine) continue;

    const std::string declaration = statement;
    statement.clear();
    const bool isPublic = scopes.back().isPublic;
    const bool described = paragraphDescribed || statementCommented;
    std::smatch match;
    if (std::regex_match(declaration, macroCall)) continue;
    if (StartsWith(declaration, "friend ") || StartsWith(declaration, "namespace")) {
      if (StartsWith(declaration, "namespace") && last == '{') scopes.push_back({true, true});
      continue;
    }
    if (std::regex_match(declaration, match, classHead)) {
      const std::string name = match[3];
      const bool namedByFile = opening.find(name) != std::string::npos;
      if (isPublic && !described && !namedByFile) findings.push_back({statementLine, declaration});
      // The class's own members start private, a struct's public, and need descriptions of their
      // own; a definition on one line holds none.
      if (Count(declaration, '{') > Count(declaration, '}') || declaration.find('{') == std::string::npos) {
        scopes.push_back({isPublic && match[2] != "class", isPublic});
        paragraphDescribed = false;
      }
      continue;
    }
    const int opens = Count(declaration, '{') - Count(declaration, '}');
    if (std::regex_match(declaration, match, enumHead)) {
      const std::string name = match[2];
      if (isPublic && !described && opening.find(name) == std::string::npos)
        findings.push_back({statementLine, declaration});
      bodyDepth = opens > 0 ? opens : 0;
      continue;
    }
    bodyDepth = opens > 0 ? opens : 0;
    if (!isPublic || described || std::regex_match(declaration, handleAlias)) continue;
    const auto paren = declaration.find('(');
    const auto assign = declaration.find('=');
    const bool isOperator = declaration.find("operator") != std::string::npos;
    const bool isFunction = paren != std::string::npos && (assign == std::string::npos || paren < assign || isOperator);
    // An alias names a type; a using-declaration (using Base::Base;) only brings a name in.
    const bool isAlias =
        (StartsWith(declaration, "using ") && assign != std::string::npos) || StartsWith(declaration, "typedef ");
    if (!isFunction && !isAlias) continue;  // a data member, a variable, a using-declaration
    const std::string head = declaration.substr(0, declaration.find('{'));
    // A member defined outside its class is described where the class declares it.
    if (head.substr(0, head.find('(')).find("::") != std::string::npos) continue;
    if (head.find(" override") != std::string::npos || head.find("= delete") != std::string::npos ||
        head.find("= default") != std::string::npos)
      continue;
    findings.push_back({statementLine, declaration});
  }
  return findings;
}
