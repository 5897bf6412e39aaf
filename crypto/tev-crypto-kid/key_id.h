// KeyId: the identifier every key, envelope and JSON Web Key carries.
//
// The texts "mp" and "ap" (exactly those bytes) are markers for two special
// encryptors (Mp: the account unlock key); every other text, the empty text
// included, is an ordinary id held unchanged as a shared Uuid<Keyset>. Cek,
// the content-encryption key, has no text at all: nothing reads or makes it,
// and asking for its text is a programming error (a panic, never a made-up text).
//
//   KeyId::from_cow("mp")  -> Mp     text "mp", log "Mp"
//   KeyId::from_cow("MP")  -> Uuid   text "MP", log "Uuid(MP)", debug Uuid(KeysetUuid("MP"))
#ifndef TEV_CRYPTO_TEV_CRYPTO_KID_KEY_ID_H_
#define TEV_CRYPTO_TEV_CRYPTO_KID_KEY_ID_H_

#include <string>
#include <string_view>
#include <variant>

#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-log/loggable.h"
#include "foundation/tev-uuid/uuid.h"

namespace tev_crypto_kid {

using KeysetUuid = tev_uuid::Uuid<tev_uuid::Keyset>;

class KeyId {
 public:
  enum class Kind { Mp, Ap, Uuid, Cek };

  static KeyId mp() { return KeyId(MpTag{}); }
  static KeyId ap() { return KeyId(ApTag{}); }
  static KeyId cek() { return KeyId(CekTag{}); }
  // An ordinary id; the text is taken as it is (even "mp").
  static KeyId uuid(KeysetUuid id) { return KeyId(std::move(id)); }

  // From borrowed or owned text: "mp" -> Mp, "ap" -> Ap, anything else -> Uuid. Never fails.
  static KeyId from_cow(std::string_view text);
  static KeyId from_cow(std::string&& text);
  static KeyId from_cow(const char* text) { return from_cow(std::string_view(text)); }
  // The same mapping under the name the rest of the code base reads as.
  static KeyId from_text(std::string_view text) { return from_cow(text); }
  static KeyId from_text(std::string&& text) { return from_cow(std::move(text)); }
  static KeyId from_text(const char* text) { return from_cow(std::string_view(text)); }

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool is_mp() const { return kind() == Kind::Mp; }
  bool is_ap() const { return kind() == Kind::Ap; }
  bool is_cek() const { return kind() == Kind::Cek; }

  // The ordinary id, or nullptr for the markers and Cek.
  const KeysetUuid* as_uuid() const { return std::get_if<KeysetUuid>(&value_); }

  // "mp", "ap" or the id text. Cek has none: panics (tev_log::Panic).
  std::string_view text() const;
  std::string to_string() const { return std::string(text()); }

  friend bool operator==(const KeyId& a, const KeyId& b) { return a.value_ == b.value_; }

 private:
  struct MpTag {
    friend bool operator==(MpTag, MpTag) { return true; }
  };
  struct ApTag {
    friend bool operator==(ApTag, ApTag) { return true; }
  };
  struct CekTag {
    friend bool operator==(CekTag, CekTag) { return true; }
  };
  using Value = std::variant<MpTag, ApTag, KeysetUuid, CekTag>;
  explicit KeyId(Value v) : value_(std::move(v)) {}

  Value value_;
};

// Log form: "Mp", "Ap", "Uuid(<text>)" (not redacted), "Cek".
tev_log::FmtResult log_format(tev_log::Formatter& f, const KeyId& id);
// Debug form: "Mp", "Ap", Uuid(KeysetUuid("<text>")), "Cek".
tev_log::FmtResult log_debug(tev_log::Formatter& f, const KeyId& id);

// JSON: a string through from_cow; another JSON type fails with the reader's
// type error. Written as its text (Cek panics).
tev::Result<KeyId, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<KeyId>);
void write_json(tev_json::Writer& w, const KeyId& id);

}  // namespace tev_crypto_kid

#endif  // TEV_CRYPTO_TEV_CRYPTO_KID_KEY_ID_H_
