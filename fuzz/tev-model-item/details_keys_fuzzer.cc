// Arbitrary JSON as a details document: its passkey, document attributes,
// HTML form, login fields and password history are read, written onto a copy
// of it (stored members kept), read from that and written again. Findings: a
// crash, a sanitizer report, or a second save that differs from the first
// (saves must be idempotent), or a save into {} that does not read back as
// the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/tev-json/json_document.h"
#include "model/tev-model-item/json/details_keys.h"
#include "model/tev-model-item/json/key_objects.h"
#include "model/tev-model-item/json/login_fields.h"

namespace {

using tev_json::Json;
namespace mj = tev_model_item::json;

struct Loaded {
  std::optional<tev_model_item::Passkey> passkey;
  std::optional<tev_model_item::DocumentAttributes> document;
  std::optional<tev_model_item::HtmlForm> form;
  std::vector<tev_model_item::LoginField> fields;
  std::vector<tev_model_item::PasswordHistory> history;
};

Loaded load(const Json& details) {
  Loaded out;
  out.passkey = mj::load_passkey(details);
  const Json* document = tev_json::get_member(details, "documentAttributes");
  if (document != nullptr && document->is_object()) out.document = mj::load_document_attributes(*document);
  const Json* form = tev_json::get_member(details, "htmlForm");
  if (form != nullptr && form->is_object()) out.form = tev_model_item::HtmlForm::from_json(*form);
  out.fields = mj::load_login_fields(details);
  out.history = mj::load_password_history(details);
  return out;
}

void save(Json& details, const Loaded& loaded, mj::KeepUnread keep) {
  mj::save_passkey(details, loaded.passkey, keep);
  mj::save_document_attributes(details, loaded.document, keep);
  mj::save_html_form(details, loaded.form, keep);
  mj::save_login_fields(details, loaded.fields, keep);
  mj::save_password_history(details, loaded.history, keep);
}

template <class T>
void clear_positions(std::vector<T>& list) {
  for (T& entry : list) entry.position.reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto doc = tev_json::Document::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!doc.has_value() || !doc.value().is_object()) return 0;
  const Json& stored = doc.value().json();

  const Loaded first = load(stored);
  Json once = stored;
  save(once, first, mj::KeepUnread::on());
  const Loaded second = load(once);
  Json twice = once;
  save(twice, second, mj::KeepUnread::on());
  if (!(twice == once)) std::abort();

  // Written afresh, the records read back as they were (positions aside).
  Json fresh = Json::object();
  save(fresh, first, mj::KeepUnread::off());
  Loaded again = load(fresh);
  Loaded expected = first;
  clear_positions(expected.fields);
  clear_positions(expected.history);
  clear_positions(again.fields);
  clear_positions(again.history);
  if (!(again.fields == expected.fields) || !(again.history == expected.history) || !(again.form == expected.form) ||
      !(again.document == expected.document)) {
    std::abort();
  }
  return 0;
}
