// OpaqueString: a text holding secret material (an account secret key as
// typed). Its buffer is never inline, and the whole reserved capacity is
// overwritten with zeros before it is freed, on release and on growth.
// It has no log form and no debug form.
#ifndef TEV_FOUNDATION_TEV_OPAQUE_TYPES_OPAQUE_STRING_H_
#define TEV_FOUNDATION_TEV_OPAQUE_TYPES_OPAQUE_STRING_H_

#include <string>
#include <string_view>

#include "foundation/tev-base/secret.h"

namespace tev_opaque_types {

class OpaqueString {
 public:
  OpaqueString() = default;
  // Takes over `text`: its content is copied into the wiped buffer, then the
  // source's whole buffer is zeroed and emptied.
  explicit OpaqueString(std::string&& text);
  explicit OpaqueString(std::string_view text) : secret_(text) {}

  OpaqueString(OpaqueString&&) noexcept = default;
  OpaqueString& operator=(OpaqueString&&) noexcept = default;
  OpaqueString(const OpaqueString&) = delete;
  OpaqueString& operator=(const OpaqueString&) = delete;
  OpaqueString clone() const { return OpaqueString(as_str()); }

  std::string_view as_str() const { return secret_.view(); }
  std::size_t size() const { return secret_.size(); }
  bool empty() const { return secret_.empty(); }
  void push_str(std::string_view more) { secret_.append(more); }

  friend bool operator==(const OpaqueString& a, const OpaqueString& b) { return a.secret_ == b.secret_; }

 private:
  tev::SecretString secret_;
};

}  // namespace tev_opaque_types

#endif  // TEV_FOUNDATION_TEV_OPAQUE_TYPES_OPAQUE_STRING_H_
