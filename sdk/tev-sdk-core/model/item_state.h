// Whether a listed item is active or archived (a deleted item has no state here).
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_STATE_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_STATE_H_

#include <cstdint>
#include <string_view>

#include "foundation/tev-json/json_writer.h"

namespace tev_sdk_core::model::item_state {

enum class ItemState : std::uint8_t { Active, Archived };

inline std::string_view spelling(ItemState state) { return state == ItemState::Active ? "active" : "archived"; }
inline void write_json(tev_json::Writer& w, ItemState state) { w.string(spelling(state)); }

}  // namespace tev_sdk_core::model::item_state

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_STATE_H_
