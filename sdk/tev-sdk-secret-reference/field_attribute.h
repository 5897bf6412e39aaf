// The value a reference's attribute asks for, computed from the one field
// candidate it matched:
//   Totp           the current one-time code of a one-time-password field;
//   OpenSshFormat  an "sshKey" field's key as an unencrypted OpenSSH
//                  private-key document whose check value is the first four
//                  bytes (big-endian) of the SHA-256 of the item id's text, so
//                  that the same key in the same item always gives the same text.
#ifndef TEV_SDK_TEV_SDK_SECRET_REFERENCE_FIELD_ATTRIBUTE_H_
#define TEV_SDK_TEV_SDK_SECRET_REFERENCE_FIELD_ATTRIBUTE_H_

#include <cstdint>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "sdk/tev-sdk-secret-reference/error.h"
#include "sdk/tev-sdk-secret-reference/fields.h"
#include "sdk/tev-sdk-secret-reference/secret_reference.h"

namespace tev_sdk_secret_reference {

// Reads the clock once (tev_now) for a one-time code.
[[nodiscard]] tev::Result<tev::SecretString, Error> compute_field_attribute(SecretReferenceAttribute attribute,
                                                                          const fields::ItemField& field,
                                                                          const ItemId& item_id);

// The check value of an item's OpenSSH documents.
std::uint32_t openssh_check_value(std::string_view item_id);

}  // namespace tev_sdk_secret_reference

#endif  // TEV_SDK_TEV_SDK_SECRET_REFERENCE_FIELD_ATTRIBUTE_H_
