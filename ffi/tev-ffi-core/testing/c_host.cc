#include "ffi/tev-ffi-core/testing/c_host.h"

#include <cstring>

#include "foundation/tev-base/settings.h"

namespace tev_ffi_core::testing {

TevBuffer arg(std::string_view text) {
  TevCallStatus status{};
  TevByteView view{static_cast<std::int32_t>(text.size()), reinterpret_cast<const std::uint8_t*>(text.data())};
  return tev_ffi_core_buffer_from_bytes(view, &status);
}

std::string take_text(TevBuffer buffer) {
  std::string text;
  if (buffer.data != nullptr && buffer.len > 0)
    text.assign(reinterpret_cast<const char*>(buffer.data), static_cast<std::size_t>(buffer.len));
  TevCallStatus status{};
  tev_ffi_core_buffer_free(buffer, &status);
  return text;
}

Outcome outcome_of(TevCallStatus& status, std::string result) {
  Outcome out;
  out.code = status.code;
  std::string error = take_text(status.error_buf);
  status.error_buf = TevBuffer{0, 0, nullptr};
  if (status.code == TEV_CALL_SUCCESS) {
    out.text = std::move(result);
  } else if (status.code == TEV_CALL_ERROR) {
    auto be32 = [&](std::size_t at) {
      std::uint32_t v = 0;
      for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<std::uint8_t>(error[at + i]);
      return v;
    };
    out.well_formed = error.size() >= 8 && be32(0) == 1 && be32(4) == error.size() - 8;
    if (out.well_formed) out.text = error.substr(8);
  } else {
    out.text = std::move(error);
  }
  return out;
}

void ContinuationLog::on_poll(std::uint64_t data, std::int8_t code) {
  auto* log = reinterpret_cast<ContinuationLog*>(static_cast<std::uintptr_t>(data));
  // Notified under the lock: once the waiter sees the code it may destroy the log.
  std::lock_guard<std::mutex> lock(log->mutex_);
  log->codes_.push_back(code);
  log->cv_.notify_all();
}

std::optional<int> ContinuationLog::next(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!cv_.wait_for(lock, timeout, [&] { return codes_.size() > taken_; })) return std::nullopt;
  return codes_[taken_++];
}

std::size_t ContinuationLog::count() {
  std::lock_guard<std::mutex> lock(mutex_);
  return codes_.size();
}

Outcome drive_buffer_future(std::uint64_t handle) {
  ContinuationLog log;
  for (;;) {
    tev_ffi_core_future_poll_buffer(handle, &ContinuationLog::on_poll, log.data());
    std::optional<int> code = log.next();
    if (!code.has_value()) return Outcome{-1, "no continuation", false};
    if (*code == TEV_FUTURE_POLL_READY) break;
  }
  TevCallStatus status{};
  TevBuffer result = tev_ffi_core_future_complete_buffer(handle, &status);
  return outcome_of(status, take_text(result));
}

namespace {
Outcome drive_and_free(std::uint64_t handle) {
  Outcome out = drive_buffer_future(handle);
  tev_ffi_core_future_free_buffer(handle);
  return out;
}
}  // namespace

Outcome init_client(std::string_view config) { return drive_and_free(tev_ffi_core_init_client(arg(config))); }
Outcome invoke_async(std::string_view invocation) { return drive_and_free(tev_ffi_core_invoke(arg(invocation))); }

Outcome invoke_sync(std::string_view invocation) {
  TevCallStatus status{};
  TevBuffer result = tev_ffi_core_invoke_sync(arg(invocation), &status);
  return outcome_of(status, take_text(result));
}

Outcome release_client(std::string_view client_id) {
  TevCallStatus status{};
  tev_ffi_core_release_client(arg(client_id), &status);
  return outcome_of(status);
}

std::string client_config(std::string_view name, bool refuse) {
  return "{\"serviceAccountToken\":\"" + std::string(tev::settings::kServiceAccountTokenPrefix) +
         "e30\",\"programmingLanguage\":\"C++\",\"sdkVersion\":\"0.1.0\",\"integrationName\":\"" +
         std::string(name) +
         "\",\"integrationVersion\":\"1.0\",\"requestLibraryName\":\"test\",\"requestLibraryVersion\":\"1\","
         "\"os\":\"linux\",\"osVersion\":\"6.1\",\"architecture\":\"" +
         (refuse ? "refuse" : "x86_64") + "\"}";
}

std::string envelope(std::string_view name, std::string_view parameters, std::optional<std::uint64_t> client_id) {
  std::string out = "{\"invocation\":{";
  if (client_id) out += "\"clientId\":" + std::to_string(*client_id) + ",";
  out += "\"parameters\":{\"name\":\"" + std::string(name) + "\",\"parameters\":" + std::string(parameters) + "}}}";
  return out;
}

}  // namespace tev_ffi_core::testing
