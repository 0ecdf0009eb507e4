// KelBrowseCommand: runs the programs the browser hands a file to (the pager, the editor, the
// desktop's opener). A program is started with fork and exec, never through a shell: the file's
// path is one word of its own, so no name can inject a command. The setting that names it
// ("less -R") is split into words as a shell would split it, without one.
//
//   std::vector<std::string> words;
//   std::string error;
//   if (KelBrowseCommand::Words(KelBrowseCommand::Setting({"VISUAL", "EDITOR"}, "vi"), words, error)) {
//     words.push_back("/abs/path/-odd");
//     error = KelBrowseCommand::Run(words, terminal);   // "" when it ran and ended well
//   }
#ifndef KelBrowseCommand_H
#define KelBrowseCommand_H

#include <initializer_list>
#include <string>
#include <vector>

class KelBrowseCommand {
 public:
  // Blanks separate words; '...' keeps everything, "..." keeps all but \" \\ \$ \`, and a
  // backslash outside quotes keeps the next character. False, with `error`, on an open quote or
  // when there is no word at all.
  static bool Words(const std::string& text, std::vector<std::string>& words, std::string& error);
  // The value of the first variable that is set and not empty, else `fallback`.
  static std::string Setting(std::initializer_list<const char*> variables, const char* fallback);
  // Whether a program of that name is found in $PATH (or, holding a '/', is executable).
  static bool Found(const std::string& program);
  // Runs the words (the first is the program, looked up in $PATH) with `terminal` as its standard
  // input and output, and waits for it to end; while it runs, Ctrl-C and Ctrl-\ reach it only.
  // Gives "" when it ended with code 0, else one line telling what went wrong.
  static std::string Run(const std::vector<std::string>& words, int terminal);
};

#endif
