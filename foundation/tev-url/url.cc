/*
 * Turns URL text into a normalised, serialised Url and answers questions about it. Url::parse goes
 * through parse_with_limit, which checks the input length, lets the state machine basic_parse fill
 * a Record of separate components, and hands that Record to UrlBuilder. The builder writes one
 * string and notes the offsets of the components in it, from which the accessors cut their views.
 * A base Url goes the opposite way, back into a Record, so that the state machine can copy its
 * components into a relative URL. A failure comes back as a ParseError, without a partial Url.
 */
#include "foundation/tev-url/url.h"

#include <limits>

#include "foundation/tev-base/utf8.h"
#include "foundation/tev-url/host.h"
#include "foundation/tev-url/percent_encoding.h"
#include "foundation/tev-url/url_internal.h"

namespace tev_url {

// The views point at string literals, so they stay valid for the whole program. The last return
// covers a value outside the enumerators.
std::string_view message(ParseError error) {
  switch (error) {
    case ParseError::EmptyHost: return "empty host";
    case ParseError::IdnaError: return "invalid international domain name";
    case ParseError::InvalidPort: return "invalid port number";
    case ParseError::InvalidIpv4Address: return "invalid IPv4 address";
    case ParseError::InvalidIpv6Address: return "invalid IPv6 address";
    case ParseError::InvalidDomainCharacter: return "invalid domain character";
    case ParseError::RelativeUrlWithoutBase: return "relative URL without a base";
    case ParseError::RelativeUrlWithCannotBeABaseBase: return "relative URL with a cannot-be-a-base base";
    case ParseError::SetHostOnCannotBeABaseUrl:
      return "a cannot-be-a-base URL doesn\xE2\x80\x99t have a host to set";
    case ParseError::Overflow: return "URLs more than 4 GB are not supported";
  }
  return "invalid URL";
}

// Compares case-sensitively, so the scheme must be in lower case, as basic_parse stores it. In the
// parser a special scheme makes a backslash count as a slash, requires a host unless it is "file",
// and turns an empty path into "/".
bool is_special_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp" || scheme == "file";
}

// "file" is special but has no default port. A scheme without one gives no value, so the parser
// never drops a port for it.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

namespace internal {
namespace {

// Lies outside 0 to 255, so no byte of the text, NUL included, can be taken for the end.
constexpr int kEof = -1;

// Bounds-checked reading of the prepared input: every position outside the
// text reads as end of input.
class Cursor {
 public:
  // The end of the run of bytes from `i` on that `plain` accepts.
  template <class Pred>
  std::ptrdiff_t run_end(std::ptrdiff_t i, Pred plain) const {
    while (i < size() && plain(static_cast<unsigned char>(text_[static_cast<std::size_t>(i)]))) ++i;
    return i;
  }
  // The caller passes a range inside the text with b no greater than e; run_end returns such an
  // end when it starts within the text.
  std::string_view slice(std::ptrdiff_t b, std::ptrdiff_t e) const {
    return text_.substr(static_cast<std::size_t>(b), static_cast<std::size_t>(e - b));
  }

  explicit Cursor(std::string_view text) : text_(text) {}
  // The cast to unsigned char matters: where char is signed, a 0xFF byte would otherwise read as
  // -1, which is kEof.
  int at(std::ptrdiff_t i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= text_.size()) return kEof;
    return static_cast<unsigned char>(text_[static_cast<std::size_t>(i)]);
  }
  std::ptrdiff_t size() const { return static_cast<std::ptrdiff_t>(text_.size()); }
  std::string_view from(std::ptrdiff_t i) const {
    if (i < 0 || i >= size()) return {};
    return text_.substr(static_cast<std::size_t>(i));
  }

