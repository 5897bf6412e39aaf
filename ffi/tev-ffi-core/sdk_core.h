// SdkCore: the process-wide core behind the exported calls.
//
// Made once per process by the first call that has read its argument, and
// never destroyed: the one HTTP fetcher, the client store and the client-id
// counter. When the fetcher cannot be made, that call fails unexpectedly and
// the core stays unmade for good: every later call that needs it fails with
// "Lazy instance has previously been poisoned". Making the core never waits
// for the trust anchors: the fetcher's transport thread makes them, and only
// exchanges wait (a failure to make them fails each exchange, not the core).
#ifndef TEV_FFI_TEV_FFI_CORE_SDK_CORE_H_
#define TEV_FFI_TEV_FFI_CORE_SDK_CORE_H_

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ffi/tev-ffi-core/client_store.h"
#include "ffi/tev-ffi-core/invocation.h"
#include "ffi/tev-ffi-core/operations.h"
#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "sdk/tev-sdk-core/error.h"
#include "sdk/tev-sdk-device/client_config.h"
#include "sdk/tev-sdk-http-fetcher/http_fetcher.h"

namespace tev_ffi_core {

// The seam through which all server traffic leaves the process.
using HttpFetcher = tev_sdk_http_fetcher::HttpFetcher;

// Makes the fetcher, or gives the message of why it could not be made.
using HttpFetcherFactory = std::function<tev::Result<std::shared_ptr<HttpFetcher>, std::string>()>;

class SdkCore;

struct CreatedClient {
  std::uint64_t id;
  std::shared_ptr<Client> client;
};
// Creates a client from its configuration; takes the client id from the core
// (SdkCore::take_client_id) at the point where an id is used up.
using ClientConfig = tev_sdk_device::client_config::ClientConfig;
using ClientFactory =
    std::function<tev_async::Task<tev::Result<CreatedClient, tev_sdk_core::Error>>(ClientConfig config,
                                                                                   SdkCore& core)>;

class SdkCore {
 public:
  explicit SdkCore(std::shared_ptr<HttpFetcher> http_fetcher) : http_fetcher_(std::move(http_fetcher)) {}
  SdkCore(const SdkCore&) = delete;
  SdkCore& operator=(const SdkCore&) = delete;

  const std::shared_ptr<HttpFetcher>& http_fetcher() const { return http_fetcher_; }
  ClientStore<Client>& clients() { return clients_; }
  std::uint64_t take_client_id() { return next_client_id_.fetch_add(1, std::memory_order_relaxed); }

  // Creates and stores a client; its id as decimal text.
  tev_async::Task<tev::Result<std::string, tev_sdk_core::Error>> init_client(ClientConfig config);
  // Runs the invocation's operation: on its client when it needs one ("invalid
  // client id" when none has the id), or at once.
  tev_async::Task<OperationResult> invoke(Invocation invocation);
  // The same, run to its end on the calling thread.
  OperationResult invoke_sync(Invocation invocation);
  tev::Result<void, tev_sdk_core::Error> release_client(std::uint64_t id);

 private:
  std::shared_ptr<HttpFetcher> http_fetcher_;
  ClientStore<Client> clients_;
  std::atomic<std::uint64_t> next_client_id_{0};
};

// The process-wide core, made now if needed; the message of an unexpected
// failure when it cannot be made.
tev::Result<SdkCore*, std::string> sdk_core();

// For tests, before the core is made: the fetcher factory (false when the core
// already exists) and the client factory.
bool set_http_fetcher_factory_for_testing(HttpFetcherFactory factory);
void set_client_factory_for_testing(ClientFactory factory);

}  // namespace tev_ffi_core

#endif  // TEV_FFI_TEV_FFI_CORE_SDK_CORE_H_
