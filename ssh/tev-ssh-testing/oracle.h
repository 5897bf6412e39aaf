// Test helpers for the SSH-key components: running the outside tools
// (ssh-keygen, openssl, python3) without a shell, and a scratch directory.
// Never linked into the library.
#ifndef TEV_SSH_TEV_SSH_TESTING_ORACLE_H_
#define TEV_SSH_TEV_SSH_TESTING_ORACLE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tev_ssh_testing {

struct CommandResult {
  int exit_code = -1;  // -1 when the program could not be started
  std::string out;
  std::string err;
};

// Runs argv[0] (looked up in PATH) with the arguments, `input` on its stdin.
CommandResult run(const std::vector<std::string>& argv, std::string_view input = {});

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path(std::string_view name) const;

 private:
  std::string dir_;
};

std::string read_file(const std::string& path);
// Writes `contents`, then sets `mode` (ssh-keygen refuses private keys
// readable by others).
void write_file(const std::string& path, std::string_view contents, unsigned mode = 0600);

std::vector<std::uint8_t> bytes_of(std::string_view text);

// ssh-keygen -t <type> [-b <bits>] -N "" -C <comment> -f <path>; fails the
// calling test (ADD_FAILURE) when it does not succeed.
void keygen(const std::string& path, std::string_view type, int bits, std::string_view comment,
            std::string_view format = {});

// Runs a program and fails the calling test unless it exits with 0; returns stdout.
std::string run_ok(const std::vector<std::string>& argv, std::string_view input = {});

}  // namespace tev_ssh_testing

#endif  // TEV_SSH_TEV_SSH_TESTING_ORACLE_H_