 private:
  std::string_view text_;
};

// Takes an int so that kEof can be passed in and simply fails the test.
bool is_ascii_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(int c) { return c >= '0' && c <= '9'; }
char ascii_lower(int c) { return static_cast<char>((c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c); }

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) && (s[1] == ':' || s[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view s) {
  return is_windows_drive_letter(s) && s[1] == ':';
}
// The drive must be a whole segment: "C:" and "C|/x" match, "C:x" does not.
bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  const char c = s[2];
  return c == '/' || c == '\\' || c == '?' || c == '#';
}

// Lowers only `a`, so `b` must be given in lower case.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}
// The segment has been through path encoding, which leaves "%" alone, so "%2E" arrives as written
// and still counts as a dot.
bool is_single_dot(std::string_view s) { return s == "." || iequals(s, "%2e"); }
bool is_double_dot(std::string_view s) {
  return s == ".." || iequals(s, ".%2e") || iequals(s, "%2e.") || iequals(s, "%2e%2e");
}

// The first segment of a hierarchical path ("/a/b" -> "a").
std::string_view first_segment(std::string_view path) {
  if (path.empty()) return {};
  path.remove_prefix(1);
  return path.substr(0, path.find('/'));
}
// True for "/C:" but not for "/C:/", where a second, empty segment follows.
bool has_single_segment(std::string_view path) {
  return !path.empty() && path.find('/', 1) == std::string_view::npos;
}

// Drops the last segment with its slash: "/a/b" becomes "/a", and "/a" becomes empty. A file path
// that is just a drive, such as "/C:", stays, so ".." cannot climb above the drive.
void shorten_path(Record& url) {
  if (url.scheme == "file" && has_single_segment(url.path) &&
      is_normalized_windows_drive_letter(first_segment(url.path))) {
    return;
  }
  std::size_t slash = url.path.rfind('/');
  if (slash != std::string::npos) url.path.erase(slash);
}

// Copies the text, so the Record does not depend on the Url. A missing host becomes an empty
// string here; host_kind keeps it apart from a host that is empty.
Record record_of(const Url& url) {
  Record r;
  r.scheme = std::string(url.scheme());
  r.username = std::string(url.username());
  r.password = std::string(url.password());
  r.host_kind = url.host_kind();
  r.host = std::string(url.host().value_or(""));
  r.port = url.port();
  r.opaque_path = url.has_opaque_path();
  r.path = std::string(url.path());
  if (auto q = url.query()) r.query = std::string(*q);
  if (auto f = url.fragment()) r.fragment = std::string(*f);
  return r;
}

// Leaves out the scheme, which the Relative state has set by the time this runs.
void copy_authority(Record& url, const Record& base) {
  url.username = base.username;
  url.password = base.password;
  url.host_kind = base.host_kind;
  url.host = base.host;
  url.port = base.port;
}

// Removes leading and trailing C0 controls and spaces and every tab and
// newline, and reads invalid UTF-8 as U+FFFD. Returns a view of `raw` when
// nothing else needs changing.
std::string_view prepare(std::string_view raw, std::string& storage) {
  std::size_t b = 0, e = raw.size();
  while (b < e && static_cast<unsigned char>(raw[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(raw[e - 1]) <= 0x20) --e;
  // Text made up only of spaces and controls ends with b equal to e and gives an empty view.
  std::string_view trimmed = raw.substr(b, e - b);
  bool has_tab_or_newline = false, has_non_ascii = false;
  for (char ch : trimmed) {
    const auto c = static_cast<unsigned char>(ch);
    has_tab_or_newline |= (c == '\t' || c == '\n' || c == '\r');
    has_non_ascii |= c >= 0x80;
  }
  // Pure ASCII is valid UTF-8, so the full check runs only when a byte from 0x80 up was seen.
  const bool valid = !has_non_ascii || tev::is_valid_utf8(trimmed);
  if (!has_tab_or_newline && valid) return trimmed;
  storage.clear();
  storage.reserve(trimmed.size());
  for (char c : trimmed) {
    if (c != '\t' && c != '\n' && c != '\r') storage.push_back(c);
  }
  if (!valid) storage = utf8_lossy(storage);
  return storage;
}

enum class State {
  SchemeStart, Scheme, NoScheme, SpecialRelativeOrAuthority, PathOrAuthority, Relative,
  RelativeSlash, SpecialAuthoritySlashes, SpecialAuthorityIgnoreSlashes, Authority, Host,
  Port, File, FileSlash, FileHost, PathStart, Path, OpaquePath, Query, Fragment,
};

// At "?" or "#": starts the query or the fragment and moves to its state.
bool begin_query_or_fragment(Record& url, int c, State& state) {
  if (c == '?') {
    url.query = std::string();
    state = State::Query;
  } else if (c == '#') {
    url.fragment = std::string();
    state = State::Fragment;
  } else {
    // The end of input lands here too, so callers that must tell it from an ordinary byte also
    // compare with kEof.
    return false;
  }
  return true;
}

}  // namespace

// Runs the text through the states, with `c` the byte at p or kEof. The loop's ++p follows every
// step, so a state that wants its successor to read the same byte does --p, and one that takes a
// whole run sets p to the last byte of it. `buffer` collects the current scheme, credentials,
// host, port or path segment and is emptied before the next state, except when FileHost hands a
// drive letter on to Path.
tev::Result<Record, ParseError> basic_parse(std::string_view raw, const Url* base_url) {
  // The cursor may view this string, so it has to outlive the cursor and stay unchanged while
  // parsing runs.
  std::string storage;
  const Cursor in(prepare(raw, storage));
  std::optional<Record> base_storage;
  if (base_url != nullptr) base_storage = record_of(*base_url);
  const Record* base = base_storage ? &*base_storage : nullptr;

  Record url;
  State state = State::SchemeStart;
  std::string buffer;
  bool at_sign_seen = false, inside_brackets = false, password_token_seen = false;
  // Follows url.scheme: code that sets the scheme must update this flag too, because later states
  // use it to decide whether a backslash separates and which query set applies.
  bool special = false;

  for (std::ptrdiff_t p = 0;; ++p) {
    const int c = in.at(p);
    switch (state) {
      case State::SchemeStart:
        if (is_ascii_alpha(c)) {
          buffer.push_back(ascii_lower(c));
          state = State::Scheme;
        } else {
          state = State::NoScheme;
          --p;
        }
        break;

      case State::Scheme:
        if (is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.') {
          buffer.push_back(ascii_lower(c));
        } else if (c == ':') {
          url.scheme = std::move(buffer);
          buffer.clear();
          special = is_special_scheme(url.scheme);
          if (url.scheme == "file") {
            state = State::File;
          } else if (special && base != nullptr && base->scheme == url.scheme) {
            state = State::SpecialRelativeOrAuthority;
          } else if (special) {
            state = State::SpecialAuthoritySlashes;
          } else if (in.at(p + 1) == '/') {
            state = State::PathOrAuthority;
            ++p;
          } else {
            url.opaque_path = true;
            state = State::OpaquePath;
          }
        } else {
          // There was no scheme after all, as in "a/b". The loop's ++p brings p back to 0 and the
          // whole text is read again.
          buffer.clear();
          state = State::NoScheme;
          p = -1;
        }
        break;

      case State::NoScheme:
        if (base == nullptr) return tev::Err(ParseError::RelativeUrlWithoutBase);
        // Against an opaque base such as "mailto:x" only a fragment can be resolved; even an empty
        // reference fails.
        if (base->opaque_path && c != '#') return tev::Err(ParseError::RelativeUrlWithCannotBeABaseBase);
        if (base->opaque_path) {
          url.scheme = base->scheme;
          url.opaque_path = true;
          url.path = base->path;
          url.query = base->query;
          // The Fragment state appends through this optional, so it must hold a string first.
          url.fragment = std::string();
          special = is_special_scheme(url.scheme);
          state = State::Fragment;
        } else {
          state = base->scheme == "file" ? State::File : State::Relative;
          --p;
        }
        break;

      case State::SpecialRelativeOrAuthority:
        if (c == '/' && in.at(p + 1) == '/') {
          state = State::SpecialAuthorityIgnoreSlashes;
          ++p;
        } else {
          state = State::Relative;
          --p;
        }
        break;

      case State::PathOrAuthority:
        if (c == '/') {
          state = State::Authority;
        } else {
          state = State::Path;
          --p;
        }
        break;

      case State::Relative:
        // `base` is not null here: NoScheme returns an error without one, and Scheme checks for it
        // before choosing SpecialRelativeOrAuthority.
        url.scheme = base->scheme;
        special = is_special_scheme(url.scheme);
        if (c == '/' || (special && c == '\\')) {
          state = State::RelativeSlash;
        } else {
          copy_authority(url, *base);
          url.path = base->path;
          url.query = base->query;
          if (!begin_query_or_fragment(url, c, state) && c != kEof) {
            url.query.reset();
            shorten_path(url);
            state = State::Path;
            --p;
          }
        }
        break;

      case State::RelativeSlash:
        if (special && (c == '/' || c == '\\')) {
          state = State::SpecialAuthorityIgnoreSlashes;
        } else if (c == '/') {
          state = State::Authority;
        } else {
          copy_authority(url, *base);
          state = State::Path;
          --p;
        }
        break;

      case State::SpecialAuthoritySlashes:
        state = State::SpecialAuthorityIgnoreSlashes;
        if (c == '/' && in.at(p + 1) == '/') {
          ++p;
        } else {
          --p;
        }
        break;

      case State::SpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
          state = State::Authority;
          --p;
        }
        break;

      case State::Authority:
        if (c == '@') {
          // The earlier "@" turned out to be part of the credentials, so it is put back in encoded
          // form: "a@b@h" gives the username "a%40b". The userinfo set leaves "%" alone, so this
          // is not encoded twice.
          if (at_sign_seen) buffer.insert(0, "%40");
          at_sign_seen = true;
          for (char ch : buffer) {
            // Only the first colon separates; later ones belong to the password, so "u:p:q@h"
            // gives the password "p%3Aq".
            if (ch == ':' && !password_token_seen) {
              password_token_seen = true;
              continue;
            }
            append_encoded(password_token_seen ? url.password : url.username,
                           static_cast<unsigned char>(ch), kUserinfoSet);
          }
          buffer.clear();
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          if (at_sign_seen && buffer.empty()) return tev::Err(ParseError::EmptyHost);
          p -= static_cast<std::ptrdiff_t>(buffer.size()) + 1;
          buffer.clear();
          state = State::Host;
        } else {
          // `c` is not a delimiter, so the run holds at least this byte and p cannot move back.
          const std::ptrdiff_t e = in.run_end(p, [special](unsigned char b) {
            return b != '@' && b != '/' && b != '?' && b != '#' && !(special && b == '\\');
          });
          buffer.append(in.slice(p, e));
          p = e - 1;
        }
        break;

      case State::Host:
        // Colons in brackets belong to an IPv6 address, so in "[::1]:80" only the last one ends
        // the host.
        if (c == ':' && !inside_brackets) {
          if (buffer.empty()) return tev::Err(ParseError::EmptyHost);
          TEV_ASSIGN_OR_RETURN(ParsedHost host, parse_host(buffer, !special));
          url.host_kind = host.kind;
          url.host = std::move(host.serialized);
          buffer.clear();
          state = State::Port;
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          --p;
          if (special && buffer.empty()) return tev::Err(ParseError::EmptyHost);
          TEV_ASSIGN_OR_RETURN(ParsedHost host, parse_host(buffer, !special));
          url.host_kind = host.kind;
          url.host = std::move(host.serialized);
          buffer.clear();
          state = State::PathStart;
        } else {
          if (c == '[') inside_brackets = true;
          if (c == ']') inside_brackets = false;
          buffer.push_back(static_cast<char>(c));
          // Stops at brackets as well, so that each of them passes through the two tests that keep
          // inside_brackets current.
          const std::ptrdiff_t e = in.run_end(p + 1, [special](unsigned char b) {
            return b != ':' && b != '/' && b != '?' && b != '#' && b != '[' && b != ']' &&
                   !(special && b == '\\');
          });
          buffer.append(in.slice(p + 1, e));
          p = e - 1;
        }
        break;

      case State::Port:
        if (is_ascii_digit(c)) {
          buffer.push_back(static_cast<char>(c));
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          if (!buffer.empty()) {
            std::uint32_t port = 0;
            for (char d : buffer) {
              // Testing after each digit keeps the value at 655359 or less, so it cannot overflow
              // however long the text is. Leading zeros do no harm: "0080" gives 80.
              port = port * 10 + static_cast<std::uint32_t>(d - '0');
              if (port > 65535) return tev::Err(ParseError::InvalidPort);
            }
            if (default_port(url.scheme) == port) {
              url.port.reset();
            } else {
              url.port = static_cast<std::uint16_t>(port);
            }
            buffer.clear();
          }
          state = State::PathStart;
          --p;
        } else {
          return tev::Err(ParseError::InvalidPort);
        }
        break;

      case State::File:
        url.scheme = "file";
        special = true;
        url.host_kind = HostKind::Empty;
        url.host.clear();
        if (c == '/' || c == '\\') {
          state = State::FileSlash;
        } else if (base != nullptr && base->scheme == "file") {
          url.host_kind = base->host_kind;
          url.host = base->host;
          url.path = base->path;
          url.query = base->query;
          if (!begin_query_or_fragment(url, c, state) && c != kEof) {
            url.query.reset();
            if (!starts_with_windows_drive_letter(in.from(p))) {
              shorten_path(url);
            } else {
              url.path.clear();
            }
            state = State::Path;
            --p;
          }
        } else {
          state = State::Path;
          --p;
        }
        break;

      case State::FileSlash:
        if (c == '/' || c == '\\') {
          state = State::FileHost;
        } else {
          if (base != nullptr && base->scheme == "file") {
            url.host_kind = base->host_kind;
            url.host = base->host;
            if (!starts_with_windows_drive_letter(in.from(p)) &&
                is_normalized_windows_drive_letter(first_segment(base->path))) {
              url.path.push_back('/');
              url.path.append(first_segment(base->path));
            }
          }
          state = State::Path;
          --p;
        }
        break;

      case State::FileHost:
        if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
          --p;
          if (is_windows_drive_letter(buffer)) {
            // The drive letter stays in the buffer and becomes the first segment.
            state = State::Path;
          } else if (buffer.empty()) {
            url.host_kind = HostKind::Empty;
            url.host.clear();
            state = State::PathStart;
          } else {
            TEV_ASSIGN_OR_RETURN(ParsedHost host, parse_host(buffer, false));
            if (host.serialized == "localhost") {
              host.kind = HostKind::Empty;
              host.serialized.clear();
            }
            url.host_kind = host.kind;
            url.host = std::move(host.serialized);
            buffer.clear();
            state = State::PathStart;
          }
        } else {
          buffer.push_back(static_cast<char>(c));
        }
        break;

      case State::PathStart:
        if (special) {
          state = State::Path;
          if (c != '/' && c != '\\') --p;
        } else if (!begin_query_or_fragment(url, c, state) && c != kEof) {
          state = State::Path;
          if (c != '/') --p;
        }
        break;

      case State::Path: {
        const bool slash = c == '/' || (special && c == '\\');
        if (c == kEof || slash || c == '?' || c == '#') {
          // Dot segments are resolved as they end, not stored: "/a/b/../c" gives "/a/c". When one
          // ends the path, a slash is added in its place, so "/a/b/.." and "/a/." both give "/a/".
          if (is_double_dot(buffer)) {
            shorten_path(url);
            if (!slash) url.path.push_back('/');
          } else if (is_single_dot(buffer)) {
            if (!slash) url.path.push_back('/');
          } else {
            // Only the first segment of a file path can be a drive. "C|" is stored as "C:", the
            // form shorten_path looks for.
            if (url.scheme == "file" && url.path.empty() && is_windows_drive_letter(buffer)) {
              buffer[1] = ':';
            }
            url.path.push_back('/');
            url.path.append(buffer);
          }
          buffer.clear();
          // Changes nothing after a slash or at the end of input: Path then goes on to the next
          // segment, or the loop ends.
          begin_query_or_fragment(url, c, state);
        } else {
          append_encoded(buffer, static_cast<unsigned char>(c), kPathSet);
          // The bytes that follow and need no encoding go in at once.
          const std::ptrdiff_t e = in.run_end(p + 1, [special](unsigned char b) {
            return b != '/' && b != '?' && b != '#' && !(special && b == '\\') && !kPathSet.contains(b);
          });
          buffer.append(in.slice(p + 1, e));
          p = e - 1;
        }
        break;
      }

      case State::OpaquePath:
        // An opaque path is not split into segments, so ".." stays as written, and only controls
        // and bytes from 0x7F up are encoded.
        if (!begin_query_or_fragment(url, c, state) && c != kEof) {
          append_encoded(url.path, static_cast<unsigned char>(c), kC0ControlSet);
        }
        break;

      case State::Query:
        if (c == '#') {
          url.fragment = std::string();
          state = State::Fragment;
        } else if (c != kEof) {
          // An apostrophe becomes "%27" in the query of a special URL and stays as it is in
          // others.
          const EncodeSet& set = special ? kSpecialQuerySet : kQuerySet;
          append_encoded(*url.query, static_cast<unsigned char>(c), set);
          const std::ptrdiff_t e =
              in.run_end(p + 1, [&set](unsigned char b) { return b != '#' && !set.contains(b); });
          url.query->append(in.slice(p + 1, e));
          p = e - 1;
        }
        break;

      case State::Fragment:
        if (c != kEof) {
          append_encoded(*url.fragment, static_cast<unsigned char>(c), kFragmentSet);
          const std::ptrdiff_t e = in.run_end(p + 1, [](unsigned char b) { return !kFragmentSet.contains(b); });
          url.fragment->append(in.slice(p + 1, e));
          p = e - 1;
        }
        break;
    }
    if (p >= in.size()) break;
  }
  return url;
}

