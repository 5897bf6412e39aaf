/*
 * Turns a recorded request into one compact JSON line and keeps the lines both in memory and in a
 * file. append builds the line, then stores it in both places under one mutex; json_array and
 * clear take the same mutex and touch only the memory copy. Targets, header values and bodies that
 * are not UTF-8 go in as base64, since the JSON library's dump throws on invalid UTF-8.
 */
#include "testing/test-server/request_log.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "testing/test-server/codec.h"

namespace tev_test_server {

bool is_utf8(const std::string& text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    std::size_t len;
    std::uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xe0) == 0xc0) {
      len = 2, cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
      len = 3, cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
      len = 4, cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused here, before its continuation bytes are
    // read.
    if (i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if ((s[i + k] & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3f);
    }
    // Indexed by sequence length, this refuses overlong forms: C0 80 has len 2 and decodes to 0,
    // below 0x80.
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += len;
  }
  return true;
}

std::string request_log_entry(const RecordedRequest& r) {
  nlohmann::ordered_json j;
  j["method"] = r.method;
  const std::string target = is_utf8(r.target) ? r.target : base64_encode(to_bytes(r.target), true);
  j["target"] = target;
  // The target split at its first "?": the path, and the query ("" without one).
  const auto question = target.find('?');
  // Without a "?" question is npos and substr takes the whole target; a base64 target has no "?"
  // either.
  j["path"] = target.substr(0, question);
  j["query"] = question == std::string::npos ? std::string() : target.substr(question + 1);
  auto headers = nlohmann::ordered_json::array();
  for (const auto& [name, value] : r.headers)
    headers.push_back({name, is_utf8(value) ? value : base64_encode(to_bytes(value), true)});
  j["headers"] = std::move(headers);
  j["bodySize"] = r.body.size();
  j["remotePort"] = r.remote_port;
  // A body of exactly 1048576 bytes is still logged.
  if (r.body.size() > kLoggedBodyLimit) {
    // Large bodies (file uploads) are logged by their size alone.
  } else if (is_utf8(r.body)) {
    j["body"] = r.body;
  } else {
    j["bodyBase64"] = base64_encode(to_bytes(r.body), true);
  }
  return j.dump();
}

RequestLog::RequestLog(const std::string& path) : file_(path, std::ios::app) {
  if (!file_) throw std::runtime_error("cannot open the request log " + path);
}

void RequestLog::append(const RecordedRequest& request) {
  std::string entry = request_log_entry(request);
  std::lock_guard lock(mu_);
  file_ << entry << '\n';
  // Flushed per entry, so the line can be read from the file while the server is still running.
  file_.flush();
  entries_.push_back(std::move(entry));
}

std::string RequestLog::json_array() const {
  std::lock_guard lock(mu_);
  std::string out = "[";
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (i > 0) out += ',';
    out += entries_[i];
  }
  return out + "]";
}

void RequestLog::clear() {
  std::lock_guard lock(mu_);
  entries_.clear();
}

}  // namespace tev_test_server
