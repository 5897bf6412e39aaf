/*
 * Turns a private P-256 JWK into an OpenSSL key pair, after proving that its scalar and public
 * point belong together. Coordinates and scalar are first padded to fixed widths, because the
 * later checks rely on exactly 32 and 65 bytes. The scalar's range is tested next, then the point
 * is recomputed from the scalar and compared, and only then is the OpenSSL key built.
 * validate_public_key repeats the same checks from the stored JWK.
 */
#include "crypto/tev-crypto-ec/ecdsa_key_pair.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>

#include <algorithm>

namespace tev_crypto_ec {
namespace {

using tev_jose::jwk::common::KeyOp;
using tev_jose::jwk::common::KeyType;
using tev_jose::jwk::common::NamedCurve;

// One error for every malformed component, so the caller does not learn which check refused the
// key.
tev_crypto::Error bad_fields() { return tev_crypto::Error::plain(tev_crypto::Error::Kind::BadEcKeyFields); }

// The order n of the P-256 group, big-endian.
constexpr std::array<std::uint8_t, kP256ScalarLen> kP256Order = {
    0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xBC, 0xE6, 0xFA, 0xAD, 0xA7, 0x17, 0x9E, 0x84, 0xF3, 0xB9, 0xCA, 0xC2, 0xFC, 0x63, 0x25, 0x51};

// 0 < d < n, without branches on d.
bool scalar_in_range(std::span<const std::uint8_t> d) {
  // Subtracts n from d byte by byte, starting at the last (least significant) byte, and keeps only
  // the borrow. A borrow left after the first byte means d < n. d must hold at least 32 bytes.
  unsigned borrow = 0;
  unsigned any = 0;
  for (std::size_t i = kP256ScalarLen; i-- > 0;) {
    const unsigned diff = static_cast<unsigned>(d[i]) - kP256Order[i] - borrow;
    // A negative difference wraps around as unsigned and sets bit 8. In the last byte, 0x50 - 0x51
    // gives 0xFFFFFFFF and a borrow of 1, while 0x52 - 0x51 gives 1 and no borrow.
    borrow = (diff >> 8) & 1u;
    // Zero is below n and would pass on the borrow alone; this collects whether any bit of d is
    // set.
    any |= d[i];
  }
  return (borrow & static_cast<unsigned>(any != 0)) != 0;
}

// Owns the OpenSSL objects of one point check. Members are initialized in declaration order, so
// group must stay ahead of the two points made from it. Any allocation may fail and leave a null,
// which the free functions accept; ok() has to be asked before use.
struct Ctx {
  EC_GROUP* group = EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1);
  BN_CTX* bn = BN_CTX_secure_new();
  EC_POINT* given = group != nullptr ? EC_POINT_new(group) : nullptr;
  EC_POINT* computed = group != nullptr ? EC_POINT_new(group) : nullptr;
  BIGNUM* d = BN_secure_new();
  ~Ctx() {
    BN_clear_free(d);
    EC_POINT_clear_free(computed);
    EC_POINT_free(given);
    BN_CTX_free(bn);
    EC_GROUP_free(group);
  }
  bool ok() const { return group != nullptr && bn != nullptr && given != nullptr && computed != nullptr && d != nullptr; }
};

// d·G == point, with the point on the curve.
bool point_matches_scalar(std::span<const std::uint8_t> scalar, std::span<const std::uint8_t, kP256PointLen> point) {
  Ctx c;
  if (!c.ok()) return false;
  // Decoding fails for coordinates that do not satisfy the curve equation, which is the on-curve
  // check. The decoded point is not used further; the comparison below works on the encoded bytes.
  if (EC_POINT_oct2point(c.group, c.given, point.data(), point.size(), c.bn) != 1) return false;
  if (BN_bin2bn(scalar.data(), static_cast<int>(scalar.size()), c.d) == nullptr) return false;
  // Has to be set before the multiplication, as it asks OpenSSL to use constant-time code for the
  // secret scalar.
  BN_set_flags(c.d, BN_FLG_CONSTTIME);
  // With the point and its factor null, only scalar times base point is computed.
  if (EC_POINT_mul(c.group, c.computed, c.d, nullptr, nullptr, c.bn) != 1) return false;
  std::array<std::uint8_t, kP256PointLen> encoded{};
  if (EC_POINT_point2oct(c.group, c.computed, POINT_CONVERSION_UNCOMPRESSED, encoded.data(), encoded.size(), c.bn) !=
      encoded.size()) {
    return false;
  }
  return CRYPTO_memcmp(encoded.data(), point.data(), encoded.size()) == 0;
}

// OpenSSL's key pair from the checked scalar and point.
EVP_PKEY* build_pkey(std::span<const std::uint8_t> scalar, std::span<const std::uint8_t, kP256PointLen> point) {
  EVP_PKEY* pkey = nullptr;
  BIGNUM* d = BN_secure_new();
  OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
  OSSL_PARAM* params = nullptr;
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr);
  char group[] = "prime256v1";
  // The chain stops at the first failure, and the frees below run either way because they accept
  // null. The builder keeps pointers to group, point and d until OSSL_PARAM_BLD_to_param copies
  // them, so all three must outlive that call.
  const bool ok = d != nullptr && bld != nullptr && ctx != nullptr &&
                  BN_bin2bn(scalar.data(), static_cast<int>(scalar.size()), d) != nullptr &&
                  OSSL_PARAM_BLD_push_utf8_string(bld, OSSL_PKEY_PARAM_GROUP_NAME, group, 0) == 1 &&
                  OSSL_PARAM_BLD_push_octet_string(bld, OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size()) == 1 &&
                  OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_PRIV_KEY, d) == 1 &&
                  (params = OSSL_PARAM_BLD_to_param(bld)) != nullptr && EVP_PKEY_fromdata_init(ctx) == 1 &&
                  EVP_PKEY_fromdata(ctx, &pkey, EVP_PKEY_KEYPAIR, params) == 1;
  EVP_PKEY_CTX_free(ctx);
  OSSL_PARAM_free(params);  // the secure part (the scalar) is cleared on free
  OSSL_PARAM_BLD_free(bld);
  BN_clear_free(d);
  if (!ok) {
    EVP_PKEY_free(pkey);
    return nullptr;
  }
  return pkey;
}

}  // namespace

