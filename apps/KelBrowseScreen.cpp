#include "KelBrowseScreen.h"

#include <curses.h>
#include <langinfo.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <stdexcept>

namespace {

enum Pair : short { FolderPair = 1, LinkPair, ProblemPair, MatchPair, StatusPair, SelectedPair };

// The text as wide characters; bytes that do not decode (none, once escaped) become '?'.
std::wstring Wide(const std::string& text) {
  std::wstring wide;
  std::mbstate_t state{};
  const char* at = text.data();
  const char* end = at + text.size();
  while (at < end) {
    wchar_t c;
    const std::size_t length = std::mbrtowc(&c, at, static_cast<std::size_t>(end - at), &state);
    if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2) || length == 0) {
      wide += L'?';
      state = std::mbstate_t{};
      ++at;
      continue;
    }
    wide += c;
    at += length;
  }
  return wide;
}

}  // namespace

KelBrowseScreen::KelBrowseScreen() : _unicode(std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) {
  if (!isatty(STDOUT_FILENO)) _terminal = std::fopen("/dev/tty", "r+e");
  _screen = _terminal ? newterm(nullptr, _terminal, _terminal) : newterm(nullptr, stdout, stdin);
  if (!_screen) throw std::runtime_error("the terminal cannot be driven");
  set_term(_screen);
  raw();
  noecho();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(25);
  curs_set(0);
  if (has_colors()) {
    _colour = true;
    start_color();
    use_default_colors();
    init_pair(FolderPair, COLOR_BLUE, -1);
    init_pair(LinkPair, COLOR_CYAN, -1);
    init_pair(ProblemPair, COLOR_RED, -1);
    init_pair(MatchPair, COLOR_YELLOW, -1);
    init_pair(StatusPair, COLOR_BLACK, COLOR_CYAN);
    init_pair(SelectedPair, COLOR_GREEN, -1);
  }
}

KelBrowseScreen::~KelBrowseScreen() {
  endwin();
  delscreen(_screen);
  if (_terminal) std::fclose(_terminal);
}

int KelBrowseScreen::Terminal() const { return _terminal ? fileno(_terminal) : STDOUT_FILENO; }

void KelBrowseScreen::Leave() {
  def_prog_mode();
  endwin();
}

void KelBrowseScreen::Return() {
  reset_prog_mode();
  clearok(curscr, TRUE);
}

void KelBrowseScreen::CopyToClipboard(const std::string& text) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string request = "\033]52;c;";
  for (std::size_t at = 0; at < text.size(); at += 3) {
    const std::size_t left = text.size() - at;
    unsigned bits = static_cast<unsigned char>(text[at]) << 16;
    if (left > 1) bits |= static_cast<unsigned char>(text[at + 1]) << 8;
    if (left > 2) bits |= static_cast<unsigned char>(text[at + 2]);
    request += digits[(bits >> 18) & 63];
    request += digits[(bits >> 12) & 63];
    request += left > 1 ? digits[(bits >> 6) & 63] : '=';
    request += left > 2 ? digits[bits & 63] : '=';
  }
  request += '\a';
  // After the screen's own output, so that the request is not cut into it.
  refresh();
  for (std::size_t written = 0; written < request.size();) {
    const ssize_t n = write(Terminal(), request.data() + written, request.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
}

int KelBrowseScreen::Rows() const { return LINES; }

int KelBrowseScreen::Columns() const { return COLS; }

void KelBrowseScreen::Put(int row, int column, const std::string& text, int width) {
  // Cut to the width left, counting each character's columns.
  int used = 0;
  std::wstring shown;
  for (const wchar_t c : Wide(text)) {
    const int columns = wcwidth(c);
    if (columns < 0 || used + columns > width) break;
    shown += c;
    used += columns;
  }
  mvaddnwstr(row, column, shown.c_str(), static_cast<int>(shown.size()));
}

int KelBrowseScreen::Width(const std::string& text) {
  int used = 0;
  for (const wchar_t c : Wide(text)) used += std::max(wcwidth(c), 0);
  return used;
}

void KelBrowseScreen::Draw(const std::vector<Line>& lines, const std::string& status, const std::string& hint,
                           const std::string& message) {
  erase();
  const int columns = COLS;
  const int treeRows = TreeRows();
  for (int row = 0; row < treeRows && row < static_cast<int>(lines.size()); ++row) {
    const Line& line = lines[static_cast<std::size_t>(row)];
    attr_t attributes = line.current ? A_REVERSE : A_NORMAL;
    const std::string mark = line.selected ? (_unicode ? "\u25CF " : "* ") : "  ";
    move(row, 0);
    if (line.selected) attron(A_BOLD | (_colour ? COLOR_PAIR(SelectedPair) : 0));
    Put(row, 0, mark, columns);
    attrset(attributes);
    const int leadColumn = 2;
    Put(row, leadColumn, line.lead, columns - leadColumn);
    int column = getcurx(stdscr);
    short pair = 0;
    switch (line.tone) {
      case Folder:
        pair = FolderPair;
        break;
      case Link:
        pair = LinkPair;
        break;
      case Problem:
        pair = ProblemPair;
        break;
      default:
        break;
    }
    if (line.match) pair = MatchPair;
    attrset(attributes | (line.tone == Folder || line.match ? A_BOLD : A_NORMAL) |
            (_colour && pair ? COLOR_PAIR(pair) : 0));
    Put(row, column, line.text, columns - column);
    column = getcurx(stdscr);
    attrset(attributes | (_colour && line.tone == Problem ? COLOR_PAIR(ProblemPair) : 0));
    if (column < columns) Put(row, column, line.tail, columns - column);
    attrset(A_NORMAL);
  }
  attrset(A_REVERSE | (_colour ? COLOR_PAIR(StatusPair) : 0));
  mvhline(LINES - 2, 0, ' ', columns);
  Put(LINES - 2, 0, status, columns);
  const int hintColumn = columns - Width(hint) - 1;
  if (hintColumn >= Width(status) + 2) Put(LINES - 2, hintColumn, hint, columns - hintColumn);
  attrset(A_NORMAL);
  Put(LINES - 1, 0, message, columns);
  refresh();
}

void KelBrowseScreen::DrawHelp(const std::vector<std::string>& lines) {
  erase();
  // On a short terminal the last line (how to go back) keeps the bottom row.
  const int count = static_cast<int>(lines.size());
  const int fitting = count > LINES ? LINES - 1 : count;
  for (int row = 0; row < fitting; ++row) Put(row, 1, lines[static_cast<std::size_t>(row)], COLS - 1);
  if (fitting < count && LINES > 0) Put(LINES - 1, 1, lines.back(), COLS - 1);
  refresh();
}

int KelBrowseScreen::NextKey(bool& function) {
  wint_t key;
  const int kind = get_wch(&key);
  function = kind == KEY_CODE_YES;
  if (kind == ERR) return -1;
  return static_cast<int>(key);
}
