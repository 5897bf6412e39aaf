// Reads arbitrary bytes as an expiry alert time. Findings: a crash, a
// sanitizer report, or a broken invariant: an alert that reads writes, what it
// writes reads back as the same alert, and the document form is the written
// text read as a document; reading the same value as a document member never fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/tev-json/json_document.h"
#include "model/tev-model-item/expiry_alert.h"
#include "model/tev-model-item/json/json_edit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using tev_model_item::ExpiryAlertTime;

  auto alert = tev_json::from_text<ExpiryAlertTime>(text);
  if (alert.has_value()) {
    auto written = tev_json::to_json_string(alert.value());
    if (!written.has_value()) std::abort();
    auto again = tev_json::from_text<ExpiryAlertTime>(written.value());
    if (!again.has_value() || !(again.value() == alert.value())) std::abort();
    // The document form is the written text read as a document: a document
    // keeps one member per key, so a kept value with a repeated key differs
    // from its text there, and only there.
    auto document = tev_model_item::to_document_json(alert.value());
    if (!document.has_value()) std::abort();
    auto reread = tev_json::Document::parse(written.value());
    if (!reread.has_value() || !(document.value() == reread.value().json())) std::abort();
    auto dumped = tev_json::dump(document.value());
    auto redumped = tev_json::dump(reread.value().json());
    if (!dumped.has_value() || !redumped.has_value() || dumped.value() != redumped.value()) std::abort();
  } else if (alert.error().message().empty()) {
    std::abort();
  }

  auto doc = tev_json::Document::parse(text);
  if (!doc.has_value()) return 0;
  tev_json::Json object = tev_json::Json::object();
  tev_json::set_member(object, "alertAt", doc.value().json());
  auto read = tev_model_item::json::read_maybe_unknown_expiry_attribute_alert(object);
  if (!read.has_value() || read->is_known() != alert.has_value()) std::abort();
  // Written back, the member is what was stored.
  tev_json::Json copy = object;
  tev_model_item::json::save_expiry_attribute_alert(copy, read);
  if (!(copy == object)) std::abort();
  return 0;
}
