// Built character recipes kept for the whole process, one per small key, for
// the recipes that the fixed generator kinds make again and again (a PIN of a
// length, a random password of a length and sets, a separator run). A recipe
// never changes once built, so every thread shares it; a slot is filled by
// the first caller (a racing second build is dropped).
#ifndef TEV_FOUNDATION_TEV_PASSWORDS_RECIPE_CACHE_H_
#define TEV_FOUNDATION_TEV_PASSWORDS_RECIPE_CACHE_H_

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>

#include "foundation/tev-base/result.h"
#include "foundation/tev-passwords/char_recipe.h"
#include "foundation/tev-passwords/error.h"

namespace tev_passwords::internal {

// A recipe made for one use only, held by `scratch`.
template <class Make>
tev::Result<const BuiltCharRecipe*, Error> make_unshared(std::unique_ptr<BuiltCharRecipe>& scratch, Make&& make) {
  TEV_ASSIGN_OR_RETURN(BuiltCharRecipe made, make());
  scratch = std::make_unique<BuiltCharRecipe>(std::move(made));
  return scratch.get();
}

template <std::size_t N>
class RecipeCache {
 public:
  constexpr RecipeCache() = default;
  RecipeCache(const RecipeCache&) = delete;
  RecipeCache& operator=(const RecipeCache&) = delete;

  // The recipe of `key`, made by `make() -> tev::Result<BuiltCharRecipe, Error>`
  // on first use; keys from N on are made every time and kept in `scratch`.
  template <class Make>
  tev::Result<const BuiltCharRecipe*, Error> get(std::size_t key, std::unique_ptr<BuiltCharRecipe>& scratch,
                                                 Make&& make) {
    if (key >= N) return make_unshared(scratch, make);
    if (const BuiltCharRecipe* kept = slots_[key].load(std::memory_order_acquire)) return kept;
    TEV_ASSIGN_OR_RETURN(BuiltCharRecipe made, make());
    auto fresh = std::make_unique<BuiltCharRecipe>(std::move(made));
    const BuiltCharRecipe* expected = nullptr;
    if (slots_[key].compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel))
      return fresh.release();  // kept for the life of the process
    return expected;
  }

 private:
  std::array<std::atomic<const BuiltCharRecipe*>, N> slots_{};
};

}  // namespace tev_passwords::internal

#endif  // TEV_FOUNDATION_TEV_PASSWORDS_RECIPE_CACHE_H_
