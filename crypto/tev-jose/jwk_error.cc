/*
 * Writes a JwkError as text: two kinds print as a bare name, and only WrongKeyType carries a key
 * type worth printing after its name.
 */
#include "crypto/tev-jose/jwk_error.h"

namespace tev_jose::jwk {

tev_log::FmtResult log_format(tev_log::Formatter& f, const JwkError& e) {
  switch (e.kind()) {
    case JwkError::Kind::BadEcKeyFields:
      return tev_log::write_unit_variant(f, "BadEcKeyFields");
    case JwkError::Kind::JwkBadEncoding:
      return tev_log::write_unit_variant(f, "JwkBadEncoding");
    case JwkError::Kind::WrongKeyType:
      break;
  }
  return tev_log::write_tuple_variant(f, "WrongKeyType", e.key_type());
}

}  // namespace tev_jose::jwk
