#include "KelBrowseScreen.h"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cwchar>
#include <stdexcept>

#include "KelBrowseWide.h"

namespace {

// The pairs after these are the types', one each.
enum Pair : short { MatchPair = 1, StatusPair, SelectedPair, FirstTypePair };

// The text as wide characters; bytes that do not decode (none, once escaped) become '?'.
std::wstring Wide(const std::string& text) { return KelBrowseWide::From(text, KelBrowseWide::Question); }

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
  // Clicks and the wheel, each as it comes (no waiting to tell a click from a press).
  mousemask(BUTTON1_PRESSED | BUTTON4_PRESSED | BUTTON5_PRESSED, nullptr);
  mouseinterval(0);
  _colours = KelBrowseColours::FromEnvironment();
  if (has_colors() && !_colours.Off()) {
    _colour = true;
    start_color();
    use_default_colors();
    init_pair(MatchPair, COLOR_YELLOW, -1);
    init_pair(StatusPair, COLOR_BLACK, COLOR_CYAN);
    init_pair(SelectedPair, COLOR_GREEN, -1);
  }
  for (int type = 0; type < KelBrowseColours::TypeCount; ++type) {
    const KelBrowseColours::Style& style = _colours.Of(static_cast<KelBrowseColours::Type>(type));
    attr_t attributes =
        (style.bold ? A_BOLD : 0) | (style.underline ? A_UNDERLINE : 0) | (style.reverse ? A_REVERSE : 0);
    if (_colour && (style.foreground >= 0 || style.background >= 0)) {
      // A colour past what the terminal has falls back to the first eight, in bold.
      const auto fit = [&attributes](short colour) {
        if (colour < COLORS) return colour;
        attributes |= A_BOLD;
        return static_cast<short>(colour % 8);
      };
      const short pair = static_cast<short>(FirstTypePair + type);
      if (pair < COLOR_PAIRS && init_pair(pair, fit(style.foreground), fit(style.background)) == OK)
        attributes |= COLOR_PAIR(pair);
    }
    // Without colours a folder still stands out.
    if (!_colour && type == KelBrowseColours::Folder) attributes |= A_BOLD;
    _styles[type] = attributes;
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

int KelBrowseScreen::Put(int row, int column, const std::string& text, int width) {
  // Cut to the width left, counting each character's columns; the column is counted here, not
  // asked of the terminal, which sends it to the next row after the last column.
  int used = 0;
  std::wstring shown;
  for (const wchar_t c : Wide(text)) {
    const int columns = wcwidth(c);
    if (columns < 0 || used + columns > width) break;
    shown += c;
    used += columns;
  }
  if (!shown.empty()) mvaddnwstr(row, column, shown.c_str(), static_cast<int>(shown.size()));
  return column + used;
}

int KelBrowseScreen::Width(const std::string& text) {
  int used = 0;
  for (const wchar_t c : Wide(text)) used += std::max(wcwidth(c), 0);
  return used;
}

std::string KelBrowseScreen::FitEnd(const std::string& text, int width, bool unicode) {
  if (width <= 0) return {};
  if (Width(text) <= width) return text;
  const char* ellipsis = unicode ? "\u2026" : "~";
  std::wstring kept;
  int used = 0;
  for (const wchar_t c : Wide(text)) {
    const int columns = std::max(wcwidth(c), 0);
    if (used + columns > width - 1) break;
    kept += c;
    used += columns;
  }
  return KelBrowseWide::To(kept) + ellipsis;
}

std::string KelBrowseScreen::FitStart(const std::string& path, int width, bool unicode) {
  if (width <= 0) return {};
  if (Width(path) <= width) return path;
  const std::string ellipsis = unicode ? "\u2026" : "~";
  // Whole folders from the end, as many as fit after the ellipsis...
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    if (Width(path.substr(slash)) + 1 <= width) return ellipsis + path.substr(slash);
  // ...else the last name's end.
  const std::wstring wide = Wide(path);
  int used = 1;
  std::size_t from = wide.size();
  while (from > 0 && used + std::max(wcwidth(wide[from - 1]), 0) <= width) used += std::max(wcwidth(wide[--from]), 0);
  return ellipsis + KelBrowseWide::To(wide.substr(from));
}

void KelBrowseScreen::Draw(const std::vector<Line>& lines, const Status& status, const std::string& message) {
  erase();
  const int columns = COLS;
  const int treeRows = TreeRows();
  for (int row = 0; row < treeRows && row < static_cast<int>(lines.size()); ++row) {
    const Line& line = lines[static_cast<std::size_t>(row)];
    attr_t attributes = line.current ? A_REVERSE : A_NORMAL;
    const std::string mark = line.selected ? (_unicode ? "\u25CF " : "* ") : "  ";
    if (line.selected) attrset(A_BOLD | (_colour ? COLOR_PAIR(SelectedPair) : 0));
    int column = Put(row, 0, mark, columns);
    attrset(attributes);
    if (!line.details.empty()) column = Put(row, column, line.details + "  ", columns - column);
    column = Put(row, column, line.lead, columns - column);
    // A name that does not fit ends in an ellipsis; what follows it gives way first.
    const int left = columns - column;
    // A name that fills the row while something should follow it is cut too, so that it never
    // looks whole ("fourteen-char…" for the folder "fourteen-chars/").
    const int textWidth = Width(line.text);
    const bool whole = textWidth < left || (textWidth == left && line.tail.empty());
    const std::string text = whole ? line.text : FitEnd(line.text + line.tail, left, _unicode);
    const std::string tail = whole ? FitEnd(line.tail, left - textWidth, _unicode) : std::string();
    const attr_t style =
        line.match ? A_BOLD | (_colour ? COLOR_PAIR(MatchPair) : 0) : static_cast<attr_t>(_styles[line.type]);
    attrset(attributes | style);
    column = Put(row, column, text, columns - column);
    attrset(attributes | (line.type == KelBrowseColours::Problem ? static_cast<attr_t>(_styles[line.type]) : 0));
    Put(row, column, tail, columns - column);
    attrset(A_NORMAL);
  }
  DrawStatus(status);
  Put(LINES - 1, 0, FitEnd(message, columns, _unicode), columns);
  refresh();
}

void KelBrowseScreen::DrawStatus(const Status& status) {
  const int columns = COLS;
  const int row = LINES - 2;
  attrset(A_REVERSE | (_colour ? COLOR_PAIR(StatusPair) : 0));
  mvhline(row, 0, ' ', columns);
  // The pieces that fit, the lowest ranks first; two blanks between pieces, one at each end.
  const std::size_t count = status.facts.size();
  std::vector<std::size_t> byRank(count);
  for (std::size_t i = 0; i < count; ++i) byRank[i] = i;
  std::stable_sort(byRank.begin(), byRank.end(),
                   [&status](std::size_t a, std::size_t b) { return status.facts[a].rank < status.facts[b].rank; });
  std::vector<const std::string*> shown(count, nullptr);
  int used = 2;
  bool any = false;
  for (const std::size_t i : byRank) {
    const Fact& fact = status.facts[i];
    for (const std::string* text : {&fact.text, &fact.shortText}) {
      const int need = Width(*text) + (any ? 2 : 0);
      if (text->empty() || used + need > columns) continue;
      shown[i] = text;
      used += need;
      any = true;
      break;
    }
  }
  const std::size_t hint = count - 1;  // the last piece goes to the right end
  std::string line = " ";
  const int pathRoom = columns - used - (any ? 2 : 0);
  if (pathRoom >= 4 && !status.path.empty()) line += FitStart(status.path, pathRoom, _unicode) + (any ? "  " : "");
  const char* blank = "";
  for (std::size_t i = 0; i + 1 < count; ++i)
    if (shown[i]) {
      line += blank + *shown[i];
      blank = "  ";
    }
  if (!any && count > 0) line += FitEnd(status.facts.front().text, columns - 2, _unicode);
  Put(row, 0, line, columns);
  if (count > 0 && shown[hint]) {
    const int width = Width(*shown[hint]);
    Put(row, columns - width - 1, *shown[hint], width);
  }
  attrset(A_NORMAL);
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
