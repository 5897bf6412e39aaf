/*
 * Reads one keyset record from JSON: from_text hands the text to tev_json, which comes back to
 * read_json for the fields.
 */
#include "crypto/tev-keychain/keyset.h"

namespace tev_keychain {

tev::Result<EncryptedKeyset, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<EncryptedKeyset>) {
  EncryptedKeyset k;
  // The two optional fields stay last because the array form may end before them; a required field
  // that is missing returns the reader's error through TEV_TRY.
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"Keyset"}, tev_json::field("uuid", k.uuid),
                                tev_json::field("encryptedBy", k.encrypted_by), tev_json::field("sn", k.sn),
                                tev_json::field("encPriKey", k.enc_pri_key),
                                tev_json::field("encSymKey", k.enc_sym_key), tev_json::field("pubKey", k.pub_key),
                                tev_json::field_or_default("encSPriKey", k.enc_s_pri_key),
                                tev_json::field_or_default("spubKey", k.spub_key)));
  return k;
}

tev::Result<EncryptedKeyset, tev_json::Error> EncryptedKeyset::from_text(std::string_view text) {
  return tev_json::from_text<EncryptedKeyset>(text);
}

}  // namespace tev_keychain
