#include "ffi/tev-ffi-core/sdk_core.h"

#include <mutex>
#include <string>
#include <utility>

#include "ffi/tev-ffi-core/call_status.h"
#include "foundation/tev-async/block_on.h"
#include "sdk/tev-sdk-core/client_creation.h"
#include "sdk/tev-sdk-native-fetcher/native_fetcher.h"

namespace tev_ffi_core {
namespace {

// The process's one fetcher: libcurl on its own transport thread.
tev::Result<std::shared_ptr<HttpFetcher>, std::string> make_default_fetcher() {
  auto fetcher = tev_sdk_native_fetcher::NativeHttpFetcher::create();
  if (!fetcher.has_value()) return tev::Err(std::move(fetcher).error());
  return std::shared_ptr<HttpFetcher>(std::move(fetcher).value());
}

struct CoreCell {
  std::mutex mutex;  // held while the core is being made
  std::atomic<SdkCore*> core{nullptr};
  bool poisoned = false;
  HttpFetcherFactory fetcher_factory;

  std::mutex client_factory_mutex;
  ClientFactory client_factory;
};

// Lives as long as the process, like the core it holds.
CoreCell& cell() {
  static CoreCell* instance = new CoreCell();
  return *instance;
}

ClientFactory current_client_factory() {
  CoreCell& c = cell();
  std::lock_guard<std::mutex> lock(c.client_factory_mutex);
  return c.client_factory;
}

}  // namespace

tev::Result<SdkCore*, std::string> sdk_core() {
  CoreCell& c = cell();
  if (SdkCore* core = c.core.load(std::memory_order_acquire)) return core;
  // Concurrent first callers wait here for the one that makes the core.
  std::lock_guard<std::mutex> lock(c.mutex);
  if (SdkCore* core = c.core.load(std::memory_order_acquire)) return core;
  if (c.poisoned) return tev::Err(std::string("Lazy instance has previously been poisoned"));
  // Stays poisoned unless the core is made, whatever ends the attempt.
  c.poisoned = true;
  tev::Result<std::shared_ptr<HttpFetcher>, std::string> fetcher = tev::Err(std::string());
  try {
    fetcher = c.fetcher_factory ? c.fetcher_factory() : make_default_fetcher();
  } catch (...) {
    return tev::Err(failure_from_current_exception().message);
  }
  if (!fetcher.has_value()) return tev::Err(std::move(fetcher).error());
  auto* core = new SdkCore(std::move(fetcher).value());
  c.core.store(core, std::memory_order_release);
  c.poisoned = false;
  return core;
}

bool set_http_fetcher_factory_for_testing(HttpFetcherFactory factory) {
  CoreCell& c = cell();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (c.core.load(std::memory_order_acquire) != nullptr || c.poisoned) return false;
  c.fetcher_factory = std::move(factory);
  return true;
}

void set_client_factory_for_testing(ClientFactory factory) {
  CoreCell& c = cell();
  std::lock_guard<std::mutex> lock(c.client_factory_mutex);
  c.client_factory = std::move(factory);
}

tev_async::Task<tev::Result<std::string, tev_sdk_core::Error>> SdkCore::init_client(ClientConfig config) {
  // Every problem of the configuration, before a client id is taken.
  tev::Result<void, tev_sdk_errors::ValidationErrors> valid = config.validate();
  if (!valid.has_value()) co_return tev::Err(tev_sdk_core::Error::invalid_configuration(valid.error()));
  if (ClientFactory factory = current_client_factory()) {
    tev::Result<CreatedClient, tev_sdk_core::Error> created = co_await factory(std::move(config), *this);
    if (!created.has_value()) co_return tev::Err(std::move(created).error());
    clients_.store_client(created.value().id, std::move(created.value().client));
    co_return std::to_string(created.value().id);
  }
  // From here on the id is used up, whatever happens next.
  const std::uint64_t id = take_client_id();
  tev::Result<std::shared_ptr<Client>, tev_sdk_core::Error> created =
      co_await tev_sdk_core::create_client(config, http_fetcher_);
  if (!created.has_value()) co_return tev::Err(std::move(created).error());
  // Stored last: no invocation sees a client before it is complete.
  clients_.store_client(id, std::move(created).value());
  co_return std::to_string(id);
}

tev_async::Task<OperationResult> SdkCore::invoke(Invocation invocation) {
  std::shared_ptr<Client> client;
  if (invocation.client_id.has_value()) {
    client = clients_.get_client(*invocation.client_id);
    if (!client) co_return tev::Err(tev_sdk_core::Error::internal("invalid client id"));
  }
  const std::shared_ptr<const Operation> operation = invocation.operation;
  co_return co_await operation->run(std::move(client), std::move(invocation.parameters));
}

OperationResult SdkCore::invoke_sync(Invocation invocation) {
  return tev_async::block_on(invoke(std::move(invocation)));
}

tev::Result<void, tev_sdk_core::Error> SdkCore::release_client(std::uint64_t id) {
  if (!clients_.release_client(id))
    return tev::Err(tev_sdk_core::Error::internal("internal error: Could not drop SDK client. Invalid client ID"));
  return {};
}

}  // namespace tev_ffi_core
