/*
 * Runs a program to its end in a forked child, with its output and errors sent to two temporary
 * files that are read back after the wait. With files instead of pipes, the child can write a lot
 * without blocking while the parent only waits.
 */
#include "BrowseProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// A root process regains on exec what its bounding set allows, so the capabilities must leave that
// set as well as the inheritable one.
std::vector<std::string> BrowseProcess::Unprivileged() {
  if (geteuid() != 0) return {};
  return {"setpriv", "--inh-caps=-dac_override,-dac_read_search", "--bounding-set=-dac_override,-dac_read_search",
          "--"};
}

BrowseRun BrowseProcess::Run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                             bool unprivileged) {
  std::vector<std::string> words{Program()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return RunProgram(std::move(words), environment, unprivileged);
}

BrowseRun BrowseProcess::RunProgram(std::vector<std::string> words, const std::vector<std::string>& environment,
                                    bool unprivileged) {
  char outPath[] = "/tmp/arborix-browse-out-XXXXXX";
  char errPath[] = "/tmp/arborix-browse-err-XXXXXX";
  const int out = mkstemp(outPath);
  const int err = mkstemp(errPath);
  BrowseRun run;
  const pid_t child = fork();
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // putenv keeps the pointer, not a copy; the strings live until exec replaces the process.
    for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
    if (unprivileged) {
      std::vector<std::string> prefix = Unprivileged();
      words.insert(words.begin(), prefix.begin(), prefix.end());
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when exec failed; _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  int status = 0;
  // A program killed by a signal leaves the code at -1.
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.code = WEXITSTATUS(status);
  close(out);
  close(err);
  run.out = Slurp(outPath);
  run.err = Slurp(errPath);
  unlink(outPath);
  unlink(errPath);
  return run;
}
