#include "foundation/tev-opaque-types/opaque_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/tev-log/loggable.h"

// True when some log form is found for T (lookup as the log helpers do it).
namespace tev_log::probe {
template <class T>
concept HasLogForm = requires(Formatter& f, const T& v) { log_format(f, v); };
}  // namespace tev_log::probe

namespace tev_opaque_types {
namespace {

static_assert(tev_log::probe::HasLogForm<std::string>);
static_assert(!tev_log::probe::HasLogForm<OpaqueString>);
static_assert(!std::is_copy_constructible_v<OpaqueString>);

// Records every buffer released by the wiping allocator, with whether all of
// its bytes were zero at that moment.
struct Released {
  const void* data;
  std::size_t size;
  bool all_zero;
};
std::vector<Released>* g_released = nullptr;
void observe(const void* data, std::size_t size) {
  if (g_released == nullptr) return;
  const auto* p = static_cast<const unsigned char*>(data);
  bool zero = true;
  for (std::size_t i = 0; i < size; ++i) zero = zero && p[i] == 0;
  g_released->push_back({data, size, zero});
}

class OpaqueStringWipe : public ::testing::Test {
 protected:
  void SetUp() override {
    g_released = &released_;
    tev::internal::set_wipe_observer_for_testing(&observe);
  }
  void TearDown() override {
    tev::internal::set_wipe_observer_for_testing(nullptr);
    g_released = nullptr;
  }
  std::vector<Released> released_;
};

TEST_F(OpaqueStringWipe, MemoryIsZeroAfterRelease) {
  const void* buffer = nullptr;
  {
    OpaqueString secret(std::string_view("A3-SECRET-KEY-TEXT"));
    buffer = secret.as_str().data();
    EXPECT_EQ(secret.as_str(), "A3-SECRET-KEY-TEXT");
  }
  ASSERT_EQ(released_.size(), 1u);
  EXPECT_EQ(released_[0].data, buffer);
  EXPECT_GE(released_[0].size, 18u);
  EXPECT_TRUE(released_[0].all_zero);
}

TEST_F(OpaqueStringWipe, GrowingWipesEveryOldBuffer) {
  {
    OpaqueString secret(std::string_view("x"));
    for (int i = 0; i < 40; ++i) secret.push_str("secret-part;");
    EXPECT_EQ(secret.size(), 1u + 40u * 12u);
  }
  ASSERT_GE(released_.size(), 2u);  // at least one reallocation and the release
  for (const auto& r : released_) EXPECT_TRUE(r.all_zero);
}

TEST_F(OpaqueStringWipe, ShortTextsAreNotInline) {
  // Even one character lives in the wiped heap buffer.
  { OpaqueString secret(std::string_view("k")); }
  ASSERT_EQ(released_.size(), 1u);
  EXPECT_TRUE(released_[0].all_zero);
}

TEST(OpaqueString, TakingOverZeroesTheSourceBuffer) {
  std::string source(64, 'S');
  const char* source_buffer = source.data();
  const std::size_t capacity = source.capacity();
  OpaqueString secret(std::move(source));
  EXPECT_EQ(secret.as_str(), std::string(64, 'S'));
  EXPECT_TRUE(source.empty());  // NOLINT: the moved-from source is inspected on purpose
  ASSERT_EQ(source.data(), source_buffer);  // its buffer was kept, so we may read it
  ASSERT_EQ(source.capacity(), capacity);
  for (std::size_t i = 0; i < capacity; ++i) ASSERT_EQ(source_buffer[i], '\0') << i;
}

TEST(OpaqueString, MovesAndClones) {
  OpaqueString a(std::string_view("one"));
  OpaqueString b = std::move(a);
  EXPECT_EQ(b.as_str(), "one");
  EXPECT_EQ(b.clone(), b);
  EXPECT_TRUE(OpaqueString().empty());
}

}  // namespace
}  // namespace tev_opaque_types
