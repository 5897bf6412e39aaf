/*
 * Translates between numeric codes, kinds and names by position: one index serves kCodes, kNames
 * and the Kind enumeration. All three must therefore keep the same order, and a new named reason
 * has to be put at the same place in each.
 */
#include "vq/tev-vq-patch-item-failure-reason/patch_item_failed_reason.h"

#include <string>

#include "foundation/tev-log/loggable.h"

namespace tev_vq_patch_item_failure_reason {

namespace {
constexpr std::int32_t kCodes[] = {1, 100, 101, 103, 104, 105, 106};
// One entry longer than kCodes: the last name belongs to Unrecognized, which has no fixed code.
constexpr std::string_view kNames[] = {"SessionExpired", "BadRequestBody", "InsufficientPermissions",
                                       "InternalServerError", "RaceCondition", "FileNotFound", "ItemTooBig",
                                       "Unrecognized"};
}  // namespace

PatchItemFailedReason PatchItemFailedReason::from_code(std::int32_t code) {
  for (std::size_t i = 0; i < std::size(kCodes); ++i) {
    // Code 103 is found at index 3, giving InternalServerError. The second field is 0 for named
    // kinds, so the result equals named() of that kind.
    if (kCodes[i] == code) return PatchItemFailedReason(static_cast<Kind>(i), 0);
  }
  return PatchItemFailedReason(Kind::Unrecognized, code);
}

std::int32_t PatchItemFailedReason::code() const {
  // The kind is tested first because Unrecognized would index past the end of kCodes.
  return kind_ == Kind::Unrecognized ? unrecognized_ : kCodes[static_cast<std::size_t>(kind_)];
}

tev::Result<PatchItemFailedReason, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                              tev_json::Tag<PatchItemFailedReason>) {
  TEV_ASSIGN_OR_RETURN(std::int32_t code, tev_json::read<std::int32_t>(d));
  return PatchItemFailedReason::from_code(code);
}

tev_log::FmtResult log_format(tev_log::Formatter& f, const PatchItemFailedReason& reason) {
  if (!f.write_str(kNames[static_cast<std::size_t>(reason.kind())])) return false;
  if (reason.kind() != PatchItemFailedReason::Kind::Unrecognized) return true;
  return f.write_str("(") && tev_log::log_format(f, reason.code()) && f.write_str(")");
}

}  // namespace tev_vq_patch_item_failure_reason
