// Reading the server's replies into their records against parsing the same
// text into a generic value (tev_json::parse), in the same run. The counter
// "allocs_per_item" counts heap allocations of one reading per element.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-json/json_record.h"
#include "vq/tev-vq-types/account_attributes.h"
#include "sdk/tev-sdk-vq-client/routes/vault.h"
#include "vq/tev-vq-types/keyset.h"

namespace {
// Counts allocations of the whole process, from any thread. Relaxed order is enough because the
// number is only a tally and guards no other data.
std::atomic<std::size_t> g_allocations{0};
}  // namespace

// The replaced global allocation functions pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  // The default array and nothrow forms of new forward to this function, so they are counted too.
  // Direct malloc calls and over-aligned new are not.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // operator new must return a non-null pointer even for size 0, while malloc(0) may return null,
  // which would look like exhausted memory here. Asking for 1 byte avoids that.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// The sized form, which compilers may call when they know the object's size. free needs only the
// pointer, so the size is ignored.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// This constant and kPubKey are set up before main. The builders that paste them into replies run
// only when a benchmark first asks for its text, so they find both ready.
const std::string kEnvelope =
    R"({"kid":"k2mcxqnbtyyd2mo6s4rrm4sdv4","enc":"A256GCM","cty":"b5+jwk+json","iv":"AAECAwQFBgcICQoL",)"
    R"("data":"c29tZSBjaXBoZXJ0ZXh0IHRoYXQgaXMgbG9uZyBlbm91Z2ggdG8gbWF0dGVyIGZvciBhIGJlbmNobWFyaw"})";
const std::string kPubKey =
    R"({"kty":"RSA","kid":"k2mcxqnbtyyd2mo6s4rrm4sdv4","alg":"RSA-OAEP-256","e":"AQAB","n":")" +
    std::string(342, 'A') + R"(","ext":true,"key_ops":["encrypt"]})";

// The index is woven into the ids and the name so that elements differ: i = 7 gives a uuid
// starting "g7", the name "Group 7" and the keyset "ks7". Each group also carries one public key
// and one nested vault access record with an envelope.
std::string group(int i) {
  const std::string n = std::to_string(i);
  return R"({"uuid":"g)" + n + R"(xqnbtyyd2mo6s4rrm4sdv4","type":"U","name":"Group )" + n +
         R"(","desc":"people","avatar":null,"createdAt":"2024-01-01T10:20:30Z","updatedAt":"2024-06-01T10:20:30.123+02:00",)"
         R"("activeKeysetUuid":"ks)" + n + R"(","attrVersion":3,"state":"A","permissions":1048575,"pubKey":)" + kPubKey +
         R"(,"vaultAccess":[{"vaultUuid":"v)" + n + R"(","accessorType":"group","accessorUuid":"g)" + n +
         R"(","acl":1048575,"leaseTimeout":0,"vaultKeySN":1,"encryptedBy":"ks)" + n + R"(","encVaultKey":)" +
         kEnvelope + "}]}";
}

std::string attributes_reply() {
  std::string groups = "[";
  // The comma goes in front of every element but the first, because JSON allows none after the
  // last: 200 groups, 199 commas.
  for (int i = 0; i < 200; ++i) groups += (i ? "," : "") + group(i);
  groups += "]";
  return R"({"uuid":"acc","avatar":"a.png","name":"Acme","state":"A","type":"B","attrVersion":3,)"
         R"("baseAttachmentURL":"https://files.example.com/a/","baseAvatarURL":"https://avatars.example.com/",)"
         R"("createdAt":"2024-01-01T00:00:00Z","me":{"uuid":"u1","email":"Ann@Example.com","name":"Ann","state":"A",)"
         R"("attrVersion":1,"avatar":"","createdAt":"2024-01-01T00:00:00Z","preferences":0,"type":"R"},)"
         R"("settings":{"teamMemberPolicies":{"allowedVigilorDomains":"a.com,b.com"}},"groups":)" + groups +
         R"(,"tier":{"name":"business","guestsIncluded":5,"membersIncluded":100,"features":["a","b"]}})";
}

// 50 keysets beside the reply (the keysets reply is read in the same pass).
std::string keysets_reply() {
  std::string out = R"({"version":1,"keysets":[)";
  for (int i = 0; i < 50; ++i) {
    // The keysets form a chain: number 3 is encrypted by "ks2", and number 0, which has no
    // predecessor, by "mp". The std::string around the literal is needed because two character
    // pointers cannot be added.
    out += (i ? "," : "") + std::string(R"({"uuid":"ks)") + std::to_string(i) + R"(","encryptedBy":")" +
           (i ? "ks" + std::to_string(i - 1) : std::string("mp")) + R"(","sn":1,"encPriKey":)" + kEnvelope +
           R"(,"encSymKey":)" + kEnvelope + R"(,"pubKey":)" + kPubKey + R"(,"encSPriKey":)" + kEnvelope +
           R"(,"spubKey":null})";
  }
  return out + "]}";
}

// Built on the first call and then kept, so the record benchmark and the generic one read the same
// bytes. The call happens while the arguments are evaluated, before any timing starts. The other
// text functions work the same way.
const std::string& attributes_text() {
  static const std::string text = attributes_reply();
  return text;
}
const std::string& keysets_text() {
  static const std::string text = keysets_reply();
  return text;
}

