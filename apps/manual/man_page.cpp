// man_page: makes the manual page of arborix-browse from its manual in Markdown, so that the two
// never tell different things. It reads the few forms the manual uses:
//   # title            the page's name; the paragraph below it is the NAME line, the first
//                      indented block the SYNOPSIS, the rest up to the next section DESCRIPTION
//   ## section         a section (.SH), ### a subsection (.SS)
//   | a | b |          a table: each row below the header is a tagged paragraph (.TP)
//   - item             a list item, continued by lines indented two blanks
//   four blanks        an example, shown as it is
//   `code`             bold
//
//   man_page docs/arborix-browse.md arborix-browse.1 0.1.0
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Roff's own characters made plain: the backslash, a minus in code (an option, never a hyphen),
// and every character beyond ASCII as its named code point, so that the page reads the same
// whatever the input encoding roff assumes.
std::string Plain(const std::string& text, bool code) {
  std::string out;
  for (std::string::size_type i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && code) {
      out += "\\-";
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      unsigned long point = c & (0x7F >> length);
      for (int k = 1; k < length && i + 1 < text.size(); ++k) point = (point << 6) | (text[++i] & 0x3F);
      char name[16];
      std::snprintf(name, sizeof name, "\\[u%04lX]", point);
      out += name;
    }
  }
  return out;
}

std::string LineStart(const std::string& line) {
  return !line.empty() && (line[0] == '.' || line[0] == '\'') ? "\\&" + line : line;
}

// Inline text: `code` spans in bold, the rest plain. A span that holds a backtick is written
// between double backticks, with a blank inside each end.
std::string Inline(const std::string& text) {
  std::string out;
  std::string::size_type at = 0;
  for (std::string::size_type tick; (tick = text.find('`', at)) != std::string::npos;) {
    out += Plain(text.substr(at, tick - at), false);
    const bool doubled = text.compare(tick, 2, "``") == 0;
    const std::string::size_type open = tick + (doubled ? 2 : 1);
    std::string::size_type close = text.find(doubled ? "``" : "`", open);
    if (close == std::string::npos) close = text.size();
    std::string code = text.substr(open, close - open);
    if (doubled && code.size() >= 2 && code.front() == ' ' && code.back() == ' ')
      code = code.substr(1, code.size() - 2);
    out += "\\fB" + Plain(code, true) + "\\fR";
    at = std::min(close + (doubled ? 2 : 1), text.size());
  }
  out += Plain(text.substr(at), false);
  return LineStart(out);
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  bool code = false;
  for (std::string::size_type i = 1; i < row.size(); ++i) {
    if (row[i] == '`') code = !code;
    if (row[i] == '|' && !code) {
      const auto first = cell.find_first_not_of(' ');
      const auto last = cell.find_last_not_of(' ');
      cells.push_back(first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  return cells;
}

bool StartsWith(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

class Converter {
 public:
  Converter(std::ostream& out, std::string version) : _out(out), _version(std::move(version)) {}

  void Convert(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (line.empty()) {
        EndParagraph();
      } else if (StartsWith(line, "# ")) {
        _name = line.substr(2);
        _out << ".TH " << Upper(_name) << " 1 \"\" \"" << _name << " " << _version << "\" \"User Commands\"\n";
        _part = Name;
      } else if (StartsWith(line, "## ")) {
        EndParagraph();
        _out << ".SH " << Upper(line.substr(3)) << '\n';
        _part = Body;
      } else if (StartsWith(line, "### ")) {
        EndParagraph();
        _out << ".SS " << line.substr(4) << '\n';
      } else if (StartsWith(line, "    ") && !_inParagraph) {
        Example(lines, i);
      } else if (StartsWith(line, "|")) {
        Table(lines, i);
      } else if (StartsWith(line, "- ")) {
        EndParagraph();
        _out << ".IP \\(bu 2\n" << Inline(line.substr(2)) << '\n';
        for (; i + 1 < lines.size() && StartsWith(lines[i + 1], "  ") && !StartsWith(lines[i + 1], "    "); ++i)
          _out << Inline(lines[i + 1].substr(2)) << '\n';
        _inParagraph = true;
      } else {
        Text(line);
      }
    }
  }

 private:
  enum Part { Name, Synopsis, Description, Body };

  void EndParagraph() { _inParagraph = false; }

  void Text(const std::string& line) {
    if (!_inParagraph) {
      if (_part == Name) {
        _out << ".SH NAME\n" << _name << " \\- ";
        _part = Synopsis;
      } else if (_part == Description) {
        _out << ".SH DESCRIPTION\n";
        _part = Body;
      } else {
        _out << ".PP\n";
      }
      _inParagraph = true;
    }
    _out << Inline(line) << '\n';
  }

  void Example(const std::vector<std::string>& lines, std::size_t& i) {
    if (_part == Synopsis) {
      _out << ".SH SYNOPSIS\n";
      _part = Description;
    } else {
      _out << ".PP\n";
    }
    _out << ".RS 4\n.nf\n";
    // Blank lines inside an example belong to it when more example follows.
    for (; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (line.empty()) {
        if (i + 1 < lines.size() && StartsWith(lines[i + 1], "    ")) {
          _out << '\n';
          continue;
        }
        break;
      }
      if (!StartsWith(line, "    ")) break;
      _out << LineStart(Plain(line.substr(4), false)) << '\n';
    }
    _out << ".fi\n.RE\n";
    --i;
  }

  void Table(const std::vector<std::string>& lines, std::size_t& i) {
    EndParagraph();
    ++i;  // the header names the columns; the rows tell enough on their own
    for (; i + 1 < lines.size() && StartsWith(lines[i + 1], "|"); ++i) {
      const std::vector<std::string> cells = Cells(lines[i + 1]);
      if (cells.empty() || StartsWith(cells.front(), "---")) continue;
      _out << ".TP\n" << Inline(cells.front()) << '\n';
      std::string rest;
      for (std::size_t c = 1; c < cells.size(); ++c) rest += (c > 1 ? "; " : "") + cells[c];
      _out << Inline(rest) << '\n';
    }
  }

  std::ostream& _out;
  std::string _version;
  std::string _name;
  Part _part = Body;
  bool _inParagraph = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: man_page MANUAL.md PAGE.1 VERSION\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "man_page: cannot read " << argv[1] << '\n';
    return 1;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::ostringstream page;
  Converter(page, argv[3]).Convert(lines);
  std::ofstream out(argv[2]);
  out << page.str();
  out.close();
  if (!out) {
    std::cerr << "man_page: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
