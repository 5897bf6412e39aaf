#include "crypto/tev-srp/group.h"

#include <openssl/evp.h>

#include <cassert>
#include <memory>

#include "foundation/tev-log/panic.h"
#include "foundation/tev-log/wrappers.h"

namespace tev_srp {

std::size_t hash_size(Hash hash) { return hash == Hash::kSha1 ? 20 : 32; }

void hash_parts(Hash hash, std::initializer_list<std::span<const std::uint8_t>> parts, std::span<std::uint8_t> out) {
  assert(out.size() == hash_size(hash));
  struct CtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
  };
  std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
  const EVP_MD* md = hash == Hash::kSha1 ? EVP_sha1() : EVP_sha256();
  bool ok = ctx != nullptr && EVP_DigestInit_ex(ctx.get(), md, nullptr) == 1;
  for (std::span<const std::uint8_t> part : parts) {
    ok = ok && EVP_DigestUpdate(ctx.get(), part.data(), part.size()) == 1;
  }
  unsigned int len = 0;
  ok = ok && EVP_DigestFinal_ex(ctx.get(), out.data(), &len) == 1 && len == out.size();
  // Only an allocation failure inside OpenSSL can get here.
  if (!ok) tev_log::forward_panic(tev_log::LoggableString("SHA digest failed"));
}

Group Group::rfc5054_4096() {
  std::optional<Group> group = from_parts(kGroup4096N, kGroup4096G, Hash::kSha256);
  assert(group.has_value());
  return std::move(*group);
}

std::optional<Group> Group::from_parts(std::span<const std::uint8_t> n, std::uint32_t g, Hash hash) {
  if (n.empty() || n.size() > kMaxNumberBytes || (n[0] & 0x80) == 0) return std::nullopt;
  auto modulus = Modulus::from_be_bytes_with_bit_length(n);
  if (!modulus) return std::nullopt;
  // g < 2^32 is below every admissible N except a 32-bit one, refused above.
  if (g < 2) return std::nullopt;
  return Group(std::move(modulus->first), std::vector<std::uint8_t>(n.begin(), n.end()), g, hash);
}

std::size_t Group::private_value_bytes() const {
  // N has its top bit set: its bit count divided by 8 is its byte length.
  const std::size_t bytes = n_bytes_.size();
  return bytes - 1 < 32 ? 32 : bytes - 1;
}

void Group::pad_into(std::span<const Limb> value, std::span<std::uint8_t> out) const {
  assert(out.size() == byte_length());
  LimbVector wide((byte_length() + 7) / 8 > value.size() ? (byte_length() + 7) / 8 : value.size(), 0);
  std::copy(value.begin(), value.end(), wide.begin());
  std::vector<std::uint8_t, tev::WipingAllocator<std::uint8_t>> be(wide.size() * 8);
  tev_primitives::limb::big_endian_from_limbs(wide, be);
  std::copy(be.end() - static_cast<std::ptrdiff_t>(out.size()), be.end(), out.begin());
}

std::vector<std::uint8_t> Group::pad(std::span<const Limb> value) const {
  std::vector<std::uint8_t> out(byte_length());
  pad_into(value, out);
  return out;
}

}  // namespace tev_srp