// Gives an upper bound: with a host it counts "//", the ":" and "@" of credentials and six bytes
// for a port such as ":65535", whether or not they are present.
std::size_t serialized_length(const Record& r) {
  std::size_t n = r.scheme.size() + 1 + r.path.size();
  if (r.host_kind != HostKind::None) {
    n += 2 + r.username.size() + r.password.size() + 2 + r.host.size() + 6;
  } else if (!r.opaque_path && r.path.size() > 1 && r.path[0] == '/' && r.path[1] == '/') {
    n += 2;
  }
  if (r.query) n += 1 + r.query->size();
  if (r.fragment) n += 1 + r.fragment->size();
  return n;
}

}  // namespace internal

// Lays a parsed record out as a Url: the serialisation and the positions of
// its components.
class UrlBuilder {
 public:
  // The length is checked before anything is written because spans hold 32-bit offsets; under the
  // limit that Url::parse sets, the casts below lose nothing.
  static tev::Result<Url, ParseError> build(const internal::Record& r, std::size_t max_length) {
    if (internal::serialized_length(r) > max_length) return tev::Err(ParseError::Overflow);
    Url url;
    std::string& out = url.href_;
    out.reserve(internal::serialized_length(r));
    auto append = [&out](std::string_view part) {
      Url::Span span;
      span.begin = static_cast<std::uint32_t>(out.size());
      out.append(part);
      span.end = static_cast<std::uint32_t>(out.size());
      return span;
    };
    url.scheme_ = append(r.scheme);
    out.push_back(':');
    // Components that turn out to be absent keep this empty span, which still lies inside the
    // text.
    url.username_ = url.password_ = url.host_ = Url::Span{static_cast<std::uint32_t>(out.size()),
                                                          static_cast<std::uint32_t>(out.size())};
    url.host_kind_ = r.host_kind;
    if (r.host_kind != HostKind::None) {
      out.append("//");
      if (!r.username.empty() || !r.password.empty()) {
        url.username_ = append(r.username);
        if (!r.password.empty()) {
          out.push_back(':');
          url.password_ = append(r.password);
        }
        out.push_back('@');
      }
      url.host_ = append(r.host);
      url.port_ = r.port;
      if (r.port) {
        out.push_back(':');
        out.append(std::to_string(*r.port));
      }
    } else if (!r.opaque_path && r.path.size() > 1 && r.path[0] == '/' && r.path[1] == '/') {
      // Keeps "//x" from reading back as an authority.
      out.append("/.");
    }
    url.opaque_path_ = r.opaque_path;
    // The "/." prefix stays outside the span: for "foo:/.//x" the path is "//x", though the full
    // text keeps the prefix.
    url.path_ = append(r.path);
    // The flag tells an empty query from a missing one, since both have an empty span. The "?"
    // itself lies outside the span.
    url.has_query_ = r.query.has_value();
    url.query_ = Url::Span{static_cast<std::uint32_t>(out.size()), static_cast<std::uint32_t>(out.size())};
    if (r.query) {
      out.push_back('?');
      url.query_ = append(*r.query);
    }
    url.has_fragment_ = r.fragment.has_value();
    url.fragment_ = Url::Span{static_cast<std::uint32_t>(out.size()), static_cast<std::uint32_t>(out.size())};
    if (r.fragment) {
      out.push_back('#');
      url.fragment_ = append(*r.fragment);
    }
    return url;
  }
};

