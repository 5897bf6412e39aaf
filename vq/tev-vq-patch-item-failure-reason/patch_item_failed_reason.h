// Why the server refused one item of an item save: a numeric code, seven of
// them named; any other code is kept as `Unrecognized`.
#ifndef TEV_VQ_TEV_VQ_PATCH_ITEM_FAILURE_REASON_PATCH_ITEM_FAILED_REASON_H_
#define TEV_VQ_TEV_VQ_PATCH_ITEM_FAILURE_REASON_PATCH_ITEM_FAILED_REASON_H_

#include <cstdint>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-log/formatter.h"

namespace tev_vq_patch_item_failure_reason {

class PatchItemFailedReason {
 public:
  enum class Kind : std::uint8_t {
    SessionExpired,           // 1
    BadRequestBody,           // 100
    InsufficientPermissions,  // 101
    InternalServerError,      // 103
    RaceCondition,            // 104
    FileNotFound,             // 105
    ItemTooBig,               // 106
    Unrecognized,             // any other code, kept
  };

  static PatchItemFailedReason from_code(std::int32_t code);
  static constexpr PatchItemFailedReason named(Kind kind) { return PatchItemFailedReason(kind, 0); }

  Kind kind() const { return kind_; }
  // The code of a named reason, or the code received for Unrecognized.
  std::int32_t code() const;

  friend bool operator==(const PatchItemFailedReason&, const PatchItemFailedReason&) = default;

 private:
  constexpr PatchItemFailedReason(Kind kind, std::int32_t unrecognized) : kind_(kind), unrecognized_(unrecognized) {}
  Kind kind_;
  std::int32_t unrecognized_;
};

// A JSON integer in the signed 32-bit range.
tev::Result<PatchItemFailedReason, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                              tev_json::Tag<PatchItemFailedReason>);
// "SessionExpired", ..., "Unrecognized(102)".
tev_log::FmtResult log_format(tev_log::Formatter& f, const PatchItemFailedReason& reason);

}  // namespace tev_vq_patch_item_failure_reason

#endif  // TEV_VQ_TEV_VQ_PATCH_ITEM_FAILURE_REASON_PATCH_ITEM_FAILED_REASON_H_
