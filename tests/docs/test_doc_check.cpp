// The checker of descriptions, on small headers: what counts as described, what needs no
// description, and what it must report.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "DocCheck.h"

namespace {

// Blank lines inside the text stay as empty strings, because the checker ends a comment's
// paragraph there and counts them in its line numbers. A newline at the very end adds no extra
// element: "void Free();\n" gives one line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The lines of the findings.
std::vector<int> Reported(const std::string& header) {
  std::vector<int> lines;
  // The split lines are a temporary that the loop does not depend on, since each finding owns its
  // text and carries a plain number.
  for (const DocCheck::Finding& finding : DocCheck::Undescribed(Lines(header))) lines.push_back(finding.line);
  return lines;
}

}  // namespace

TEST(DocCheck, ReportsWhatHasNoDescription) {
  const struct {
    const char* what;
    const char* header;
    std::vector<int> lines;
  } cases[] = {
      {"a free function without comment", "void Free();\n", {1}},
      {"a free function with a comment above", "// Frees.\nvoid Free();\n", {}},
      {"a trailing comment", "void Free();  // frees\n", {}},
      {"a comment above the group", "// The pair.\nvoid A();\nvoid B();\n\nvoid C();\n", {5}},
      {"a class named by the file's opening comment",
       "// Kit: a kit.\n#ifndef K\nclass Kit {\n public:\n  void Use();\n};\n",
       {5}},
      {"a class named nowhere", "#ifndef K\nclass Kit {\n};\n", {2}},
      {"private and protected members",
       "// Kit: a kit.\nclass Kit {\n  void Hidden();\n protected:\n  void Base();\n private:\n  void Mine();\n};\n",
       {}},
      {"a struct's members are public", "// Kit: a kit.\nstruct Kit {\n  void Use();\n};\n", {3}},
      {"overrides, deleted and defaulted functions",
       "// Kit: a kit.\nclass Kit : public Base {\n public:\n  void Do() override;\n  Kit(const Kit&) = delete;\n"
       "  Kit() = default;\n};\n",
       {}},
      {"a function body is not read",
       "// Kit: a kit.\nclass Kit {\n public:\n  // Uses.\n  void Use() {\n    Other();\n    if (x) {\n      More();\n"
       "    }\n  }\n\n  void Next();\n};\n",
       {12}},
      {"a declaration over several lines is reported at its first",
       "// Kit: a kit.\nclass Kit {\n public:\n\n  void Use(int a,\n           int b);\n};\n",
       {5}},
      {"macros, friends, forward declarations, data and handle aliases",
       "class Other;\n// Kit: a kit.\nclass Kit {\n  KEL_DECLARE_CLASS(Kit)\n public:\n  friend class Other;\n  int "
       "count = 0;\n"
       "};\nusing Kit_var = KelVar<Kit>;\n",
       {}},
      {"a nested class under private",
       "// Kit: a kit.\nclass Kit {\n  class Part {\n   public:\n    void Use();\n  };\n public:\n  void Open();\n};\n",
       {8}},
      {"a type alias needs one", "using Count = int;\n", {1}},
      {"an enum named nowhere, its values not read", "enum class Mode : int {\n  A = 0,\n  B = f(1),\n};\n", {1}},
      {"a comment in a literal is no description",
       "const char* Name();\nvoid Text(const char* s = \"// no\");\n",
       {1, 2}},
      {"a template's comment above its head",
       "// Makes one.\ntemplate <class T>\nT* Make();\n\ntemplate <class T>\nT* Other();\n",
       {5}},
  };
  // Comparing whole vectors catches a missed declaration, an extra one and a wrong line alike. A
  // mismatch prints the case's description and lets the remaining cases run.
  for (const auto& c : cases) EXPECT_EQ(Reported(c.header), c.lines) << c.what;
}
