// ExpectRender: expects the view to render exactly `expected`; on a difference, the failure
// shows both texts line by line ("-" expected only, "+" rendered only) at the caller's line.
//
//   ExpectRender(view,
//                "[-] Garden\n"
//                "  [+] Roses *\n");
#ifndef KitExpectRender_H
#define KitExpectRender_H

#include <string>

#include "KelTextView.h"

void ExpectRender(const KelTextView& view, const std::string& expected, const char* file = __builtin_FILE(),
                  int line = __builtin_LINE());

// The line diff ExpectRender prints; empty when both texts are equal.
std::string KitLineDiff(const std::string& expected, const std::string& actual);

#endif
