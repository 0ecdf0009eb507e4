/*
 * Chooses a command setting, splits it into words, looks programs up and runs them as child
 * processes. Words resolves the quoting, so Run can hand its result to execvp as the argument list
 * unchanged. Run blocks until the child has ended; a failed exec is reported through a pipe, any
 * other bad end through the wait status.
 */
#include "KelBrowseCommand.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "KelBrowseName.h"

// When this returns false, `words` may still hold those split off before the error.
bool KelBrowseCommand::Words(const std::string& text, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::string word;
  bool inWord = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(std::move(word));
      // A moved-from string has an unspecified value, so it is cleared before the next word is
      // built in it.
      word.clear();
      inWord = false;
      continue;
    }
    // Set before the quotes are looked at, so that '' or "" on its own still gives an empty word.
    inWord = true;
    if (c == '\\') {
      // A backslash that ends the text adds no character.
      if (++i < text.size()) word += text[i];
    } else if (c == '\'') {
      const std::size_t end = text.find('\'', i + 1);
      if (end == std::string::npos) {
        error = "an open quote in '" + KelBrowseName::Escape(text) + "'";
        return false;
      }
      word.append(text, i + 1, end - i - 1);
      // The loop's increment then passes the closing quote, and what follows joins the same word:
      // a'b c'd gives "ab cd".
      i = end;
    } else if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        // Before any other character the backslash itself is kept, so "a\n" keeps both the
        // backslash and the n.
        if (text[i] == '\\' && i + 1 < text.size() && std::strchr("\"\\$`", text[i + 1])) ++i;
        word += text[i];
      }
      if (i >= text.size()) {
        error = "an open quote in '" + KelBrowseName::Escape(text) + "'";
        return false;
      }
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(std::move(word));
  if (words.empty()) {
    error = "no program named in '" + KelBrowseName::Escape(text) + "'";
    return false;
  }
  return true;
}

std::string KelBrowseCommand::Setting(std::initializer_list<const char*> variables, const char* fallback) {
  for (const char* variable : variables)
    if (const char* value = std::getenv(variable))
      if (*value) return value;
  return fallback;
}

bool KelBrowseCommand::Found(const std::string& program) {
  const auto executable = [](const std::string& path) {
    struct stat status;
    // The regular-file test keeps folders out, since their execute bits mean that they may be
    // searched.
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
  };
  if (program.find('/') != std::string::npos) return executable(program);
  const char* path = std::getenv("PATH");
  const std::string folders = path ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', at), folders.size());
    // An empty element of PATH, as in "/bin::/usr/bin" or after a trailing ':', stands for the
    // current folder.
    const std::string folder = end > at ? folders.substr(at, end - at) : std::string(".");
    if (executable(folder + "/" + program)) return true;
    at = end + 1;
  }
  return false;
}

std::string KelBrowseCommand::Run(const std::vector<std::string>& words, int terminal) {
  if (words.empty()) return "no program to run";
  std::vector<char*> arguments;
  // These pointers reach into `words`, which outlives the call; execvp needs the null after the
  // last one.
  for (const std::string& word : words) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  // The child tells through this pipe why exec failed; on success exec closes it.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return std::string("cannot start a program: ") + std::strerror(errno);
  // Keys that stop the program are the program's while it runs: the browser waits it out.
  struct sigaction ignore = {}, oldInterrupt, oldQuit;
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // Ignored before the fork, so there is no moment at which a key meant for the program ends the
  // browser.
  sigaction(SIGINT, &ignore, &oldInterrupt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  const pid_t child = fork();
  if (child == 0) {
    // Ignored signals stay ignored across exec, so without this reset the program could not be
    // interrupted from the keyboard.
    for (const int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGTSTP, SIGPIPE}) ::signal(signal, SIG_DFL);
    if (terminal >= 0) {
      if (terminal != STDIN_FILENO) dup2(terminal, STDIN_FILENO);
      if (terminal != STDOUT_FILENO) dup2(terminal, STDOUT_FILENO);
    }
    execvp(arguments[0], arguments.data());
    const int error = errno;
    (void)!write(report[1], &error, sizeof error);
    // Unlike exit, this neither runs the browser's exit handlers nor flushes its copied stdio
    // buffers a second time.
    _exit(127);
  }
  // Saved at once, because the calls that follow may change errno.
  const int forkError = errno;
  // While the parent held its own write end open, the read below would never see the end of the
  // pipe after a successful exec.
  close(report[1]);
  std::string problem;
  const std::string name = "'" + KelBrowseName::Escape(words[0]) + "'";
  if (child < 0) {
    problem = std::string("cannot start a program: ") + std::strerror(forkError);
  } else {
    int execError = 0;
    ssize_t got;
    do got = read(report[0], &execError, sizeof execError);
    while (got < 0 && errno == EINTR);
    int status = 0;
    // Also done after a failed exec, so that the child does not remain as a zombie.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Tested first: a child whose exec failed also ends with code 127, which would hide the real
    // reason.
    if (got == static_cast<ssize_t>(sizeof execError))
      problem = "cannot run " + name + ": " + std::strerror(execError);
    else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
      problem = name + " ended with code " + std::to_string(WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
      problem = name + " was ended by signal " + std::to_string(WTERMSIG(status));
  }
  close(report[0]);
  sigaction(SIGINT, &oldInterrupt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  return problem;
}
