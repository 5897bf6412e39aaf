// The handlers of the file operations, as the dispatcher runs them.
#include <utility>

#include "sdk/tev-sdk-core/client.h"
#include "sdk/tev-sdk-core/handlers/files.h"
#include "sdk/tev-sdk-core/handlers/result_writers.h"
#include "sdk/tev-sdk-core/invocation/dispatch.h"

namespace tev_sdk_core::invocations {

// The dispatcher's visit sees only the declaration in dispatch.h, so the signature here must match
// it exactly; otherwise the call there would not link.
tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsFilesAttach parameters) {
  auto item = co_await handlers::files::attach(*client, std::move(parameters.item), std::move(parameters.file_params));
  if (!item.has_value()) co_return tev::Err(std::move(item).error());
  // The file operation answers with an item record, so the caller gets the item back and not just
  // a success.
  co_return handlers::write_record(item.value(), handlers::serialization_failure_text<operations::ItemsFilesAttach>());
}

// The one file operation whose result is raw content, so it goes through the byte array writer and
// needs no per-operation failure text.
tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsFilesRead parameters) {
  auto content = co_await handlers::files::read(*client, std::move(parameters.vault_id), std::move(parameters.item_id),
                                                std::move(parameters.attr));
  if (!content.has_value()) co_return tev::Err(std::move(content).error());
  // The span points into `content`, which this frame keeps until the text is written.
  co_return handlers::write_byte_array(content->span());
}

tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsFilesDelete parameters) {
  auto item = co_await handlers::files::delete_file(*client, std::move(parameters.item),
                                                    std::move(parameters.section_id), std::move(parameters.field_id));
  // A delete that still has a result: unlike ItemsDelete, which answers the empty text, success
  // here holds an item to write.
  if (!item.has_value()) co_return tev::Err(std::move(item).error());
  co_return handlers::write_record(item.value(), handlers::serialization_failure_text<operations::ItemsFilesDelete>());
}

tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsFilesReplaceDocument parameters) {
  auto item = co_await handlers::files::replace_document(*client, std::move(parameters.item),
                                                         std::move(parameters.doc_params));
  // An error leaves before `value()` is touched, so the writer below only sees a finished item.
  if (!item.has_value()) co_return tev::Err(std::move(item).error());
  co_return handlers::write_record(item.value(),
                                   handlers::serialization_failure_text<operations::ItemsFilesReplaceDocument>());
}

}  // namespace tev_sdk_core::invocations
