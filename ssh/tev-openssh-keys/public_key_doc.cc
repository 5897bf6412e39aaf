/*
 * Reads public-key lines. A caller splits a text with parse and hands each line to parse_line,
 * which cuts it into type, blob and comment and lets Reader decode the blob. Splitting judges
 * nothing, so blank lines come through and fail only in parse_line.
 */
#include "ssh/tev-openssh-keys/public_key_doc.h"

#include "foundation/tev-base/white_space.h"
#include "foundation/tev-encoding/encoding.h"
#include "ssh/tev-openssh-keys/reader.h"

namespace tev_openssh_keys {

tev::Result<PublicKeyDoc, de::Error> PublicKeyDoc::parse_line(std::string_view line) {
  line = tev::trim_white_space(line);
  const std::size_t type_end = tev::find_white_space(line);
  const std::string_view type = line.substr(0, type_end);
  if (type.empty()) return tev::Err(de::Error::invalid_data("missing key type"));
  const std::size_t blob_begin = tev::skip_white_space(line, type_end);
  const std::size_t blob_end = tev::find_white_space(line, blob_begin);
  const std::string_view blob_text = line.substr(blob_begin, blob_end - blob_begin);
  if (blob_text.empty()) return tev::Err(de::Error::invalid_data("expected binary encoded data"));
  auto blob = tev_encoding::from_base64(blob_text);
  if (!blob.has_value()) return tev::Err(de::Error::invalid_data("invalid base64 data"));
  TEV_ASSIGN_OR_RETURN(PublicKey key, de::reader::Reader::with(blob.value()));
  // The blob names its own type, and the two must agree: "ssh-rsa" before an Ed25519 blob is
  // refused.
  if (type != key_type_name(key)) return tev::Err(de::Error::invalid_data("key type doesn't match expected key type"));
  const std::string_view comment = line.substr(tev::skip_white_space(line, blob_end));
  PublicKeyDoc doc{std::move(key), std::nullopt};
  if (!comment.empty()) doc.comment.emplace(comment);
  return doc;
}

// The views point into the caller's text, which must outlive them.
std::vector<std::string_view> PublicKeyDoc::parse(std::string_view text) {
  text = tev::trim_white_space(text);
  std::vector<std::string_view> lines;
  while (true) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Pushed before the end test, so the last line needs no line end and an empty text gives one
    // empty line.
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace tev_openssh_keys
