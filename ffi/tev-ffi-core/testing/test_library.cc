// The test variant of the shared library, for the reference host's tests: the
// library's calls plus the test operations and clients, installed at load.
// TEV_TEST_FETCHER_FAILURE, when set at load, makes the fetcher fail to be
// made, with its value as the message.
#include <cstdlib>
#include <string>

#include "ffi/tev-ffi-core/sdk_core.h"
#include "ffi/tev-ffi-core/testing/test_operations.h"

namespace {

struct InstallAtLoad {
  InstallAtLoad() {
    tev_ffi_core::testing::install_test_operations();
    if (const char* failure = std::getenv("TEV_TEST_FETCHER_FAILURE")) {
      std::string message(failure);
      (void)tev_ffi_core::set_http_fetcher_factory_for_testing(
          [message]() -> tev::Result<std::shared_ptr<tev_ffi_core::HttpFetcher>, std::string> {
            return tev::Err(message);
          });
    }
  }
};

const InstallAtLoad install_at_load;

}  // namespace
