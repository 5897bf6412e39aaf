// Reading a whole stored item as the host record: 50 section fields, one of
// them an RSA-4096 SSH key (described afresh from the key text on every
// read) and one a one-time password (the current code computed). The same
// item without its SSH key, run beside it, gives the key's share. A stored
// key text of 1 MB whose RSA numbers are far too wide (another client could
// store one) shows what such an item costs on every read.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/tev-sdk-core/bench_keys.h"
#include "ssh/tev-ssh-testing/wide_rsa.h"
#include "sdk/tev-sdk-core/model/item_conversion.h"

namespace {

using tev_sdk_core_bench::rsa4096_pem;
using tev_model_item::SectionField;
using tev_model_item::SectionFieldValue;

constexpr int kFields = 50;

// A login with username and password, and one section of kFields fields:
// the SSH key (or a plain text in its place), the one-time password, then
// texts and concealed values.
tev_model_item::Item item(bool with_ssh_key, const std::string& key_text = rsa4096_pem()) {
  tev_model_item::Item out;
  out.metadata.category = tev_vq_schema::categories::CategoryKind::Login;
  out.metadata.id = tev_uuid::Uuid<tev_uuid::Item>("iiiiiiiiiiiiiiiiiiiiiiiiii");
  out.metadata.created_at = 1'700'000'000;
  out.metadata.updated_at = 1'700'000'100;
  out.overview.title = "Server";
  out.overview.urls = {tev_model_item::ItemUrl{"https://a.example", "a", tev_model_item::UrlMode::Default, {}}};
  tev_model_item::LoginField user;
  user.id = "username";
  user.value = "alice";
  user.designation = "username";
  tev_model_item::LoginField password = user;
  password.id = "password";
  password.value = "correct horse battery staple";
  password.designation = "password";
  out.details.login_fields = {user, password};
  tev_model_item::Section section = tev_model_item::Section::create("s", "Details");
  section.fields.push_back(
      with_ssh_key ? SectionField::create("private_key", "private key", SectionFieldValue::SshKey{key_text, {}})
                   : SectionField::create("private_key", "private key", SectionFieldValue::Text{"in place of a key"}));
  section.fields.push_back(SectionField::create(
      "TOTP_x", "one-time password", SectionFieldValue::Totp{"otpauth://totp/Ex:alice?secret=JBSWY3DPEHPK3PXP"}));
  for (int i = 2; i < kFields; ++i) {
    const std::string id = "f" + std::to_string(i);
    section.fields.push_back(i % 2 == 0 ? SectionField::create(id, "text", SectionFieldValue::Text{"value " + id})
                                        : SectionField::create(id, "secret", SectionFieldValue::Concealed{"s3cr3t-" + id}));
  }
  out.details.sections.push_back(std::move(section));
  return out;
}

void run(benchmark::State& state, const tev_model_item::Item& stored) {
  const tev_uuid::Uuid<tev_uuid::Vault> vault("vvvvvvvvvvvvvvvvvvvvvvvvvv");
  for (auto _ : state) {
    auto host = tev_sdk_core::model::item::from_internal(stored, vault);
    if (!host.has_value() || host->fields.size() != kFields + 2) state.SkipWithError("conversion failed");
    benchmark::DoNotOptimize(host);
  }
}

void BM_FromInternalItem50FieldsSshRsa4096Totp(benchmark::State& state) { run(state, item(true)); }
BENCHMARK(BM_FromInternalItem50FieldsSshRsa4096Totp)->Unit(benchmark::kMicrosecond);

void BM_FromInternalItem50FieldsTotpWithoutSshKey(benchmark::State& state) { run(state, item(false)); }
BENCHMARK(BM_FromInternalItem50FieldsTotpWithoutSshKey)->Unit(benchmark::kMicrosecond);

void BM_FromInternalItem50FieldsHostileSshKey1MB(benchmark::State& state) {
  const std::string text = tev_ssh_testing::wide_rsa_pem(tev_ssh_testing::wide_rsa_numbers(1'400'000, false),
                                                         tev_ssh_testing::WideRsaForm::OpenSsh);
  state.counters["key_text_bytes"] = static_cast<double>(text.size());
  run(state, item(true, text));
}
BENCHMARK(BM_FromInternalItem50FieldsHostileSshKey1MB)->Unit(benchmark::kMillisecond);

}  // namespace
