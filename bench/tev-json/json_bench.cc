// Reading and writing a 1 MB document of item-like records: the library's
// reader and writer against nlohmann's own parse and dump, in the same run.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

#include "foundation/tev-json/json_document.h"
#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-json/json_writer.h"

namespace {

std::string item(int i) {
  const std::string n = std::to_string(i);
  return "{\"id\":\"k2mcxqnbtyyd2mo6s4rr" + n + "\",\"title\":\"Login \\\"" + n +
         "\\\" caf\xC3\xA9\",\"category\":\"Login\",\"vaultId\":\"w7ukzbcfmjw5kmzgwz2lb3cq4u\","
         "\"fields\":[{\"id\":\"username\",\"title\":\"username\",\"sectionId\":null,\"fieldType\":\"Text\","
         "\"value\":\"user" + n + "@example.com\",\"details\":null},"
         "{\"id\":\"password\",\"title\":\"password\",\"sectionId\":null,\"fieldType\":\"Concealed\","
         "\"value\":\"p\\u00e4ss\\twith\\nescapes" + n + "\",\"details\":{\"content\":{\"entropy\":73.21,"
         "\"generated\":true}}}],"
         "\"sections\":[{\"id\":\"add more\",\"title\":\"\"}],\"notes\":\"line one\\nline two\","
         "\"tags\":[\"work\",\"shared/" + n + "\"],"
         "\"websites\":[{\"url\":\"https://example.com/login?x=" + n + "\",\"label\":\"website\","
         "\"autofillBehavior\":\"AnywhereOnWebsite\"}],"
         "\"version\":" + n + ",\"files\":[],\"createdAt\":\"2024-05-01T10:20:30Z\","
         "\"updatedAt\":\"2024-06-01T10:20:30.123Z\",\"score\":-1.5e-3,\"counter\":18446744073709551615}";
}

const std::string& document() {
  // Built on the first call and kept. The benchmarks call document() before their loops, so
  // building the text is not timed and they all work on the same bytes.
  static const std::string text = [] {
    std::string out = "[";
    // The size is checked before a record is added, so the text stops just past 1,048,576 bytes
    // and holds only whole records.
    for (int i = 0; out.size() < (1 << 20); ++i) {
      if (i > 0) out.push_back(',');
      out += item(i);
    }
    out.push_back(']');
    return out;
  }();
  return text;
}

void BM_ReadValue(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    auto v = tev_json::parse(text);
    if (!v.has_value()) state.SkipWithError("read failed");
    // Keeps the compiler from dropping a result nobody reads. The value is also destroyed at the
    // end of the iteration, so freeing the tree is part of the measured time.
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadValue);

void BM_SkipValue(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    // A new deserializer for each iteration, so that skip() starts at the first byte again. The
    // outer array is one value, so one skip covers it without keeping a tree.
    tev_json::TextDeserializer d(text);
    auto r = d.skip();
    if (!r.has_value()) state.SkipWithError("skip failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SkipValue);

void BM_ReadDocument(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    auto d = tev_json::Document::parse(text);
    if (!d.has_value()) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(d);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadDocument);

void BM_NlohmannParse(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    // With false as the third argument a syntax error gives a discarded value instead of an
    // exception, hence the check below. ordered_json keeps the keys in document order.
    auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_discarded()) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(j);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannParse);

void BM_WriteValue(benchmark::State& state) {
  const tev_json::Value v = tev_json::parse(document()).value();
  std::size_t bytes = 0;
  for (auto _ : state) {
    tev_json::Writer w;
    w.value(v);
    // finish() is called on an rvalue and ends the writer, so each iteration makes its own.
    auto out = std::move(w).finish();
    bytes = out.value().size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteValue);

void BM_WriteDocument(benchmark::State& state) {
  // j is an object and not a reference, because the Document it is taken from is a temporary that
  // ends with this statement.
  const tev_json::Json j = tev_json::Document::parse(document()).value().json();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto out = tev_json::dump(j);
    bytes = out.value().size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteDocument);

void BM_NlohmannDump(benchmark::State& state) {
  const auto j = nlohmann::ordered_json::parse(document());
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = j.dump();
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_NlohmannDump);

}  // namespace