// The header stores the key as void and so needs no OpenSSL types; the cast belongs here.
void internal::PkeyDeleter::operator()(void* pkey) const { EVP_PKEY_free(static_cast<EVP_PKEY*>(pkey)); }

tev::Result<std::array<std::uint8_t, kP256PointLen>, tev_crypto::Error> process_p256_public_key(
    std::span<const std::uint8_t> x, std::span<const std::uint8_t> y) {
  std::array<std::uint8_t, kP256PointLen> out{};
  out[0] = 0x04;
  // The length is tested before the subtraction below, which would otherwise wrap around and put
  // the copy outside the array.
  if (x.size() > kP256ScalarLen) return tev::Err(bad_fields());
  // Right-aligns the coordinate in its 32-byte field. A 31-byte x starts at index 1 + 1 = 2 and
  // out[1] stays zero; a 2-byte y starts at 33 + 30 = 63.
  std::copy(x.begin(), x.end(), out.begin() + 1 + (kP256ScalarLen - x.size()));
  if (y.size() > kP256ScalarLen) return tev::Err(bad_fields());
  std::copy(y.begin(), y.end(), out.begin() + 1 + kP256ScalarLen + (kP256ScalarLen - y.size()));
  return out;
}

tev::Result<tev::SecretBytes, tev_crypto::Error> process_p256_private_key(std::span<const std::uint8_t> d) {
  if (d.size() > kP256ScalarLen) return tev::Err(bad_fields());
  tev::SecretBytes out(kP256ScalarLen);
  std::copy(d.begin(), d.end(), out.data() + (kP256ScalarLen - d.size()));
  return out;
}

tev::Result<EcdsaKeyPair, tev_crypto::Error> EcdsaKeyPair::try_from(tev_jose_keys::ec::JwkEc jwk) {
  if (jwk.kty != KeyType::EC) return tev::Err(tev_crypto::Error::wrong_key_type(KeyType::EC));
  if (jwk.crv != NamedCurve::P256) return tev::Err(tev_crypto::Error::wrong_key_curve(NamedCurve::P256));
  // A JWK without key_ops is unrestricted, but one with an empty list allows nothing and is
  // refused.
  if (jwk.key_ops.has_value() &&
      std::find(jwk.key_ops->begin(), jwk.key_ops->end(), KeyOp::Sign) == jwk.key_ops->end()) {
    return tev::Err(tev_crypto::Error::key_operation_not_allowed(KeyOp::Sign));
  }
  if (!jwk.y.has_value()) return tev::Err(bad_fields());
  TEV_ASSIGN_OR_RETURN(auto point, process_p256_public_key(jwk.x.bytes(), jwk.y->bytes()));
  TEV_ASSIGN_OR_RETURN(tev::SecretBytes scalar, process_p256_private_key(jwk.d.bytes()));
  // OpenSSL's import checks neither the scalar's range nor that the point
  // belongs to it; both are checked here before the key is built.
  if (!scalar_in_range(scalar.span()) || !point_matches_scalar(scalar.span(), point)) return tev::Err(bad_fields());
  EVP_PKEY* pkey = build_pkey(scalar.span(), point);
  if (pkey == nullptr) return tev::Err(bad_fields());
  // Copied out beforehand, since jwk is moved from in the next statement and the order in which
  // arguments are evaluated is not fixed.
  std::string kid = jwk.kid;
  EcdsaKeyPair pair(std::move(kid), std::move(jwk), std::unique_ptr<void, internal::PkeyDeleter>(pkey), point);
  // The pair already owns the OpenSSL key, so a refusal here frees it too.
  TEV_TRY(pair.validate_public_key());
  return pair;
}

// Works from the JWK alone and does not consult public_point_ or pkey_. The scalar is padded again
// into a temporary secret buffer on each call.
tev::Result<void, tev_crypto::Error> EcdsaKeyPair::validate_public_key() const {
  if (!jwk_.y.has_value()) return tev::Err(bad_fields());
  TEV_ASSIGN_OR_RETURN(tev::SecretBytes scalar, process_p256_private_key(jwk_.d.bytes()));
  if (!scalar_in_range(scalar.span())) return tev::Err(bad_fields());
  TEV_ASSIGN_OR_RETURN(auto point, process_p256_public_key(jwk_.x.bytes(), jwk_.y->bytes()));
  if (!point_matches_scalar(scalar.span(), point)) return tev::Err(bad_fields());
  return {};
}

}  // namespace tev_crypto_ec
