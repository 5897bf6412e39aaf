/*
 * Checks how a tev_crypto::Error is shown and built: its display text, its debug text, its
 * conversion from AesError and the redaction of JSON payloads. The expected texts are written out
 * in tables, so a changed name or payload format shows up as a string mismatch. Display and debug
 * are separate paths: to_log_string gives the first, and the debug_string helper gives the second
 * through log_debug. Redaction depends on the process environment, so that part runs as a pair: a
 * parent test starts a child test under different settings and reads back the prefixed lines it
 * prints.
 */
#include "crypto/tev-crypto/error.h"

#include <gtest/gtest.h>

#include <iostream>
#include <set>

#include "foundation/tev-log/panic.h"
#include "foundation/tev-log/testing/log_capture.h"
#include "testing/tev-testing/subprocess.h"

namespace tev_crypto {
namespace {

using tev_crypto_kid::KeyId;
using tev_jose::jwk::common::KeyAlgorithm;
using tev_jose::jwk::common::KeyOp;
using tev_jose::jwk::common::KeyType;
using tev_jose::jwk::common::NamedCurve;
using K = Error::Kind;

// Collects the debug form in a string. The formatter writes into `out`, and the result of
// log_debug is dropped, so a test judges only the text that was written.
std::string debug_string(const Error& e) {
  std::string out;
  tev_log::StringFormatter f(out);
  (void)log_debug(f, e);
  return out;
}

// The data error shared by the conversion, debug and redaction tests. Its message, "missing field
// `kid`", is what they search for to tell a full text from a redacted one.
tev_json::Error data_error() { return tev_json::Error::missing_field("kid"); }

// An error with the display text expected for it.
struct TextCase {
  Error error;
  std::string text;
};

// One value of every variant with its display text; data JSON errors are
// left to the redaction tests.
std::vector<TextCase> all_variants() {
  // The inner text is rendered by the logger instead of being spelled out, so the table pins only
  // the "JsonError(...)" wrapper around it.
  const auto syntax = tev_json::Error::syntax(tev_json::ErrorCode::TrailingComma, {2, 5});
  const std::string syntax_text = tev_log::to_log_string(syntax);
  return {
      {Error::rng_error(), "RngError"},
      {Error::key_operation_not_allowed(KeyOp::Decrypt), "KeyOperationNotAllowed(Decrypt)"},
      {Error::symmetric_key_bad_fields(KeyId::mp()), "SymmetricKeyBadFields(Mp)"},
      {Error::plain(K::SymmetricKeyConstructionParam), "SymmetricKeyConstructionParam"},
      {Error::bad_derivation_alg(tev_log::LoggableString("HKDF-MD5")), "BadDerivationAlg(HKDF-MD5)"},
      {Error::plain(K::InvalidDataToDecrypt), "InvalidDataToDecrypt"},
      {Error::plain(K::UnexpectedEncryptionVersion), "UnexpectedEncryptionVersion"},
      {Error::plain(K::DecryptionHashMismatch), "DecryptionHashMismatch"},
      {Error::secret_key(SecretKeyError::bad_version("B3")), "SecretKey(unrecognized secret key version)"},
      {Error::bad_email(tev_email_address::UserEmailParseError::AddressMissing),
       "BadEmail(" + std::string(tev_email_address::display_text(tev_email_address::UserEmailParseError::AddressMissing)) +
           ")"},
      {Error::srp_unknown_method(tev_log::LoggableString("SRP-7")), "SrpUnknownMethod(SRP-7)"},
      {Error::srp_unknown_algorithm(tev_log::LoggableString("PBES2g-HS512")), "SrpUnknownAlgorithm(PBES2g-HS512)"},
      {Error::plain(K::SrpBadDecoding), "SrpBadDecoding"},
      {Error::plain(K::SrpBadX), "SrpBadX"},
      {Error::invalid_pbkdf2_iterations(9999), "InvalidPbkdf2Iterations(9999)"},
      {Error::rsa_invalid_public_key(tev_primitives::KeyRejected::too_small()),
       "RsaInvalidPublicKey(" + tev_log::to_log_string(tev_primitives::KeyRejected::too_small()) + ")"},
      {Error::plain(K::RsaEncryptFailed), "RsaEncryptFailed"},
      {Error::rsa_decrypt_failed(KeyId::from_cow("k1"), KeyId::mp(), KeyAlgorithm::RSAOAEP256),
       "RsaDecryptFailed { decryption_kid: Uuid(k1), specified_kid: Mp, alg: RSAOAEP256 }"},
      {Error::plain(K::JwkBadEncoding), "JwkBadEncoding"},
      {Error::enc_data(tev_crypto_jweb::JweBError::validation("kid mismatch")), "EncData(Validation(kid mismatch))"},
      {Error::gcm_bad_nonce_len(16), "GcmBadNonceLen(16)"},
      {Error::plain(K::GcmFailedToEncrypt), "GcmFailedToEncrypt"},
      {Error::plain(K::GcmFailedToDecrypt), "GcmFailedToDecrypt"},
      {Error::plain(K::SigningFailed), "SigningFailed"},
      {Error::plain(K::SignatureVerifyFail), "SignatureVerifyFail"},
      {Error::mismatched_public_key_type(NamedCurve::X25519), "MismatchedPublicKeyType(X25519)"},
      {Error::wrong_key_curve(NamedCurve::P256), "WrongKeyCurve(P256)"},
      {Error::wrong_key_type(KeyType::Oct), "WrongKeyType(Oct)"},
      {Error::plain(K::UnknownCurve), "UnknownCurve"},
      {Error::plain(K::BadEcKeyFields), "BadEcKeyFields"},
      {Error::json_error(syntax), "JsonError(" + syntax_text + ")"},
      {Error::master_password(MasterPasswordError{}), "MasterPassword(master password was empty)"},
      {Error::plain(K::MalformedExportKdf), "MalformedExportKdf"},
      {Error::plain(K::SecretBadDecoding), "SecretBadDecoding"},
      {Error::jwk_export_failure("signing key"), "JwkExportFailure(signing key)"},
      {Error::plain(K::GenerateSigningKey), "GenerateSigningKey"},
      {Error::plain(K::BadDeletionConfirmationPhrase), "BadDeletionConfirmationPhrase"},
      {Error::plain(K::UnequalSlices), "UnequalSlices"},
  };
}

// Compares each text and also guards the table's completeness. The kinds go into a set, where
// duplicates collapse, so a second row of one kind cannot hide a kind that has no row.
TEST(CryptoError, EveryVariantText) {
  const auto cases = all_variants();
  std::set<K> kinds;
  for (const TextCase& c : cases) {
    kinds.insert(c.error.kind());
    EXPECT_EQ(tev_log::to_log_string(c.error), c.text);
  }
  // Fails when a variant is counted in kKindCount but has no row in all_variants(), so a new
  // variant needs a row there too.
  EXPECT_EQ(kinds.size(), static_cast<std::size_t>(Error::kKindCount));
  // The table shows this variant with the Mp key id only; here the id made from a string prints as
  // Uuid(x9), and the Cek id further down prints by name.
  EXPECT_EQ(tev_log::to_log_string(Error::symmetric_key_bad_fields(KeyId::from_cow("x9"))),
            "SymmetricKeyBadFields(Uuid(x9))");
  // The display text leaves out the length 33; DebugForms expects it in the debug text of the same
  // error.
  EXPECT_EQ(tev_log::to_log_string(Error::secret_key(SecretKeyError::bad_length(33))),
            "SecretKey(secret key was the wrong length)");
  EXPECT_EQ(tev_log::to_log_string(Error::symmetric_key_bad_fields(KeyId::cek())), "SymmetricKeyBadFields(Cek)");
}

// Sends the error through the logging macro and a capture, not through to_log_string, to show that
// a real record carries the same display text.
TEST(CryptoError, LogRecordsShowTheSameText) {
  tev_log::testing::ScopedLogCapture capture;
  const Error e = Error::wrong_key_type(KeyType::Oct);
  TEV_LOG_ERROR("failed: {}", tev_log::display(e));
  auto records = capture.records();
  // Stops the test here when nothing was captured, because the next line indexes the first record.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].message, "failed: WrongKeyType(Oct)");
}

// Debug forms name the nested types and quote their strings: the key id shown as Uuid(k1) in
// display becomes Uuid(KeysetUuid("k1")) here. Variants without fields read the same in both
// forms.
TEST(CryptoError, DebugForms) {
  EXPECT_EQ(debug_string(Error::rng_error()), "RngError");
  EXPECT_EQ(debug_string(Error::rsa_decrypt_failed(KeyId::from_cow("k1"), KeyId::mp(), KeyAlgorithm::RSAOAEP256)),
            R"(RsaDecryptFailed { decryption_kid: Uuid(KeysetUuid("k1")), specified_kid: Mp, alg: RSAOAEP256 })");
  // The id holds a double quote, which has to come out escaped as \" inside the quoted string.
  EXPECT_EQ(debug_string(Error::symmetric_key_bad_fields(KeyId::from_cow("a\"b"))),
            R"(SymmetricKeyBadFields(Uuid(KeysetUuid("a\"b"))))");
  EXPECT_EQ(debug_string(Error::secret_key(SecretKeyError::bad_length(33))), "SecretKey(BadLength(33))");
  // Debug prints the version that was found, "B3", while the display text in the table above
  // replaces it with a fixed sentence.
  EXPECT_EQ(debug_string(Error::secret_key(SecretKeyError::bad_version("B3"))), R"(SecretKey(BadVersion("B3")))");
  EXPECT_EQ(debug_string(Error::master_password(MasterPasswordError{})), "MasterPassword(Empty)");
  EXPECT_EQ(debug_string(Error::bad_email(tev_email_address::UserEmailParseError::DomainMissing)),
            "BadEmail(DomainMissing)");
  EXPECT_EQ(debug_string(Error::gcm_bad_nonce_len(13)), "GcmBadNonceLen(13)");
  EXPECT_EQ(debug_string(Error::bad_derivation_alg(tev_log::LoggableString("x"))),
            R"(BadDerivationAlg(LoggableString("x")))");
  // Debug shows the JSON error's diagnostic form, never a placeholder.
  const std::string json_debug = debug_string(Error::json_error(data_error()));
  EXPECT_EQ(json_debug.find("redacted"), std::string::npos);
  EXPECT_NE(json_debug.find("missing field `kid`"), std::string::npos) << json_debug;
}

