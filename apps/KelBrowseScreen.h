// KelBrowseScreen: the terminal, through ncurses with wide characters. It owns the terminal
// while it lives (raw keys, no echo, the keypad's keys decoded) and gives it back as it was. The
// terminal is standard output, or /dev/tty when standard output goes elsewhere (a choice printed
// for the shell).
// It draws what the session hands it: tree lines, a status line and a message line; every text
// it draws is already escaped, and is cut to the width of the terminal.
#ifndef KelBrowseScreen_H
#define KelBrowseScreen_H

#include <cstdio>
#include <string>
#include <vector>

#include "KelBrowseColours.h"

class KelBrowseScreen {
 public:
  struct Line {
    std::string lead;     // indent and activator
    std::string text;     // the name
    std::string tail;     // what follows the name (link target, reason)
    std::string details;  // the columns before the line (`i`), or empty
    KelBrowseColours::Type type = KelBrowseColours::Plain;
    bool current = false;
    bool selected = false;
    bool match = false;
  };

  // Whether the terminal named by TERM can be driven; else `why` tells.
  static bool Usable(std::string& why);
  KelBrowseScreen();
  ~KelBrowseScreen();
  KelBrowseScreen(const KelBrowseScreen&) = delete;
  KelBrowseScreen& operator=(const KelBrowseScreen&) = delete;

  int Rows() const;
  int Columns() const;
  // How many tree lines fit above the status and message lines.
  int TreeRows() const { return Rows() > 2 ? Rows() - 2 : 1; }
  // Whether the terminal shows Unicode (else the activators are plain ASCII).
  bool Unicode() const { return _unicode; }

  // One piece of the status line. When the line is short of room, pieces go by rank (the
  // highest first), each trying its short form before it goes.
  struct Fact {
    std::string text;
    std::string shortText;  // empty: none
    int rank = 0;
  };
  struct Status {
    std::string path;         // the current entry: takes the room left, shortened from its start
    std::vector<Fact> facts;  // in the order shown, the hint last (at the right end)
  };
  void Draw(const std::vector<Line>& lines, const Status& status, const std::string& message);
  // One line a row; when they do not all fit, the last one takes the bottom row.
  void DrawHelp(const std::vector<std::string>& lines);
  // The columns the text takes.
  static int Width(const std::string& text);
  // The text in `width` columns at most: when it does not fit, its end gives way to an ellipsis
  // ("\u2026", or "~" without Unicode).
  static std::string FitEnd(const std::string& text, int width, bool unicode);
  // The path in `width` columns at most, shortened from its start: "\u2026/share/doc/x", whole
  // names where they fit.
  static std::string FitStart(const std::string& path, int width, bool unicode);

  // The next key without waiting: a character, a KEY_ code (with `function` set), or -1.
  int NextKey(bool& function);

  // The terminal's descriptor, for a program that runs in it.
  int Terminal() const;
  // Gives the terminal back as it was before the screen took it (for a program, or a suspend)...
  void Leave();
  // ...and takes it again, redrawn in full at the next Draw.
  void Return();
  // Asks the terminal to put `text` on the clipboard (OSC 52); terminals that do not know the
  // request ignore it.
  void CopyToClipboard(const std::string& text);

 private:
  // Draws the text cut to `width` columns; gives the column after it.
  int Put(int row, int column, const std::string& text, int width);
  void DrawStatus(const Status& status);

  FILE* _terminal = nullptr;  // /dev/tty, when standard output is not the terminal
  struct screen* _screen = nullptr;
  bool _unicode;
  bool _colour = false;
  KelBrowseColours _colours;
  unsigned long _styles[KelBrowseColours::TypeCount] = {};  // the curses attributes of each type
};

#endif
