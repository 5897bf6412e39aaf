// An id parameter of an operation, checked before anything is sent: a text
// without the id form is InvalidConfiguration ("the provided ID is not in a
// valid format").
#ifndef TEV_SDK_TEV_SDK_CORE_HANDLERS_ID_PARAMETER_H_
#define TEV_SDK_TEV_SDK_CORE_HANDLERS_ID_PARAMETER_H_

#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-uuid/uuid.h"
#include "sdk/tev-sdk-core/error.h"
#include "sdk/tev-sdk-core/model/item.h"

namespace tev_sdk_core::handlers {

template <class Marker>
tev::Result<tev_uuid::Uuid<Marker>, Error> id_parameter(std::string_view text) {
  auto id = model::item::parse_uuid<Marker>(text);
  if (!id.has_value()) return tev::Err(Error::invalid_configuration(id.error()));
  return std::move(id).value();
}

}  // namespace tev_sdk_core::handlers

#endif  // TEV_SDK_TEV_SDK_CORE_HANDLERS_ID_PARAMETER_H_
