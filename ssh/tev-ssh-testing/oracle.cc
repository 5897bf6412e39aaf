/*
 * Runs outside programs for the tests and hands back their exit code and output, with files in
 * scratch directories as the only channel. The basic runner gives each command its own directory
 * for stdin, stdout and stderr, and the directory goes when the runner returns. The checked runner
 * adds a gtest expectation, and key generation is built on top of it.
 */
#include "ssh/tev-ssh-testing/oracle.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace tev_ssh_testing {

TempDir::TempDir() {
  // mkdtemp replaces the six X characters in place, so the string must be writable and holds the
  // real name only after the call.
  std::string tmpl = (std::filesystem::temp_directory_path() / "tev-ssh-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  dir_ = tmpl;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string TempDir::path(std::string_view name) const { return dir_ + "/" + std::string(name); }

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_file(const std::string& path, std::string_view contents, unsigned mode) {
  {
    // The inner scope closes the stream, so the contents are flushed before the mode changes and
    // before a child process opens the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }
  chmod(path.c_str(), mode);
}

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// Plain files rather than pipes mean that a child with much output cannot block on a full pipe
// while the parent waits. argv must hold at least the program name.
CommandResult run(const std::vector<std::string>& argv, std::string_view input) {
  TempDir dir;
  const std::string in_path = dir.path("stdin");
  const std::string out_path = dir.path("stdout");
  const std::string err_path = dir.path("stderr");
  write_file(in_path, input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> args;
  // The pointers borrow from argv, which outlives the spawn call. The null pointer after them ends
  // the list, as exec requires.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  CommandResult result;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return result;
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by a signal is mapped as shells do it: signal 9 gives 137.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  return result;
}

// The expectation is not fatal: after a failure the caller still gets whatever was printed and
// carries on.
std::string run_ok(const std::vector<std::string>& argv, std::string_view input) {
  CommandResult r = run(argv, input);
  std::string line;
  for (const std::string& a : argv) line += a + " ";
  EXPECT_EQ(r.exit_code, 0) << line << "\n" << r.err;
  return r.out;
}

// Zero bits or an empty format leaves the option out, so ssh-keygen uses its default. The path
// should be new, because ssh-keygen asks before overwriting and stdin is empty here.
void keygen(const std::string& path, std::string_view type, int bits, std::string_view comment,
            std::string_view format) {
  std::vector<std::string> argv = {"ssh-keygen", "-q", "-t", std::string(type), "-N", "", "-C", std::string(comment),
                                   "-f", path};
  if (bits > 0) {
    argv.push_back("-b");
    argv.push_back(std::to_string(bits));
  }
  if (!format.empty()) {
    argv.push_back("-m");
    argv.push_back(std::string(format));
  }
  run_ok(argv);
}

}  // namespace tev_ssh_testing
