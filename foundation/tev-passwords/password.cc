/*
 * Joins the token texts in order, summing their sizes first so the secret is appended without
 * regrowing its buffer.
 */
#include "foundation/tev-passwords/password.h"

namespace tev_passwords::password {

tev::SecretString Password::text() const {
  std::size_t size = 0;
  for (const auto& token : tokens) size += token.text.size();
  tev::SecretString out;
  out.reserve(size);
  for (const auto& token : tokens) out.append(token.text.view());
  return out;
}

}  // namespace tev_passwords::password
