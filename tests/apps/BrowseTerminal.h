// BrowseTerminal: arborix-browse in a real terminal: a tmux server of its own (private socket)
// with one window of a fixed size, keys sent as a user types them, and the screen read back.
// Waits poll the screen with a bounded wait, never a fixed sleep.
//
//   BrowseTerminal terminal(folder, settingsFolder);
//   terminal.Keys({"Down", "Right"});
//   ASSERT_TRUE(terminal.WaitFor("  - roses/"));
#ifndef BrowseTerminal_H
#define BrowseTerminal_H

#include <functional>
#include <string>
#include <vector>

class BrowseTerminal {
 public:
  BrowseTerminal(const std::string& folder, const std::string& settingsFolder);
  ~BrowseTerminal();
  BrowseTerminal(const BrowseTerminal&) = delete;
  BrowseTerminal& operator=(const BrowseTerminal&) = delete;

  // Starts the program (again) in the window; `environment` ("NAME=value ...") comes last.
  // `unprivileged`: permissions apply to the program even when the test runs as root
  // (BrowseProcess::Unprivileged). `options` go before the folder; with `output`, standard
  // output goes to that file.
  void Start(const std::string& environment = "", bool unprivileged = false, const std::string& options = "",
             const std::string& output = "");
  // Starts the program under a shell with job control: Ctrl-Z stops it and gives the shell the
  // terminal (WaitForExit then tells 148); a line typed then brings it back with `fg`.
  void StartWithJobControl();
  // Sends tmux key names ("Down", "Space", "C-r", "F5") one after the other.
  void Keys(const std::vector<std::string>& keys);
  void Resize(int columns, int rows);
  // Closes the window, as when a user closes the terminal: the program is hung up on.
  void Close();
  // Types the text as it is.
  void Type(const std::string& text);
  // Sends these bytes as they are (a mouse report, say).
  void Bytes(const std::string& bytes);
  // The program's process id, or -1 while it does not run.
  int ProgramPid() const;
  std::string Screen() const;
  // The screen with its colours and attributes as escape sequences.
  std::string ScreenWithColours() const;
  // What the program last put on the clipboard (OSC 52), as the terminal keeps it.
  std::string Clipboard() const;
  // The screen with the lines scrolled off above it.
  std::string ScreenAndHistory() const;
  // Waits (up to `ms`) until the screen holds `text`; false when it never did.
  bool WaitFor(const std::string& text, int ms = 15000) const;
  // Waits until `test` holds for the screen.
  bool WaitUntil(const std::function<bool(const std::string&)>& test, int ms = 15000) const;
  // Waits until the program has ended; its exit code, or -1 when it did not end in time.
  int WaitForExit(int ms = 15000) const;
  // The screen line that holds `text`, or "" when none does.
  std::string LineWith(const std::string& text) const;

 private:
  std::string Tmux(const std::string& arguments) const;
  // The words that run the program in the window.
  std::string Command(const std::string& environment, bool unprivileged, const std::string& options,
                      const std::string& output) const;
  void Run(const std::string& command);
  std::string StatusFile() const { return _socket + ".status"; }
  std::string ConfigFile() const { return _socket + ".conf"; }
  std::string PidFile() const { return _socket + ".pid"; }
  // Kills the program of the last Start when it still runs.
  void EndProgram() const;

  std::string _folder;
  std::string _settingsFolder;
  std::string _socket;
};

#endif
