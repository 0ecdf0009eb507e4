// KelBrowseColours: how each type of entry is drawn. From LS_COLORS when it is set (the keys di,
// ln, or, ex, so, pi, bd, cd and their SGR codes: 1 bold, 4 underline, 7 reverse, 30-37 and
// 90-97 colours, 40-47 and 100-107 backgrounds, 38;5;N and 48;5;N), the built-in styles for
// what it leaves out; no colour at all when NO_COLOR is set and not empty.
//
//   KelBrowseColours colours = KelBrowseColours::Parse("di=01;31:ln=36");
//   colours.Of(KelBrowseColours::Folder).foreground == 1   // red, bold
#ifndef KelBrowseColours_H
#define KelBrowseColours_H

#include <sys/types.h>

#include <string>

class KelBrowseColours {
 public:
  enum Type { Plain, Folder, Link, OrphanLink, Executable, Socket, Pipe, Device, Problem, TypeCount };
  struct Style {
    short foreground = -1;  // -1: the terminal's own
    short background = -1;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
  };

  // The built-in styles under what LS_COLORS holds; `lsColors` null: the built-in ones only.
  static KelBrowseColours Parse(const char* lsColors);
  // From the environment (LS_COLORS, NO_COLOR).
  static KelBrowseColours FromEnvironment();
  // One SGR code list ("01;34") as a style; codes it does not know are passed over.
  static Style ParseStyle(const std::string& codes);
  // The type of an entry of this lstat mode; `broken`: a link whose target is not there.
  static Type TypeOf(mode_t mode, bool broken);

  const Style& Of(Type type) const { return _styles[type]; }
  // Whether colours are off (NO_COLOR).
  bool Off() const { return _off; }

 private:
  Style _styles[TypeCount];
  bool _off = false;
};

#endif
