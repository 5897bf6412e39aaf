/*
 * Keeps a shared text alive by counting its owners: construction starts the count at one, and the
 * release that takes it to zero deletes the block.
 */
#include "foundation/tev-uuid/uuid.h"

#include <atomic>

namespace tev_uuid {

struct SharedText::Block {
  explicit Block(std::string t) : text(std::move(t)) {}
  std::atomic<std::size_t> refs{1};
  const std::string text;
};

SharedText::SharedText(std::string text) : block_(new Block(std::move(text))), view_(block_->text) {}

// Relaxed order suffices because the caller already holds a reference.
void SharedText::retain() const { block_->refs.fetch_add(1, std::memory_order_relaxed); }

void SharedText::release() {
  // fetch_sub returns the old count, so 1 means this was the last owner; acquire-release order
  // puts the other owners' reads before the delete.
  if (block_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block_;
  block_ = nullptr;
}

}  // namespace tev_uuid
