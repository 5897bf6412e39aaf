/*
 * Builds items from JSON text and checks which file references come out, in what order and with
 * which error. file() writes the attributes of one file, item() wraps them into a document and
 * file fields, and ids() reduces the result to plain strings for comparison. Sizes, ids and keys
 * are chosen so that each refused item shows which check fails first.
 */
#include "model/tev-item-share-validation/shareable_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/tev-model-item/testing/json_text.h"

namespace tev_item_share_validation {
namespace {

// A bare JSON member without comma or braces; file() adds the comma when it appends it.
const std::string kSigningKey =
    R"("signingKey":{"kty":"oct","kid":"sk","alg":"A256GCM","k":"BwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwc","ext":true,"key_ops":["encrypt","decrypt"]})";

// A file's attributes; an empty id leaves "documentId" out.
std::string file(const std::string& id, int encrypted_size, bool signing_key) {
  std::string s = R"({"fileName":"f.pdf",)";
  if (!id.empty()) s += R"("documentId":")" + id + R"(",)";
  s += R"("unencryptedSize":1,"encryptedSize":)" + std::to_string(encrypted_size) +
       R"(,"integrityHash":"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8","nonce":"AAECAwQFBgcICQoL")";
  if (signing_key) s += "," + kSigningKey;
  return s + "}";
}

// Each file field is written with a leading comma, which works because the note field always comes
// first. That note also gives the walk a field that holds no file.
tev_model_item::Item item(const std::optional<std::string>& document, const std::vector<std::string>& file_fields) {
  std::string details = "{";
  if (document.has_value()) details += R"("documentAttributes":)" + *document + ",";
  details += R"("sections":[{"name":"s","title":"S","fields":[{"t":"note","n":"n","k":"string","v":"x"})";
  for (std::size_t i = 0; i < file_fields.size(); ++i) {
    details += R"(,{"t":"f","n":"f)" + std::to_string(i) + R"(","k":"file","v":)" + file_fields[i] + "}";
  }
  details += "]}]}";
  tev_model_item::Item out;
  // Only the details are filled in, as shareable_file_references reads nothing else of the item.
  out.details = tev_model_item::ItemDetails::from_raw_parts(tev_model_item::testing::shared(details));
  return out;
}

std::vector<std::string> ids(const std::vector<tev_vq_types::item_share::FileReference>& references) {
  std::vector<std::string> out;
  for (const auto& r : references) out.emplace_back(r.file_uuid.as_str());
  return out;
}

// The limit is inclusive: the largest file has 200 bytes, so 200 passes and 199 fails at "f1",
// although "doc" was accepted before it.
TEST(ModelItemShares, FileReferencesInWalkOrderUpToTheLimit) {
  const tev_model_item::Item both = item(file("doc", 100, true), {file("f1", 200, true), file("f2", 50, true)});
  ASSERT_TRUE(both.details.document.has_value());
  auto references = shareable_file_references(both, 200);
  ASSERT_TRUE(references.has_value());
  EXPECT_EQ(ids(references.value()), (std::vector<std::string>{"doc", "f1", "f2"}));

  auto too_large = shareable_file_references(both, 199);
  ASSERT_FALSE(too_large.has_value());
  EXPECT_EQ(too_large.error(), ShareableFileError::FileTooLarge);

  // With no files nothing is compared with the limit, so even a limit of 0 gives an empty list and
  // no error.
  auto none = shareable_file_references(item(std::nullopt, {}), 0);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none.value().empty());
}

// All cases run with a limit of 10. In the second, "f1" passes and "f2" fails for want of a key;
// in the third, 11 is just over the limit.
TEST(ModelItemShares, FirstUnshareableFileFails) {
  const struct {
    tev_model_item::Item item;
    ShareableFileError error;
  } cases[] = {
      // The document is checked before a field that is too large.
      {item(file("", 1, true), {file("f1", 1'000, true)}), ShareableFileError::MissingDocumentId},
      {item(std::nullopt, {file("f1", 1, true), file("f2", 1, false)}), ShareableFileError::MissingSigningKey},
      {item(file("doc", 11, true), {}), ShareableFileError::FileTooLarge},
  };
  for (const auto& c : cases) {
    auto references = shareable_file_references(c.item, 10);
    ASSERT_FALSE(references.has_value());
    EXPECT_EQ(references.error(), c.error);
    // The log form must stay the same text as name().
    EXPECT_EQ(tev_log::to_log_string(references.error()), name(c.error));
  }
  EXPECT_EQ(name(ShareableFileError::MissingDocumentId), "MissingDocumentId");
  EXPECT_EQ(name(ShareableFileError::MissingSigningKey), "MissingSigningKey");
  EXPECT_EQ(name(ShareableFileError::FileTooLarge), "FileTooLarge");
}

}  // namespace
}  // namespace tev_item_share_validation