std::string overview_item(int i) {
  // The templates are used in rotation: item 7 takes index 7 % 5 = 2, which is "003".
  static const char* const kTemplates[] = {"001", "005", "003", "114", "0$$"};
  const std::string n = std::to_string(i);
  return R"({"uuid":"k2mcxqnbtyyd2mo6s4rr)" + n + R"(","templateUuid":")" + kTemplates[i % 5] +
         R"(","trashed":"N","createdAt":"2024-05-01T10:20:30Z","updatedAt":"2024-06-01T10:20:30.123Z",)"
         R"("changerUuid":"u2mcxqnbtyyd2mo6s4rrm4sdv4","itemVersion":)" + n + R"(,"faveIndex":0,"encOverview":)" +
         kEnvelope + "}";
}

std::string overviews_reply() {
  std::string out = R"({"contentVersion":42,"batchComplete":true,"deletedItemUuids":[],"items":[)";
  // The largest reply by element count. The 5000 is repeated in BM_OverviewList_Records and must
  // be changed there as well.
  for (int i = 0; i < 5000; ++i) out += (i ? "," : "") + overview_item(i);
  return out + "]}";
}

// Each vault holds two envelopes, one for its attributes and one inside the nested access record,
// and uses its index as the content version.
std::string vault_record(int i) {
  const std::string n = std::to_string(i);
  return R"({"uuid":"v)" + n + R"(mcxqnbtyyd2mo6s4rrm4sd","type":"U","createdAt":"2024-05-01T10:20:30Z",)"
         R"("updatedAt":"2024-06-01T10:20:30Z","attrVersion":3,"contentVersion":)" + n + R"(,"encAttrs":)" + kEnvelope +
         R"(,"activeItemCount":12,"accessorsVersion":2,"clientAccess":1048575,"combinedAccess":{"vaultUuid":"v)" + n +
         R"(","accessorType":"user","accessorUuid":"u1","accessVersion":1,"acl":1048575,"leaseTimeout":0,)"
         R"("vaultKeySN":1,"encVaultKey":)" + kEnvelope + R"(,"encryptedBy":"ks1"}})";
}

std::string vaults_reply() {
  // This reply is a bare array, while the other three are objects that contain their lists.
  std::string out = "[";
  for (int i = 0; i < 500; ++i) out += (i ? "," : "") + vault_record(i);
  return out + "]";
}

const std::string& overviews_text() {
  static const std::string text = overviews_reply();
  return text;
}
const std::string& vaults_text() {
  static const std::string text = vaults_reply();
  return text;
}

// Times reading text into T. The caller must pass as items the number of elements the builder put
// into the text (200, 50, 5000 or 500), since nothing here checks it and allocs_per_item is
// divided by it.
template <class T>
void read_records(benchmark::State& state, const std::string& text, int items) {
  std::size_t allocations = 0;
  for (auto _ : state) {
    // The counter is read directly around the call, so error handling and the destruction of the
    // result stay outside the difference. An allocation made by another thread in between would be
    // included.
    const std::size_t before = g_allocations.load(std::memory_order_relaxed);
    auto r = tev_json::from_text<T>(text);
    // Overwritten in each iteration, so the counter describes the last reading and not a sum.
    allocations = g_allocations.load(std::memory_order_relaxed) - before;
    if (!r.has_value()) state.SkipWithError(r.error().display().c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  // For example, 10,000 allocations for 5000 items are shown as 2.
  state.counters["allocs_per_item"] = static_cast<double>(allocations) / items;
}

// The generic baseline. It sets the same bytes-processed figure as read_records, so the two
// throughputs for one text can be compared directly.
void parse_value(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    auto v = tev_json::parse(text);
    if (!v.has_value()) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_AttributesReply_Records(benchmark::State& state) {
  read_records<tev_vq_types::account::attributes::AccountAttributesResponse>(state, attributes_text(), 200);
}
void BM_AttributesReply_Parse(benchmark::State& state) { parse_value(state, attributes_text()); }
void BM_KeysetsReply_Records(benchmark::State& state) {
  read_records<tev_vq_types::keyset::KeysetsResponse>(state, keysets_text(), 50);
}
void BM_KeysetsReply_Parse(benchmark::State& state) { parse_value(state, keysets_text()); }

void BM_OverviewList_Records(benchmark::State& state) {
  read_records<tev_sdk_vq_client::routes::vault::VaultItemsOverviewsResponse>(state, overviews_text(), 5000);
}
void BM_OverviewList_Parse(benchmark::State& state) { parse_value(state, overviews_text()); }
void BM_VaultListing_Records(benchmark::State& state) {
  read_records<tev_sdk_vq_client::routes::vault::VaultListResponse>(state, vaults_text(), 500);
}
void BM_VaultListing_Parse(benchmark::State& state) { parse_value(state, vaults_text()); }

// Each pair over the same text is registered together, so its two results stand next to each other
// in the output.
BENCHMARK(BM_OverviewList_Records);
BENCHMARK(BM_OverviewList_Parse);
BENCHMARK(BM_VaultListing_Records);
BENCHMARK(BM_VaultListing_Parse);
BENCHMARK(BM_AttributesReply_Records);
BENCHMARK(BM_AttributesReply_Parse);
BENCHMARK(BM_KeysetsReply_Records);
BENCHMARK(BM_KeysetsReply_Parse);

}  // namespace
