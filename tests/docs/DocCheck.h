// DocCheck: finds the public declarations of a header that have no description. It reads the
// header as text, line by line, with the project's own layout in mind:
//   - a description is a `//` comment: on the line of the declaration, or on a line above it in
//     the same paragraph (the lines since the last blank line), so that one comment may tell a
//     group of related declarations;
//   - a class, struct or enum definition is also described when the file's opening comment names
//     it; an override takes the description of the operation it overrides; deleted and defaulted
//     functions, friends, forward declarations, macros, data members and handle aliases
//     (X_var = KelVar<X>) need none;
//   - only what code outside the class may call counts: members under `public:` (or of a struct
//     before any label), and everything at namespace scope. Function bodies are skipped.
//
//   std::vector<DocCheck::Finding> missing = DocCheck::Undescribed(lines);
//   for (const auto& f : missing) std::cout << path << ":" << f.line << ": " << f.text << "\n";
#ifndef DocCheck_H
#define DocCheck_H

#include <string>
#include <vector>

class DocCheck {
 public:
  // A declaration without description: its first line (1-based) and its text.
  struct Finding {
    int line;
    std::string text;
  };

  // The undescribed public declarations of a header given as its lines.
  static std::vector<Finding> Undescribed(const std::vector<std::string>& lines);
};

#endif
