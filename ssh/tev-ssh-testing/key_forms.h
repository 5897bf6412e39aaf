// One key in every PEM form the SSH-key reader accepts, made at test time by
// ssh-keygen and openssl.
#ifndef TEV_SSH_TEV_SSH_TESTING_KEY_FORMS_H_
#define TEV_SSH_TEV_SSH_TESTING_KEY_FORMS_H_

#include <optional>
#include <string>
#include <vector>

#include "ssh/tev-ssh-testing/oracle.h"

namespace tev_ssh_testing {

// The passphrase of every encrypted form (ssh-keygen wants five characters
// for PEM and PKCS#8 output).
inline constexpr const char* kFormPassphrase = "pwpwpw";

struct KeyForm {
  std::string name;                       // e.g. "pkcs8 aes-128-cbc hmacWithSHA256"
  std::string pem;
  std::optional<std::string> passphrase;  // set for the encrypted forms
};

struct KeyFamily {
  std::string type;         // "ed25519" or "rsa"
  int bits = 0;             // RSA only
  std::string public_line;  // "<type> <base64>" of `ssh-keygen -y`, or built from openssl's public key
  std::vector<std::uint8_t> ed25519_seed;     // Ed25519 only
  std::vector<std::uint8_t> ed25519_public;   // Ed25519 only
  std::vector<std::uint8_t> openssl_pkcs8;    // RSA: OpenSSL's unencrypted PKCS#8 DER
  std::vector<KeyForm> forms;
};

// An RSA key from ssh-keygen: OpenSSH (plain, aes256-ctr), ssh-keygen -m PEM
// (plain, DEK-Info AES-128-CBC), -m PKCS8 (plain, encrypted), openssl pkcs8
// -topk8 -v2 aes-128/192/256-cbc and des3 with hmacWithSHA1/256/512 and
// -scrypt, openssl rsa -traditional -aes192/-aes256/-des3.
KeyFamily rsa_family(const TempDir& dir, int bits);
// An Ed25519 key from ssh-keygen: OpenSSH plain and aes256-ctr.
KeyFamily ed25519_openssh_family(const TempDir& dir);
// An Ed25519 key from openssl genpkey: PKCS#8 plain and the same encrypted
// forms as RSA, and the raw "ED25519 PRIVATE KEY" blocks of 32 and 64 bytes,
// plain and DEK-Info-encrypted.
KeyFamily ed25519_openssl_family(const TempDir& dir);

// One of "rsa2048", "rsa3072", "rsa4096", "ed25519-openssh",
// "ed25519-openssl", made once per process when first asked for (ctest runs
// every test in its own process; RSA-4096 generation is slow).
const KeyFamily& family(const std::string& name);

// A PEM block with padded Base64 in lines of 64, and optional headers.
std::string pem_block(std::string_view label, const std::vector<std::uint8_t>& contents,
                      const std::vector<std::string>& headers = {});
// `contents` encrypted as a DEK-Info block would be, with `cipher` (an
// openssl enc name, e.g. "aes-128-cbc") under the passphrase; the key from
// `openssl enc -P -md md5`.
std::string dek_info_block(std::string_view label, const std::vector<std::uint8_t>& contents,
                           std::string_view dek_name, std::string_view enc_name, std::string_view iv_hex,
                           std::string_view passphrase, const TempDir& dir);

}  // namespace tev_ssh_testing

#endif  // TEV_SSH_TEV_SSH_TESTING_KEY_FORMS_H_
