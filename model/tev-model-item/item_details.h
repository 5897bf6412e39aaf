// The details document of an item as the model holds it: sections with their
// fields, notes, password and its history, passkey, login fields, the HTML
// form and the item's own document.
#ifndef TEV_MODEL_TEV_MODEL_ITEM_ITEM_DETAILS_H_
#define TEV_MODEL_TEV_MODEL_ITEM_ITEM_DETAILS_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/tev-model-item/document_attributes.h"
#include "model/tev-model-item/document_keys.h"
#include "model/tev-model-item/html_form.h"
#include "model/tev-model-item/section_field_value.h"
#include "model/tev-model-item/source_object.h"

namespace tev_model_item {

// Input hints of a section field ("inputTraits"); the last value of each is the default.
enum class Correction : std::uint8_t { Yes, No, Default };  // "yes", "no", "default"
enum class FieldCapitalization : std::uint8_t { None, Words, Sentences, AllCharacters, Default };
enum class FieldInputKeyboard : std::uint8_t {
  NumberPad, NamePhonePad, NumbersAndPunctuation, EmailAddress, Url, Default
};

struct SectionField {
  std::string title;                            // "t"
  std::string id;                               // "n"
  std::optional<std::string> clipboard_filter;  // "a"."clipboardFilter"
  std::optional<std::string> placeholder;       // "a"."placeholder"
  SourceObject source;
  SectionFieldValue value;                      // decides "k"
  bool guarded = false;                         // "a"."guarded" is "yes"
  bool multiline = false;                       // "a"."multiline" is "yes"
  bool generate_off = false;                    // "a"."generate" is "off"
  Correction autocorrection = Correction::Default;
  FieldCapitalization autocapitalization = FieldCapitalization::Default;
  FieldInputKeyboard keyboard = FieldInputKeyboard::Default;

  // A field made in memory: no source, flags off, hints at their defaults.
  static SectionField create(std::string id, std::string title, const SectionFieldValue& value);

  friend bool operator==(const SectionField&, const SectionField&) = default;
};

struct Section {
  std::string name;   // the section id ("name")
  std::string title;  // "title"
  std::vector<SectionField> fields;
  UnrecognizedArrayEntries unrecognized_fields;
  SourceObject source;
  bool hide_add_another_field = false;  // "attributes"."hideAddAnotherField"

  // A section made in memory: no fields, no source.
  static Section create(std::string name, std::string title);

  friend bool operator==(const Section&, const Section&) = default;
};

struct LoginField {
  StoredPosition position;                 // index in the stored "fields"
  std::string value;                       // "value"
  std::string id;                          // "id"
  std::string name;                        // "name"
  std::string type;                        // "type"
  std::optional<std::string> designation;  // "designation"; never empty when present

  friend bool operator==(const LoginField&, const LoginField&) = default;
};

struct PasswordHistory {
  StoredPosition position;  // index in the stored "passwordHistory"
  std::string value;        // "value"
  std::int64_t time = 0;    // "time", Unix seconds

  friend bool operator==(const PasswordHistory&, const PasswordHistory&) = default;
};

// The algorithm of a passkey's PRF: HMAC-SHA-256, or another kept as its text.
struct PasskeyPrfAlgorithm {
  std::optional<std::string> other;  // none: HMAC-SHA-256
  bool is_hmac_sha256() const { return !other.has_value(); }
  friend bool operator==(const PasskeyPrfAlgorithm&, const PasskeyPrfAlgorithm&) = default;
};

struct PasskeyPrf {
  PasskeyPrfAlgorithm algorithm;
  SecretValue credential_with_user_verification;  // "credWithUv"
  friend bool operator==(const PasskeyPrf&, const PasskeyPrf&) = default;
};

class Passkey {
 public:
  struct WebAuthn {
    SecretValue private_key;
    std::vector<std::uint8_t> user_handle;
    std::int64_t created_at = 0;
    std::optional<PasskeyPrf> prf;
    friend bool operator==(const WebAuthn&, const WebAuthn&) = default;
  };
  struct Lintrel {
    SecretValue private_key;
    std::vector<std::uint8_t> user_handle;
    std::string identifier;  // "lintrelIdentifier"
    std::int64_t created_at = 0;
    friend bool operator==(const Lintrel&, const Lintrel&) = default;
  };
  // A passkey of any other type: its creation time only.
  struct Unrecognized {
    std::int64_t created_at = 0;
    friend bool operator==(const Unrecognized&, const Unrecognized&) = default;
  };
  using Variant = std::variant<WebAuthn, Lintrel, Unrecognized>;

  Passkey(WebAuthn v) : value_(std::move(v)) {}       // NOLINT: implicit by design
  Passkey(Lintrel v) : value_(std::move(v)) {}        // NOLINT
  Passkey(Unrecognized v) : value_(std::move(v)) {}   // NOLINT

  const Variant& variant() const { return value_; }
  Variant& variant() { return value_; }
  template <class T>
  const T* get_if() const { return std::get_if<T>(&value_); }
  std::int64_t created_at() const;

  friend bool operator==(const Passkey&, const Passkey&) = default;

 private:
  Variant value_;
};

struct ItemDetails {
  std::vector<Section> sections;
  UnrecognizedArrayEntries unrecognized_sections;
  std::optional<std::string> notes;     // "notesPlain"
  std::optional<std::string> password;  // "password"
  std::vector<PasswordHistory> password_history;  // newest first
  std::optional<Passkey> passkey;
  std::vector<LoginField> login_fields;  // "fields"
  std::optional<HtmlForm> html_form;
  std::optional<DocumentAttributes> document;  // "documentAttributes"

  // Reads a details document (never fails). Loaded sections and fields share
  // their objects with the document, which they keep alive.
  static ItemDetails from_raw_parts(const std::shared_ptr<const Json>& document);

  // The first login field designated exactly "password" with a non-empty
  // value; else the non-empty details password; else none.
  std::optional<std::string_view> get_designated_password() const;

  friend bool operator==(const ItemDetails&, const ItemDetails&) = default;
};

}  // namespace tev_model_item

#endif  // TEV_MODEL_TEV_MODEL_ITEM_ITEM_DETAILS_H_
