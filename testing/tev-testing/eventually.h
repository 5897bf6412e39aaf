// Waiting in a test for what another thread or process does, without a fixed
// sleep: a loaded machine (a sanitizer, a parallel build) may take much longer
// than an idle one, and an idle one should not wait longer than it must.
#ifndef TEV_TESTING_TEV_TESTING_EVENTUALLY_H_
#define TEV_TESTING_TEV_TESTING_EVENTUALLY_H_

#include <chrono>
#include <functional>

namespace tev_testing {

// Polls `done` every millisecond until it holds or `limit` has passed; its last
// answer. The sleeps between polls are no synchronisation: what `done` reads
// must be ordered by itself (an atomic, a lock).
bool eventually(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace tev_testing

#endif  // TEV_TESTING_TEV_TESTING_EVENTUALLY_H_
