// OpenSSH public-key lines: "<type> <Base64 blob> [comment]".
#ifndef TEV_SSH_TEV_OPENSSH_KEYS_PUBLIC_KEY_DOC_H_
#define TEV_SSH_TEV_OPENSSH_KEYS_PUBLIC_KEY_DOC_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tev-base/result.h"
#include "ssh/tev-openssh-keys/de_error.h"
#include "ssh/tev-openssh-keys/keys.h"

namespace tev_openssh_keys {

struct PublicKeyDoc {
  PublicKey key;
  std::optional<std::string> comment;

  friend bool operator==(const PublicKeyDoc&, const PublicKeyDoc&) = default;

  // One line, trimmed of Unicode white space at both ends: the key type up
  // to the first white space, the Base64 blob, and what follows it (without
  // its leading white space) as the comment when it is not empty. The type
  // must name the blob's key.
  static tev::Result<PublicKeyDoc, de::Error> parse_line(std::string_view line);

  // The lines of a text for reading one by one: the text trimmed of Unicode
  // white space, split at "\n", a trailing "\r" removed from each line.
  static std::vector<std::string_view> parse(std::string_view text);

  // The authorized-keys line: type, the blob in padded Base64, and the
  // comment when there is one; no line end.
  std::string to_string() const;
};

}  // namespace tev_openssh_keys

#endif  // TEV_SSH_TEV_OPENSSH_KEYS_PUBLIC_KEY_DOC_H_