// Pins which Error each AesError turns into. The mapping is not one to one: a failed random source
// gives RngError whether it is reported directly or through the nonce error, and wrapped JWK
// errors come out as the matching top-level variants, without a wrapper.
TEST(CryptoError, FromAesTable) {
  using tev_crypto_aes::AesError;
  using tev_crypto_nonce::NonceError;
  struct Case {
    AesError from;
    std::string to;
  };
  const Case cases[] = {
      {AesError::rng(), "RngError"},
      {AesError::bad_fields(KeyId::mp()), "SymmetricKeyBadFields(Mp)"},
      {AesError::key_construction(), "SymmetricKeyConstructionParam"},
      {AesError::missing_data(), "InvalidDataToDecrypt"},
      {AesError::encrypt_failed(), "GcmFailedToEncrypt"},
      {AesError::decrypt_failed(), "GcmFailedToDecrypt"},
      {AesError::nonce(NonceError::bad_length(13)), "GcmBadNonceLen(13)"},
      {AesError::nonce(NonceError::rng()), "RngError"},
      {AesError::jwk(tev_jose::jwk::JwkError::wrong_key_type(KeyType::Oct)), "WrongKeyType(Oct)"},
      {AesError::jwk(tev_jose::jwk::JwkError::bad_ec_key_fields()), "BadEcKeyFields"},
      {AesError::jwk(tev_jose::jwk::JwkError::jwk_bad_encoding()), "JwkBadEncoding"},
      {AesError::envelope(tev_crypto_jweb::JweBError::validation("v")), "EncData(Validation(v))"},
  };
  for (const Case& c : cases) EXPECT_EQ(tev_log::to_log_string(Error::from_aes(c.from)), c.to);
  // Checked by kind and payload instead of by text, because the display text of a data JSON error
  // depends on the redaction setting.
  const Error json = Error::from_aes(AesError::json(data_error()));
  EXPECT_EQ(json.kind(), K::JsonError);
  // A null payload must end the test before the next line dereferences it.
  ASSERT_NE(json.payload<tev_json::Error>(), nullptr);
  EXPECT_EQ(*json.payload<tev_json::Error>(), data_error());
}

