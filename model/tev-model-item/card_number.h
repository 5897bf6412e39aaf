// The masked display form of a card number.
#ifndef TEV_MODEL_TEV_MODEL_ITEM_CARD_NUMBER_H_
#define TEV_MODEL_TEV_MODEL_ITEM_CARD_NUMBER_H_

#include <optional>
#include <string>
#include <string_view>

namespace tev_model_item {

// The first four characters, " **** ", the last four. Characters are code
// points, not bytes, and every one counts (spaces too); fewer than eight
// give none. Bytes that are not UTF-8 count one each.
std::optional<std::string> try_format_credit_card_number(std::string_view text);

}  // namespace tev_model_item

#endif  // TEV_MODEL_TEV_MODEL_ITEM_CARD_NUMBER_H_
