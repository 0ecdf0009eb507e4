/*
 * Compares a view's rendering with the expected text and, on a mismatch, adds a test failure
 * carrying a line diff. Both texts are split into lines, a longest-common-subsequence table is
 * filled from the end, and a walk from the start emits kept, removed and added lines.
 */
#include "KitExpectRender.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    const std::string::size_type end = text.find('\n', start);
    if (end == std::string::npos) {
      // Without the marker, texts that differ only in their final newline would split into equal
      // lines and give a diff with no difference in it.
      lines.push_back(text.substr(start) + "  (no newline at the end)");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::string KitLineDiff(const std::string& expected, const std::string& actual) {
  if (expected == actual) return {};
  const std::vector<std::string> a = Lines(expected);
  const std::vector<std::string> b = Lines(actual);
  // Longest common subsequence of lines; renders are small.
  std::vector<std::vector<int>> common(a.size() + 1, std::vector<int>(b.size() + 1, 0));
  for (std::size_t i = a.size(); i-- > 0;)
    for (std::size_t j = b.size(); j-- > 0;)
      common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
  std::string diff;
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && a[i] == b[j]) {
      diff += "  " + a[i++] + "\n";
      // Testing j first keeps j + 1 inside the table. Ties go to removal: "x" against "y" gives "-
      // x", then "+ y".
      ++j;
    } else if (i < a.size() && (j == b.size() || common[i + 1][j] >= common[i][j + 1])) {
      diff += "- " + a[i++] + "\n";
    } else {
      diff += "+ " + b[j++] + "\n";
    }
  }
  return diff;
}

void ExpectRender(const KelTextView& view, const std::string& expected, const char* file, int line) {
  const std::string actual = view.Render();
  if (actual == expected) return;
  ADD_FAILURE_AT(file, line) << "The view renders otherwise (- expected only, + rendered only):\n"
                             << KitLineDiff(expected, actual);
}
