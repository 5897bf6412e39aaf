/*
 * Reads the location out of whichever failure an InternalError holds and writes its log form, both
 * by visiting the variant.
 */
#include "sdk/tev-sdk-decrypted-item-api/internal_error.h"

namespace tev_sdk_decrypted_item_api {

// The return type is spelled out because a plain lambda would return a copy, leaving a dangling
// reference. Each alternative needs a member named location.
const SourceLocation& InternalError::location() const {
  return std::visit([](const auto& v) -> const SourceLocation& { return v.location; }, variant_);
}

tev_log::FmtResult log_format(tev_log::Formatter& f, const InternalError& error) {
  struct Writer {
    tev_log::Formatter& f;
    tev_log::FmtResult operator()(const InternalError::Crypto& v) const {
      return tev_log::write_tuple_variant(f, "Crypto", v.location, v.error);
    }
    tev_log::FmtResult operator()(const InternalError::Keychain& v) const {
      return tev_log::write_tuple_variant(f, "Keychain", v.location, v.error);
    }
    tev_log::FmtResult operator()(const InternalError::JweB& v) const {
      return tev_log::write_tuple_variant(f, "JweB", v.location, v.error);
    }
    tev_log::FmtResult operator()(const InternalError::Serialization& v) const {
      // There is no second field here, so the form is just "Serialization(a.cc:7)".
      return tev_log::write_tuple_variant(f, "Serialization", v.location);
    }
    tev_log::FmtResult operator()(const InternalError::Logic& v) const {
      return tev_log::write_tuple_variant(f, "Logic", v.location, v.text);
    }
  };
  // A new alternative does not compile until Writer can take it.
  return std::visit(Writer{f}, error.variant());
}

}  // namespace tev_sdk_decrypted_item_api
