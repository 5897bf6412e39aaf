// Item-share records to and from the server's records.
#include <limits>
#include <utility>

#include "sdk/tev-sdk-core/model/item_share.h"

namespace tev_sdk_core::model::item_share {

namespace {
namespace vq = tev_vq_types::item_share;

// Host policies take only the listed durations, with no rounding: 86400 becomes OneDay, and 7200
// is an error.
tev::Result<ItemShareDuration, Error> duration_of(std::uint32_t seconds) {
  auto duration = duration_from_seconds(seconds);
  if (!duration.has_value()) return tev::Err(Error::internal("invalid item sharing duration"));
  return *duration;
}

// Absence is a valid answer here and stays apart from failure: no value gives an empty optional,
// while a present but unlisted number of seconds gives the error from duration_of.
tev::Result<std::optional<ItemShareDuration>, Error> optional_duration_of(std::optional<std::uint32_t> seconds) {
  if (!seconds.has_value()) return std::optional<ItemShareDuration>();
  TEV_ASSIGN_OR_RETURN(ItemShareDuration duration, duration_of(*seconds));
  return std::optional<ItemShareDuration>(duration);
}

// Order and duplicates are kept. The first unknown code fails the whole list, and the entries
// converted before it are discarded.
tev::Result<std::vector<AllowedType>, Error> allowed_types_of(const std::vector<vq::AllowedType>& codes) {
  std::vector<AllowedType> out;
  out.reserve(codes.size());
  for (vq::AllowedType code : codes) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when the server's enum grows.
    switch (code) {
      case vq::AllowedType::Authenticated: out.push_back(AllowedType::Authenticated); break;
      case vq::AllowedType::Public: out.push_back(AllowedType::Public); break;
      case vq::AllowedType::Unknown: return tev::Err(Error::internal("unknown allowed share type"));
    }
  }
  return out;
}

// Works as allowed_types_of does: Email followed by Unknown is an error, not a list holding just
// Email.
tev::Result<std::vector<AllowedRecipientType>, Error> allowed_recipient_types_of(
    const std::vector<vq::AllowedRecipientType>& codes) {
  std::vector<AllowedRecipientType> out;
  out.reserve(codes.size());
  for (vq::AllowedRecipientType code : codes) {
    switch (code) {
      case vq::AllowedRecipientType::Email: out.push_back(AllowedRecipientType::Email); break;
      case vq::AllowedRecipientType::Domain: out.push_back(AllowedRecipientType::Domain); break;
      case vq::AllowedRecipientType::Unknown: return tev::Err(Error::internal("unknown allowed recipient type"));
    }
  }
  return out;
}

std::vector<vq::AllowedType> codes_of(const std::vector<AllowedType>& types) {
  std::vector<vq::AllowedType> out;
  out.reserve(types.size());
  // Whatever is not Authenticated becomes Public, which is exact while the host enum has two
  // values; a third one would need its own branch here.
  for (AllowedType t : types) out.push_back(t == AllowedType::Authenticated ? vq::AllowedType::Authenticated : vq::AllowedType::Public);
  return out;
}

std::vector<vq::AllowedRecipientType> codes_of(const std::vector<AllowedRecipientType>& types) {
  std::vector<vq::AllowedRecipientType> out;
  out.reserve(types.size());
  for (AllowedRecipientType t : types) {
    // The same two-way choice as above, with Domain as the fallback.
    out.push_back(t == AllowedRecipientType::Email ? vq::AllowedRecipientType::Email : vq::AllowedRecipientType::Domain);
  }
  return out;
}

// The reverse of optional_duration_of. It needs no error path, since a duration's value is already
// its number of seconds.
std::optional<std::uint32_t> seconds_of(std::optional<ItemShareDuration> duration) {
  if (!duration.has_value()) return std::nullopt;
  return seconds(*duration);
}

}  // namespace