namespace internal {

tev::Result<Url, ParseError> parse_with_limit(std::string_view input, const Url* base,
                                              std::size_t max_length) {
  // The input is checked before any work; build checks the result again, because encoding can turn
  // one byte into three.
  if (input.size() > max_length) return tev::Err(ParseError::Overflow);
  TEV_ASSIGN_OR_RETURN(Record record, basic_parse(input, base));
  return UrlBuilder::build(record, max_length);
}

}  // namespace internal

tev::Result<Url, ParseError> Url::parse(std::string_view input, const Url* base) {
  return internal::parse_with_limit(input, base, std::numeric_limits<std::uint32_t>::max());
}

std::string Url::serialize(bool exclude_fragment) const {
  // The span starts after the "#", so its begin less 1 is the length of the text before the "#".
  if (exclude_fragment && has_fragment_) return href_.substr(0, fragment_.begin - 1);
  return href_;
}

bool Url::is_special() const { return is_special_scheme(scheme()); }

std::optional<std::string_view> Url::host() const {
  if (host_kind_ == HostKind::None) return std::nullopt;
  return view(host_);
}

std::optional<std::uint16_t> Url::port_or_known_default() const {
  if (port_) return port_;
  return default_port(scheme());
}

// The segments are views and last only as long as the Url's text. "/a/b" gives "a" and "b", "/a/"
// gives "a" and an empty segment, "/" gives one empty segment, and an empty or opaque path gives
// none.
std::vector<std::string_view> Url::path_segments() const {
  std::vector<std::string_view> segments;
  if (opaque_path_) return segments;
  std::string_view p = path();
  while (!p.empty()) {
    p.remove_prefix(1);
    std::size_t slash = p.find('/');
    segments.push_back(p.substr(0, slash));
    if (slash == std::string_view::npos) break;
    p.remove_prefix(slash);
  }
  return segments;
}

