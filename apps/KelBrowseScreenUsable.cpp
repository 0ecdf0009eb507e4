// KelBrowseScreen::Usable, apart: the terminal description header defines macros (columns,
// lines) that the drawing code must not see; so this file's own header comes first, before them.
#include "KelBrowseScreen.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>

#include "KelBrowseName.h"

bool KelBrowseScreen::Usable(std::string& why) {
  int error = 0;
  if (setupterm(nullptr, 1, &error) == OK) {
    del_curterm(cur_term);
    return true;
  }
  const char* term = std::getenv("TERM");
  why = term && *term ? "the terminal type '" + KelBrowseName::Escape(term) + "' is unknown" : "TERM is not set";
  return false;
}
