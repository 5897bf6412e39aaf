/*
 * Builds keys with ssh-keygen and openssl and collects each private key in many PEM encodings,
 * next to the public key they share. A family function makes one plain key in the caller's
 * directory, derives the other forms from that file or from its raw bytes, and stores their text,
 * so a finished family no longer needs the files. Raw Ed25519 blocks, which are not requested from
 * a tool, are put together by the PEM and DEK-Info helpers. The accessor at the end owns the
 * directory and caches the families by name. Failed commands surface as gtest expectations.
 */
#include "ssh/tev-ssh-testing/key_forms.h"

#include <gtest/gtest.h>

#include <map>

#include "foundation/tev-encoding/encoding.h"

namespace tev_ssh_testing {
namespace {

// Drops the key comment: "ssh-rsa AAAA rsa key\n" becomes "ssh-rsa AAAA". The second search also
// stops at a newline, so a line without a comment loses its line end as well.
std::string first_two_fields(const std::string& line) {
  const std::size_t a = line.find(' ');
  const std::size_t b = line.find_first_of(" \n", a + 1);
  return line.substr(0, b);
}

std::string padded_base64(const std::vector<std::uint8_t>& bytes) {
  return tev_encoding::base64(bytes, tev_encoding::Padding::Equals);
}

// Every encrypted PKCS#8 variant of an unencrypted PKCS#8 PEM file.
void add_pkcs8_variants(const TempDir& dir, const std::string& plain_path, std::vector<KeyForm>& forms) {
  const std::string pass = std::string("pass:") + kFormPassphrase;
  int i = 0;
  auto add = [&](std::string name, std::vector<std::string> args) {
    // The counter starts at 0 on each call, so two families sharing a directory both write p8-0 to
    // p8-12 (4 ciphers times 3 PRFs, plus scrypt). That works because each file is read into its
    // form before the next command runs.
    const std::string out = dir.path("p8-" + std::to_string(i++));
    std::vector<std::string> argv = {"openssl", "pkcs8", "-topk8", "-in", plain_path, "-out", out, "-passout", pass};
    argv.insert(argv.end(), args.begin(), args.end());
    run_ok(argv);
    forms.push_back({std::move(name), read_file(out), kFormPassphrase});
  };
  for (const char* cipher : {"aes-128-cbc", "aes-192-cbc", "aes-256-cbc", "des3"}) {
    for (const char* prf : {"hmacWithSHA1", "hmacWithSHA256", "hmacWithSHA512"}) {
      add(std::string("pkcs8 ") + cipher + " " + prf, {"-v2", cipher, "-v2prf", prf});
    }
  }
  add("pkcs8 scrypt", {"-scrypt"});
}

}  // namespace

// Contents of 64 bytes give 88 Base64 characters, hence one line of 64 and one of 24. Empty
// contents give no body line.
std::string pem_block(std::string_view label, const std::vector<std::uint8_t>& contents,
                      const std::vector<std::string>& headers) {
  std::string text = "-----BEGIN " + std::string(label) + "-----\n";
  for (const std::string& h : headers) text += h + "\n";
  // The blank line tells a reader where the headers end and the Base64 begins, so it is written
  // only when there are headers.
  if (!headers.empty()) text += "\n";
  const std::string body = padded_base64(contents);
  for (std::size_t i = 0; i < body.size(); i += 64) text += body.substr(i, 64) + "\n";
  return text + "-----END " + std::string(label) + "-----\n";
}

// Works in two openssl runs: the first derives the key from the passphrase, the second encrypts
// with that key and the full IV. Traditional PEM encryption salts its MD5 derivation with the
// first 8 bytes of the IV, which is why 16 hex digits of iv_hex go to -S. An 8-byte DES IV is used
// whole, a 16-byte AES IV only by its first half.
std::string dek_info_block(std::string_view label, const std::vector<std::uint8_t>& contents,
                           std::string_view dek_name, std::string_view enc_name, std::string_view iv_hex,
                           std::string_view passphrase, const TempDir& dir) {
  const std::string printed = run_ok({"openssl", "enc", "-" + std::string(enc_name), "-md", "md5", "-S",
                                      std::string(iv_hex.substr(0, 16)), "-pass", "pass:" + std::string(passphrase),
                                      "-P"});
  // With -P openssl prints the derived values and encrypts nothing. Only the hex between "key="
  // and the line end is taken; a printed IV is ignored, because the block must use the one named
  // in its header.
  const std::size_t at = printed.find("key=");
  EXPECT_NE(at, std::string::npos) << printed;
  const std::string key = printed.substr(at + 4, printed.find('\n', at) - at - 4);
  const std::string in = dir.path("dek-in");
  const std::string out = dir.path("dek-out");
  write_file(in, std::string(contents.begin(), contents.end()));
  // Given -K and -iv, openssl writes bare ciphertext with no salt prefix, as the PEM body needs.
  // Block padding is added: 32 bytes become 48 under AES-CBC, and 64 become 72 under DES-EDE3-CBC.
  run_ok({"openssl", "enc", "-" + std::string(enc_name), "-K", key, "-iv", std::string(iv_hex), "-in", in, "-out",
          out});
  return pem_block(label, bytes_of(read_file(out)),
                   {"Proc-Type: 4,ENCRYPTED", "DEK-Info: " + std::string(dek_name) + "," + std::string(iv_hex)});
}

KeyFamily rsa_family(const TempDir& dir, int bits) {
  KeyFamily family{"rsa", bits};
  const std::string base = dir.path("rsa" + std::to_string(bits));
  keygen(base, "rsa", bits, "rsa key");
  family.public_line = first_two_fields(read_file(base + ".pub"));
  auto& forms = family.forms;
  forms.push_back({"openssh", read_file(base), std::nullopt});

  // Returns the path of a re-encoded copy of the base key. ssh-keygen -p rewrites its file in
  // place, so it works on a copy; the base file has to stay plain for the conversions that follow.
  auto converted = [&](const std::string& suffix, const char* pass, std::vector<std::string> extra) {
    const std::string path = base + "-" + suffix;
    write_file(path, read_file(base));
    // -P gives the old passphrase, empty because the base key is plain, and -N the new one. An
    // empty pass therefore changes only the format.
    std::vector<std::string> argv = {"ssh-keygen", "-q", "-p", "-P", "", "-N", pass, "-f", path};
    argv.insert(argv.end(), extra.begin(), extra.end());
    run_ok(argv);
    return path;
  };
  forms.push_back({"openssh aes256-ctr", read_file(converted("ctr", kFormPassphrase, {"-Z", "aes256-ctr"})),
                   kFormPassphrase});
  const std::string pem_path = converted("pem", "", {"-m", "PEM"});
  forms.push_back({"ssh-keygen PEM", read_file(pem_path), std::nullopt});
  forms.push_back({"ssh-keygen PEM AES-128-CBC", read_file(converted("pem-enc", kFormPassphrase, {"-m", "PEM"})),
                   kFormPassphrase});
  // This plain PKCS#8 file is the input of every openssl command below. It must stay unencrypted,
  // since none of them is given an input passphrase.
  const std::string p8_path = converted("p8", "", {"-m", "PKCS8"});
  forms.push_back({"ssh-keygen PKCS8", read_file(p8_path), std::nullopt});
  forms.push_back({"ssh-keygen PKCS8 encrypted", read_file(converted("p8-enc", kFormPassphrase, {"-m", "PKCS8"})),
                   kFormPassphrase});
  add_pkcs8_variants(dir, p8_path, forms);
  for (const char* cipher : {"-aes192", "-aes256", "-des3"}) {
    // The cipher keeps its dash, both as the openssl option and in the file name, such as
    // rsa2048-trad-aes192.
    const std::string out = base + "-trad" + cipher;
    run_ok({"openssl", "rsa", "-traditional", cipher, "-in", p8_path, "-out", out, "-passout",
            std::string("pass:") + kFormPassphrase});
    forms.push_back({std::string("openssl rsa -traditional ") + cipher, read_file(out), kFormPassphrase});
  }
  const std::string der = base + ".der";
  run_ok({"openssl", "pkcs8", "-topk8", "-nocrypt", "-in", p8_path, "-outform", "DER", "-out", der});
  family.openssl_pkcs8 = bytes_of(read_file(der));
  return family;
}

KeyFamily ed25519_openssh_family(const TempDir& dir) {
  KeyFamily family{"ed25519"};
  const std::string base = dir.path("ed25519-openssh");
  keygen(base, "ed25519", 0, "ed key");
  family.public_line = first_two_fields(read_file(base + ".pub"));
  family.forms.push_back({"openssh", read_file(base), std::nullopt});
  // The copy is encrypted in place, so the plain base file is left as it was.
  const std::string ctr = base + "-ctr";
  write_file(ctr, read_file(base));
  run_ok({"ssh-keygen", "-q", "-p", "-P", "", "-N", kFormPassphrase, "-Z", "aes256-ctr", "-f", ctr});
  family.forms.push_back({"openssh aes256-ctr", read_file(ctr), kFormPassphrase});
  return family;
}

KeyFamily ed25519_openssl_family(const TempDir& dir) {
  KeyFamily family{"ed25519"};
  const std::string base = dir.path("ed25519-openssl");
  run_ok({"openssl", "genpkey", "-algorithm", "ed25519", "-out", base});
  const auto der = bytes_of(run_ok({"openssl", "pkey", "-in", base, "-outform", "DER"}));
  const auto pub = bytes_of(run_ok({"openssl", "pkey", "-in", base, "-pubout", "-outform", "DER"}));
  // The private DER is a 16-byte prefix and the 32-byte seed, the public DER a 12-byte prefix and
  // the 32-byte key. The sizes are checked because the code below takes the last 32 bytes of each
  // without parsing.
  EXPECT_EQ(der.size(), 48u);
  EXPECT_EQ(pub.size(), 44u);
  family.ed25519_seed.assign(der.end() - 32, der.end());
  family.ed25519_public.assign(pub.end() - 32, pub.end());
  // The SSH wire form of the public key: length 11, the type name, length 32, then the key. That
  // makes 4 + 11 + 4 + 32 = 51 bytes, or 68 Base64 characters.
  std::vector<std::uint8_t> blob = {0, 0, 0, 11, 's', 's', 'h', '-', 'e', 'd', '2', '5', '5', '1', '9', 0, 0, 0, 32};
  blob.insert(blob.end(), family.ed25519_public.begin(), family.ed25519_public.end());
  family.public_line = "ssh-ed25519 " + padded_base64(blob);
  family.forms.push_back({"openssl PKCS8", read_file(base), std::nullopt});
  add_pkcs8_variants(dir, base, family.forms);

  // The 64-byte form is the seed followed by the public key, in that order.
  std::vector<std::uint8_t> both = family.ed25519_seed;
  both.insert(both.end(), family.ed25519_public.begin(), family.ed25519_public.end());
  family.forms.push_back({"ED25519 PRIVATE KEY 32", pem_block("ED25519 PRIVATE KEY", family.ed25519_seed)});
  family.forms.push_back({"ED25519 PRIVATE KEY 64", pem_block("ED25519 PRIVATE KEY", both)});
  family.forms.push_back({"ED25519 PRIVATE KEY 32 AES-256-CBC",
                          dek_info_block("ED25519 PRIVATE KEY", family.ed25519_seed, "AES-256-CBC", "aes-256-cbc",
                                         "0FC6D1207101BA3E6C3D096E4657EA9A", kFormPassphrase, dir),
                          kFormPassphrase});
  family.forms.push_back({"ED25519 PRIVATE KEY 64 DES-EDE3-CBC",
                          dek_info_block("ED25519 PRIVATE KEY", both, "DES-EDE3-CBC", "des-ede3-cbc",
                                         "A11A8242A972E442", kFormPassphrase, dir),
                          kFormPassphrase});
  return family;
}

const KeyFamily& family(const std::string& name) {
  // Function-local: the directory is removed when the process exits.
  static const TempDir dir;
  // References into a std::map stay valid when other entries are added, so a caller may keep one
  // family while asking for another.
  static std::map<std::string, KeyFamily> families;
  auto it = families.find(name);
  if (it != families.end()) return it->second;
  // The last branch takes every name not listed before it. The family is finished before it enters
  // the map, so an exception on the way leaves no half-made entry.
  KeyFamily made = name == "rsa2048"           ? rsa_family(dir, 2048)
                   : name == "rsa3072"         ? rsa_family(dir, 3072)
                   : name == "rsa4096"         ? rsa_family(dir, 4096)
                   : name == "ed25519-openssh" ? ed25519_openssh_family(dir)
                                               : ed25519_openssl_family(dir);
  return families.emplace(name, std::move(made)).first->second;
}

}  // namespace tev_ssh_testing