std::optional<std::string_view> Url::query() const {
  if (!has_query_) return std::nullopt;
  return view(query_);
}

std::optional<std::string_view> Url::fragment() const {
  if (!has_fragment_) return std::nullopt;
  return view(fragment_);
}

std::vector<QueryPair> Url::query_pairs() const { return form_urlencoded_parse(query().value_or("")); }

Origin Url::origin() const {
  const std::string_view s = scheme();
  if (s == "blob") {
    // The origin of the URL in the path, when that is an http(s) URL.
    auto inner = Url::parse(path());
    if (inner && (inner->scheme() == "http" || inner->scheme() == "https")) return inner->origin();
    return Origin{};
  }
  if (s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp") {
    return Origin{false, std::string(s), std::string(hostname()), port_};
  }
  return Origin{};
}

std::string Origin::ascii_serialization() const {
  if (opaque) return "null";
  std::string out = scheme + "://" + host;
  if (port) out += ":" + std::to_string(*port);
  return out;
}

std::string Url::protocol() const { return std::string(scheme()) + ":"; }

// Adds only a port that differs from the scheme's default, as parsing has removed the others.
std::string Url::host_with_port() const {
  std::string out(hostname());
  if (port_) out += ":" + std::to_string(*port_);
  return out;
}

std::string Url::port_text() const { return port_ ? std::to_string(*port_) : std::string(); }

std::string Url::search() const {
  auto q = query();
  return (q && !q->empty()) ? "?" + std::string(*q) : std::string();
}

std::string Url::hash() const {
  auto f = fragment();
  return (f && !f->empty()) ? "#" + std::string(*f) : std::string();
}

}  // namespace tev_url
