/*
 * Turns two sign-in requests into JSON text and reads three replies back from it. Both requests
 * share one helper that writes a single-member object, and the replies go through the common
 * record reader, which fills a local that is returned only when the read succeeds.
 */
#include "sdk/tev-sdk-vq-client/routes/auth.h"

#include <optional>

#include "foundation/tev-json/json_writer.h"

namespace tev_sdk_vq_client::routes::auth {
namespace {

tev::Result<std::string, tev_json::Error> one_member(std::string_view key, const std::string& value) {
  tev_json::Writer w;
  w.begin_object();
  w.field(key, value);
  w.end_object();
  return std::move(w).finish();
}

}  // namespace

tev::Result<std::string, tev_json::Error> PostAuthRequest::serialize() const { return one_member("userA", user_a); }

tev::Result<std::string, tev_json::Error> ConfirmKeyRequest::serialize() const {
  return one_member("clientVerifyHash", client_verify_hash);
}

tev::Result<PostAuthResponse, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<PostAuthResponse>) {
  // Starts empty because the record reader supplies the value. A missing "userB" is a read error
  // that returns from TEV_TRY, so the dereference below is reached only with b set.
  std::optional<tev_srp::BigB> b;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"PostAuthResponse"}, tev_json::required_field("userB", b)));
  return PostAuthResponse{std::move(*b)};
}

tev::Result<ConfirmKeyResponse, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                           tev_json::Tag<ConfirmKeyResponse>) {
  std::optional<tev_srp::ServerHash> h;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"ConfirmKeyResponse"},
                                tev_json::required_field("serverVerifyHash", h)));
  return ConfirmKeyResponse{std::move(*h)};
}

tev::Result<CompleteAuthResponse, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                             tev_json::Tag<CompleteAuthResponse>) {
  CompleteAuthResponse r;
  // A missing "userUuid" fails the read, while an empty string passes.
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"CompleteAuthResponse"}, tev_json::field("userUuid", r.user_uuid)));
  return r;
}

}  // namespace tev_sdk_vq_client::routes::auth