// A variant that carries a field cannot be made by plain(), which has no value to put there; it
// panics instead of building a half-filled error.
TEST(CryptoError, PlainRefusesVariantsWithFields) {
  EXPECT_THROW((void)Error::plain(K::WrongKeyType), tev_log::Panic);
}

// Prints the texts of data JSON errors as the child's environment redacts them.
TEST(CryptoErrorChild, PrintJsonTexts) {
  // The printing below is meant for the child process that JsonPayloadRedactedUnlessJsonUnredacted
  // starts, not for a run of its own.
  TEV_CHILD_ONLY();
  const Error e = Error::json_error(data_error());
  std::cout << "DISPLAY:" << tev_log::to_log_string(e) << "\n";
  // Wraps the same data error one level deeper, to show that redaction also reaches JSON errors
  // nested in an envelope error.
  std::cout << "ENC:" << tev_log::to_log_string(Error::enc_data(tev_crypto_jweb::JweBError::bad_encoding(data_error())))
            << "\n";
  tev_log::testing::ScopedLogCapture capture;
  TEV_LOG_ERROR("{}", tev_log::display(e));
  for (const auto& r : capture.records()) std::cout << "LOG:" << r.message << "\n";
}

// Runs the child once per setting and compares its lines. An `inner` that is not empty is the
// exact placeholder expected; an empty one marks the unredacted case. The value "io" must leave
// JSON redacted, so only the "json" row expects the message.
TEST(CryptoError, JsonPayloadRedactedUnlessJsonUnredacted) {
  struct Case {
    std::optional<std::string> env;
    std::string inner;
  };
  const std::string message = "missing field `kid`";
  const Case cases[] = {
      {std::nullopt, "<redacted json data error>"},
      {"io", "<redacted json data error>"},
      {"json", ""},
  };
  for (const Case& c : cases) {
    // The setting is given to the child alone, so the rows do not affect each other or this
    // process.
    auto child = tev_testing::run_test_in_child("CryptoErrorChild.PrintJsonTexts", {{"TEV_UNREDACT_LOGS", c.env}});
    ASSERT_EQ(child.exit_code, 0) << child.output;
    auto display = tev_testing::lines_with_prefix(child.output, "DISPLAY:");
    auto enc = tev_testing::lines_with_prefix(child.output, "ENC:");
    auto log = tev_testing::lines_with_prefix(child.output, "LOG:");
    // Exactly one line per prefix is required before the first is read; a child that printed
    // nothing would fail here instead of being indexed out of range.
    ASSERT_EQ(display.size(), 1u);
    ASSERT_EQ(enc.size(), 1u);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], display[0]);
    if (!c.inner.empty()) {
      EXPECT_EQ(display[0], "JsonError(" + c.inner + ")");
      EXPECT_EQ(enc[0], "EncData(BadEncoding(" + c.inner + "))");
    } else {
      // A position of 0 from rfind means the text starts with the prefix. The rest is searched for
      // the message, not compared whole.
      EXPECT_EQ(display[0].rfind("JsonError(", 0), 0u);
      EXPECT_NE(display[0].find(message), std::string::npos) << display[0];
      EXPECT_EQ(display[0].find("redacted"), std::string::npos) << display[0];
      EXPECT_NE(enc[0].find(message), std::string::npos) << enc[0];
    }
  }
}

}  // namespace
}  // namespace tev_crypto