tev::Result<ItemShareAccountPolicy, Error> ItemShareAccountPolicy::from_internal(vq::ShareItemPreflight preflight) {
  ItemShareAccountPolicy policy;
  // The order of these steps decides which error is seen when several fields are bad. With
  // maxExpiry 3600, defaultExpiry 1 and an unknown type code, the second step reports the duration
  // and the codes are not looked at.
  TEV_ASSIGN_OR_RETURN(policy.max_expiry, duration_of(preflight.max_expiry));
  TEV_ASSIGN_OR_RETURN(policy.default_expiry, duration_of(preflight.default_expiry));
  TEV_ASSIGN_OR_RETURN(policy.allowed_types, allowed_types_of(preflight.allowed_types));
  TEV_ASSIGN_OR_RETURN(policy.allowed_recipient_types, allowed_recipient_types_of(preflight.allowed_recipient_types));
  const vq::Files& files = preflight.files;
  // Must come before the cast, which would turn 4294967296 into 0; 4294967295 is the largest size
  // that passes.
  if (files.max_size > std::numeric_limits<std::uint32_t>::max()) {
    return tev::Err(Error::internal("failed to convert to u32"));
  }
  policy.files.max_size = static_cast<std::uint32_t>(files.max_size);
  // An absent list leaves the optional empty, while an empty list becomes a present, empty vector;
  // the two are not merged.
  if (files.allowed_types.has_value()) {
    TEV_ASSIGN_OR_RETURN(policy.files.allowed_types, allowed_types_of(*files.allowed_types));
  }
  if (files.allowed_recipient_types.has_value()) {
    TEV_ASSIGN_OR_RETURN(policy.files.allowed_recipient_types, allowed_recipient_types_of(*files.allowed_recipient_types));
  }
  TEV_ASSIGN_OR_RETURN(policy.files.max_expiry, optional_duration_of(files.max_expiry));
  TEV_ASSIGN_OR_RETURN(policy.files.default_expiry, optional_duration_of(files.default_expiry));
  // These last copies cannot fail, so their place does not affect which error is reported.
  policy.max_views = preflight.max_views;
  policy.files.max_views = files.max_views;
  policy.files.allowed = files.allowed.value_or(false);
  return policy;
}

vq::ShareItemPreflight ItemShareAccountPolicy::to_internal() const {
  vq::ShareItemPreflight preflight;
  preflight.allowed_types = codes_of(allowed_types);
  preflight.allowed_recipient_types = codes_of(allowed_recipient_types);
  preflight.max_expiry = seconds(max_expiry);
  preflight.default_expiry = seconds(default_expiry);
  preflight.max_views = max_views;
  // Set even when false, so a policy read from a record without this value goes back with an
  // explicit false.
  preflight.files.allowed = files.allowed;
  preflight.files.max_size = files.max_size;
  // Left unset when the host has no list, so absent and empty stay distinct on the way back too.
  if (files.allowed_types.has_value()) preflight.files.allowed_types = codes_of(*files.allowed_types);
  if (files.allowed_recipient_types.has_value()) {
    preflight.files.allowed_recipient_types = codes_of(*files.allowed_recipient_types);
  }
  preflight.files.max_expiry = seconds_of(files.max_expiry);
  preflight.files.default_expiry = seconds_of(files.default_expiry);
  preflight.files.max_views = files.max_views;
  return preflight;
}

tev::Result<ValidRecipient, Error> ValidRecipient::from_internal(const vq::Recipient& recipient) {
  switch (recipient.kind) {
    case vq::Recipient::Kind::Email: return ValidRecipient::email(recipient.text);
    case vq::Recipient::Kind::Domain: return ValidRecipient::domain(recipient.text);
    // Leaves the switch for the error below, which also covers a kind value outside the
    // enumerators.
    case vq::Recipient::Kind::Unknown: break;
  }
  return tev::Err(Error::internal("unknown recipient type"));
}

vq::Recipient ValidRecipient::to_internal() const {
  // A host recipient has just two kinds, so this direction returns a plain record and not a
  // result.
  return kind == Kind::Email ? vq::Recipient::email(text) : vq::Recipient::domain(text);
}

}  // namespace tev_sdk_core::model::item_share
