/*
 * Checks PrivateKeyDoc::decrypt_pkcs1, and through it the header parsing and the cipher choice.
 * One test runs a table of header combinations over a fixed body and compares either the exact
 * error or the untouched block. The other lets the openssl tool derive keys and encrypt, then
 * expects the same plaintext back, so the key derivation is measured against an independent
 * implementation.
 */
#include "ssh/tev-openssh-keys/pkcs1.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-log/loggable.h"
#include "ssh/tev-openssh-keys/private_key_doc.h"
#include "ssh/tev-ssh-testing/oracle.h"

namespace tev_openssh_keys::de::private_key::pkcs1 {
namespace {

using tev_ssh_testing::bytes_of;

// The label is fixed because decryption only passes it through.
tev_pem::Pem block(std::vector<tev_pem::Header> headers, std::span<const std::uint8_t> contents) {
  return tev_pem::Pem{"RSA PRIVATE KEY", std::move(headers), tev::SecretBytes(contents)};
}

// 32 hex digits make 16 bytes, the IV length of the AES ciphers; the triple-DES rows use 16 digits
// for 8 bytes.
const std::string kIv = "00112233445566778899AABBCCDDEEFF";

TEST(Pkcs1Test, HeaderRules) {
  // 0x10 is 16, so this body is one whole AES block that also looks like a full block of padding.
  // If a pass-through case stripped padding by mistake, the contents would come back empty and the
  // comparison would fail.
  const std::vector<std::uint8_t> body(16, 0x10);
  struct Row {
    std::string what;
    std::vector<tev_pem::Header> headers;
    bool with_passphrase;
    std::optional<Error> expected;  // none: passes through unchanged
  };
  // The leading space is deliberate input: the value matches only after trimming.
  const tev_pem::Header proc{"Proc-Type", " 4,ENCRYPTED"};
  // The expected errors also fix the order of the checks. A missing comma, bad hex or an unknown
  // name is reported by get_cipher before the passphrase matters, while the 8-byte IV for AES gets
  // past get_cipher and fails in the decryption. "NONE" with an IV selects the null cipher
  // together with a PKCS#1 key derivation, a pair that is refused with or without a passphrase.
  const std::vector<Row> rows = {
      {"no headers", {}, false, std::nullopt},
      {"no headers, passphrase", {}, true, Error::decrypting()},
      {"no DEK-Info", {proc}, false, Error::invalid_data("Missing DEK-Info")},
      {"DEK-Info without Proc-Type", {{"DEK-Info", " AES-128-CBC," + kIv}}, false, std::nullopt},
      {"other Proc-Type value", {{"Proc-Type", " 4,MIC-ONLY"}, {"DEK-Info", " AES-128-CBC," + kIv}}, false,
       std::nullopt},
      {"DEK-Info NONE", {proc, {"DEK-Info", " NONE \t"}}, false, std::nullopt},
      {"NONE with an IV", {proc, {"DEK-Info", " NONE," + kIv}}, false,
       Error::invalid_data("unexpected kdf when cipher is none")},
      {"NONE with an IV, passphrase", {proc, {"DEK-Info", " NONE," + kIv}}, true, Error::decrypting()},
      {"no comma", {proc, {"DEK-Info", " AES-128-CBC"}}, true, Error::invalid_data("Missing IV")},
      {"odd hex", {proc, {"DEK-Info", " AES-128-CBC,001"}}, true, Error::invalid_data("Invalid IV hex encoding")},
      {"non-hex", {proc, {"DEK-Info", " AES-128-CBC,00GG"}}, true, Error::invalid_data("Invalid IV hex encoding")},
      {"8-byte IV for AES", {proc, {"DEK-Info", " AES-256-CBC,0011223344556677"}}, true,
       Error::invalid_data("Invalid IV")},
      {"lower-case name", {proc, {"DEK-Info", " aes-128-cbc," + kIv}}, true, Error::unsupported_cipher("aes-128-cbc")},
      {"unknown name", {proc, {"DEK-Info", " AES-128-CTR," + kIv}}, true, Error::unsupported_cipher("AES-128-CTR")},
      {"encrypted, no passphrase", {proc, {"DEK-Info", " AES-128-CBC," + kIv}}, false, Error::decrypting()},
      {"not whole blocks", {proc, {"DEK-Info", " DES-EDE3-CBC,0011223344556677"}}, true, Error::decrypting()},
  };
  const auto pw = bytes_of("pw");
  for (const Row& row : rows) {
    // This case is picked by the text of its name, so renaming the row would silently give it the
    // full body. 12 bytes are one and a half 8-byte triple-DES blocks.
    const std::span<const std::uint8_t> contents =
        row.what == "not whole blocks" ? std::span<const std::uint8_t>(body).first(12) : std::span(body);
    auto out = PrivateKeyDoc::decrypt_pkcs1(block(row.headers, contents),
                                            row.with_passphrase ? cipher::Passphrase(pw) : std::nullopt);
    if (!row.expected) {
      ASSERT_TRUE(out.has_value()) << row.what << ": " << tev_log::to_log_string(out.error());
      // The headers must come back as well: a block that was not decrypted keeps even its
      // Proc-Type and DEK-Info.
      EXPECT_EQ(out->headers, row.headers) << row.what;
      EXPECT_TRUE(out->contents.equals(body)) << row.what;
    } else {
      ASSERT_FALSE(out.has_value()) << row.what;
      EXPECT_EQ(out.error(), *row.expected) << row.what << ": " << tev_log::to_log_string(out.error());
    }
  }
}

// The key comes from `openssl enc -P -md md5` (salt: the IV's first 8 bytes),
// the ciphertext from `openssl enc` with that key and IV.
TEST(Pkcs1Test, DecryptsWhatOpensslEncrypts) {
  struct Row {
    std::string dek_name, enc_name, iv;
  };
  const Row rows[] = {{"AES-128-CBC", "aes-128-cbc", kIv},
                      {"AES-192-CBC", "aes-192-cbc", kIv},
                      {"AES-256-CBC", "aes-256-cbc", kIv},
                      {"DES-EDE3-CBC", "des-ede3-cbc", "0011223344556677"}};
  // 37 bytes, so AES pads with 11 bytes to 48 and triple-DES with 3 bytes to 40; each cipher
  // therefore has padding to strip.
  const std::string plaintext = "a traditional key body of some length";
  tev_ssh_testing::TempDir dir;
  for (const Row& row : rows) {
    // 16 hex digits are the 8 salt bytes; for triple-DES that is the whole IV.
    const std::string salt = row.iv.substr(0, 16);
    // -P prints the salt, key and IV and exits without encrypting. Only the key is used from this
    // output, as the IV comes from the row.
    const std::string printed = tev_ssh_testing::run_ok(
        {"openssl", "enc", "-" + row.enc_name, "-md", "md5", "-S", salt, "-pass", "pass:pw", "-P"});
    const std::size_t at = printed.find("key=");
    ASSERT_NE(at, std::string::npos) << printed;
    // Takes the text between "key=", which is 4 characters long, and the line end. For "key=AB"
    // and a line end at position 6 the length is 6 - 0 - 4 = 2.
    const std::string key = printed.substr(at + 4, printed.find('\n', at) - at - 4);
    const std::string path = dir.path(row.enc_name);
    tev_ssh_testing::write_file(path + ".in", plaintext);
    // With a raw key (-K) openssl writes no salt header, so the file holds the bare ciphertext as
    // a PEM body would.
    tev_ssh_testing::run_ok(
        {"openssl", "enc", "-" + row.enc_name, "-K", key, "-iv", row.iv, "-in", path + ".in", "-out", path});
    const auto ciphertext = bytes_of(tev_ssh_testing::read_file(path));
    // The extra Comment header shows that only the two encryption headers are removed.
    const std::vector<tev_pem::Header> headers = {{"Proc-Type", " 4,ENCRYPTED"},
                                                  {"DEK-Info", " " + row.dek_name + "," + row.iv},
                                                  {"Comment", " kept"}};
    const auto pw = bytes_of("pw");
    auto out = PrivateKeyDoc::decrypt_pkcs1(block(headers, ciphertext), cipher::Passphrase(pw));
    ASSERT_TRUE(out.has_value()) << row.dek_name << ": " << tev_log::to_log_string(out.error());
    EXPECT_TRUE(out->contents.equals(bytes_of(plaintext))) << row.dek_name;
    EXPECT_EQ(out->headers, (std::vector<tev_pem::Header>{{"Comment", " kept"}}));
    EXPECT_EQ(out->label, "RSA PRIVATE KEY");

    // CBC has no integrity check, so a wrong key shows only as bad padding, and about one wrong
    // key in 256 would pass by chance. Key, IV and plaintext are fixed here, so the outcome is the
    // same on each run; changing any of them could by bad luck hit such a case.
    const auto wrong = bytes_of("wrong passphrase");
    auto bad = PrivateKeyDoc::decrypt_pkcs1(block(headers, ciphertext), cipher::Passphrase(wrong));
    ASSERT_FALSE(bad.has_value()) << row.dek_name;
    EXPECT_EQ(bad.error(), Error::decrypting());
  }
}

}  // namespace
}  // namespace tev_openssh_keys::de::private_key::pkcs1
