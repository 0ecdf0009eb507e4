#include "BrowseTerminal.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "BrowseProcess.h"

namespace {

// A word for the shell, in single quotes.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Output(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  pclose(pipe);
  return output;
}

}  // namespace

BrowseTerminal::BrowseTerminal(const std::string& folder, const std::string& settingsFolder)
    : _folder(folder),
      _settingsFolder(settingsFolder),
      _socket("/tmp/arborix-browse-tmux-" + std::to_string(getpid()) + "-" +
              std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())) {
  // Read when the server starts: a program that ends at once still leaves its screen to read.
  // The clipboard requests of the program land in the server's buffer.
  // The server stays when its last session is killed, so that a restart's new session never meets a
  // server on its way out.
  std::ofstream(ConfigFile()) << "set-option -g remain-on-exit on\nset-option -s set-clipboard on\n"
                                 "set-option -s exit-empty off\n";
}

BrowseTerminal::~BrowseTerminal() {
  EndProgram();
  Tmux("kill-server");
  std::remove(_socket.c_str());
  std::remove(StatusFile().c_str());
  std::remove(ConfigFile().c_str());
  std::remove(PidFile().c_str());
}

// The program ignores hang-ups (the shell's trap), so closing the terminal does not end a run that
// spins: it is killed by the pid its shell wrote before becoming the program.
void BrowseTerminal::EndProgram() const {
  std::ifstream file(PidFile());
  pid_t pid = 0;
  if (!(file >> pid) || pid <= 0) return;
  // Only while that pid is still the program: an ended run's pid may belong to another process now.
  std::ifstream commandLine("/proc/" + std::to_string(pid) + "/cmdline");
  std::string program;
  if (std::getline(commandLine, program, '\0') && program == BrowseProcess::Program()) kill(pid, SIGKILL);
}

std::string BrowseTerminal::Tmux(const std::string& arguments) const {
  return Output("tmux -S " + Quoted(_socket) + " -f " + Quoted(ConfigFile()) + " " + arguments + " 2>&1");
}

std::string BrowseTerminal::Command(const std::string& environment, bool unprivileged, const std::string& options,
                                    const std::string& output) const {
  std::string as;
  if (unprivileged)
    for (const std::string& word : BrowseProcess::Unprivileged()) as += Quoted(word) + " ";
  // The program's shell writes its pid before becoming the program, for EndProgram.
  const std::string becomesTheProgram = "sh -c " + Quoted("echo $$ > " + Quoted(PidFile()) + "; exec \"$@\"") + " sh ";
  return as + becomesTheProgram + "env ARBORIX_SETTINGS_DIR=" + Quoted(_settingsFolder) +
         " LC_ALL=C.UTF-8 TERM=screen " + environment + " " + Quoted(BrowseProcess::Program()) + " " + options + " " +
         Quoted(_folder) + (output.empty() ? "" : " > " + Quoted(output));
}

void BrowseTerminal::Run(const std::string& command) {
  std::remove(StatusFile().c_str());
  EndProgram();
  std::remove(PidFile().c_str());
  Tmux("kill-session -t browse");
  Tmux("new-session -d -s browse -x 100 -y 30 " + Quoted(command));
}

void BrowseTerminal::Start(const std::string& environment, bool unprivileged, const std::string& options,
                           const std::string& output) {
  // The shell around the program writes its exit code where WaitForExit finds it, also when the
  // window was closed (the shell itself then ignores the hang-up).
  Run("trap '' HUP; " + Command(environment, unprivileged, options, output) + "; echo $? > " + Quoted(StatusFile()));
}

void BrowseTerminal::StartWithJobControl() {
  const std::string status = Quoted(StatusFile());
  Run("set -m; trap '' HUP; " + Command("", false, "", "") + "; echo $? > " + status + "; read line; rm -f " + status +
      "; fg; echo $? > " + status);
}

void BrowseTerminal::Keys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) Tmux("send-keys -t browse " + Quoted(key));
}

void BrowseTerminal::Resize(int columns, int rows) {
  Tmux("resize-window -t browse -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

void BrowseTerminal::Close() { Tmux("kill-pane -t browse"); }

void BrowseTerminal::Type(const std::string& text) { Tmux("send-keys -t browse -l " + Quoted(text)); }

void BrowseTerminal::Bytes(const std::string& bytes) {
  std::string hex;
  char digits[4];
  for (const char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
    hex += std::string(" ") + digits;
  }
  Tmux("send-keys -t browse -H" + hex);
}

int BrowseTerminal::ProgramPid() const {
  // The window runs a shell; the program is its child.
  const int shell = std::atoi(Tmux("display-message -p -t browse '#{pane_pid}'").c_str());
  std::ifstream children("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children");
  int child = -1;
  return children >> child ? child : -1;
}

std::string BrowseTerminal::Screen() const { return Tmux("capture-pane -p -t browse"); }

std::string BrowseTerminal::ScreenWithColours() const { return Tmux("capture-pane -p -e -t browse"); }

std::string BrowseTerminal::Clipboard() const { return Tmux("show-buffer"); }

std::string BrowseTerminal::ScreenAndHistory() const { return Tmux("capture-pane -p -S - -t browse"); }

bool BrowseTerminal::WaitUntil(const std::function<bool(const std::string&)>& test, int ms) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (test(Screen())) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

bool BrowseTerminal::WaitFor(const std::string& text, int ms) const {
  return WaitUntil([&text](const std::string& screen) { return screen.find(text) != std::string::npos; }, ms);
}

int BrowseTerminal::WaitForExit(int ms) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    std::ifstream status(StatusFile());
    int code = -1;
    if (status >> code) return code;
    if (std::chrono::steady_clock::now() >= until) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

std::string BrowseTerminal::LineWith(const std::string& text) const {
  const std::string screen = Screen();
  const std::size_t at = screen.find(text);
  if (at == std::string::npos) return "";
  const std::size_t start = screen.rfind('\n', at);
  const std::size_t end = screen.find('\n', at);
  return screen.substr(start == std::string::npos ? 0 : start + 1,
                       (end == std::string::npos ? screen.size() : end) - (start == std::string::npos ? 0 : start + 1));
}
