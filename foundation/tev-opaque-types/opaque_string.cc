#include "foundation/tev-opaque-types/opaque_string.h"

namespace tev_opaque_types {

OpaqueString::OpaqueString(std::string&& text) : secret_(text) {
  // The source keeps its buffer (and capacity); zero all of it.
  text.resize(text.capacity());
  tev::internal::secure_wipe(text.data(), text.size());
  text.clear();
}

}  // namespace tev_opaque_types
