/*
 * Gives the cipher and reader errors their kind names and log forms, and turns a cipher error into
 * a reader error.
 */
#include "ssh/tev-openssh-keys/cipher_error.h"
#include "ssh/tev-openssh-keys/de_error.h"

namespace tev_openssh_keys {

namespace cipher {

std::string_view kind_name(Error::Kind kind) {
  switch (kind) {
    case Error::Kind::InvalidData:
      return "InvalidData";
    case Error::Kind::Decrypting:
      return "Decrypting";
    case Error::Kind::Encrypting:
      return "Encrypting";
    // The last kind leaves the switch for the final return. With no default label, a compiler can
    // warn when a new kind is not handled.
    case Error::Kind::NotImplemented:
      break;
  }
  return "NotImplemented";
}

tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& e) {
  if (e.kind() == Error::Kind::InvalidData) return tev_log::write_tuple_variant(f, kind_name(e.kind()), e.message());
  return tev_log::write_unit_variant(f, kind_name(e.kind()));
}

}  // namespace cipher

namespace de {

Error Error::from_cipher(const cipher::Error& e) {
  // The message is copied into a string the reader's error owns, as the cipher error holds only a
  // view.
  if (e.kind() == cipher::Error::Kind::InvalidData) return invalid_data(e.message());
  return decrypting();
}

std::string_view kind_name(Error::Kind kind) {
  switch (kind) {
    case Error::Kind::InvalidData:
      return "InvalidData";
    case Error::Kind::UnsupportedCipher:
      return "UnsupportedCipher";
    case Error::Kind::UnsupportedKeyType:
      return "UnsupportedKeyType";
    case Error::Kind::Decrypting:
      break;
  }
  return "Decrypting";
}

tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& e) {
  // Decrypting is the one kind without a payload; a newly added kind would be logged with its
  // text.
  if (e.kind() == Error::Kind::Decrypting) return tev_log::write_unit_variant(f, kind_name(e.kind()));
  return tev_log::write_tuple_variant(f, kind_name(e.kind()), e.text());
}

}  // namespace de

}  // namespace tev_openssh_keys
