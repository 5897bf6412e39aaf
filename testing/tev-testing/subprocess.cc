/*
 * Starts the running test binary again with an edited copy of the environment and collects its
 * stdout through a pipe. TEV_TEST_CHILD ties the two sides together: run_test_in_child sets it and
 * in_child looks for it. The child's findings are then picked out of the output by
 * lines_with_prefix.
 */
#include "testing/tev-testing/subprocess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>

extern char** environ;

namespace tev_testing {

bool in_child() {
  const char* v = std::getenv("TEV_TEST_CHILD");
  return v != nullptr && std::strcmp(v, "1") == 0;
}

ChildResult run_test_in_child(const std::string& test_filter, const EnvChanges& env) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    auto eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : env) {
    if (value) vars[name] = *value;
    else vars.erase(name);
  }
  // Set after the caller's changes, so that env cannot remove it; otherwise the child would not
  // know that it is one.
  vars["TEV_TEST_CHILD"] = "1";
  std::vector<std::string> entries;
  for (const auto& [name, value] : vars) entries.push_back(name + "=" + value);
  std::vector<char*> envp;
  // These pointers lead into the strings of entries, which must stay unchanged until the spawn is
  // done.
  for (auto& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::string self = "/proc/self/exe";
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  // readlink writes no terminating zero, so the length is passed along. On failure self remains
  // the /proc path.
  if (n > 0) self.assign(exe, static_cast<std::size_t>(n));
  std::string filter = "--gtest_filter=" + test_filter;
  std::vector<char*> argv = {self.data(), filter.data(), nullptr};

  int pipe_fds[2];
  ChildResult result;
  // O_CLOEXEC closes both pipe ends in the child; the copy made by dup2 on stdout stays open.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds a write end, read would never report end of file.
  close(pipe_fds[1]);
  if (rc == 0) {
    char buf[4096];
    ssize_t got;
    while ((got = read(pipe_fds[0], buf, sizeof buf)) > 0) result.output.append(buf, static_cast<std::size_t>(got));
    int status = 0;
    // Waiting comes after the output is drained, since a child blocked on a full pipe would never
    // exit.
    waitpid(pid, &status, 0);
    // A child killed by signal 9 gives 137.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  close(pipe_fds[0]);
  return result;
}

std::vector<std::string> lines_with_prefix(const std::string& output, const std::string& prefix) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < output.size()) {
    std::size_t end = output.find('\n', pos);
    // A last line without a newline still counts; pos then passes the size and ends the loop.
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(pos, end - pos);
    if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
    pos = end + 1;
  }
  return lines;
}

}  // namespace tev_testing
