/*
 * Builds compact JSON text in one buffer from a sequence of calls, or from a whole value tree that
 * is turned into those same calls. A stack with one flag per open container, plus a flag set after
 * a key, decides where commas go. Each begin needs its matching end, and inside an object a key
 * must come before each value. A string that is not valid UTF-8 does not stop the writing: the
 * first such error is held and returned by the finishing call instead of the text.
 */
#include "foundation/tev-json/json_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "foundation/tev-base/utf8.h"
#include "foundation/tev-json/json_string.h"

namespace tev_json {
namespace {

template <class Out>
void append_zeros(Out& out, std::size_t count) {
  static constexpr std::string_view kZeros = "0000000000000000";
  while (count > 0) {
    const std::size_t n = std::min(count, kZeros.size());
    out.append(kZeros.substr(0, n));
    count -= n;
  }
}

template <class Out>
void append_float_to(Out& out, double d) {
  if (!std::isfinite(d)) {
    // JSON has no NaN or infinity, so both become null.
    out.append("null");
    return;
  }
  // The sign bit is tested rather than d < 0, so that negative zero comes out as -0.0.
  if (std::signbit(d)) out.push_back('-');
  d = std::fabs(d);
  if (d == 0) {
    out.append("0.0");
    return;
  }
  // Shortest round-trip digits in scientific form: D[.DDD]e±X.
  char buf[40];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  (void)ec;
  char digits[20];
  int length = 0;
  const char* p = buf;
  for (; p < end && *p != 'e'; ++p) {
    if (*p != '.') digits[length++] = *p;
  }
  int sci_exp = 0;
  {
    const char* e = p + 1;  // after 'e'
    const bool negative = e < end && *e == '-';
    // The sign is stepped over by hand because from_chars does not accept a leading plus.
    if (e < end && (*e == '-' || *e == '+')) ++e;
    std::from_chars(e, end, sci_exp);
    if (negative) sci_exp = -sci_exp;
  }
  // For 1500.0 the digits are "15" and sci_exp is 3, so k is 2 and kk is 4.
  const int k = sci_exp - (length - 1);  // value = digits * 10^k
  const int kk = length + k;             // 10^(kk-1) <= value < 10^kk
  const std::string_view ds(digits, static_cast<std::size_t>(length));
  // Whole numbers below 10^16: 1500.0 gives "15", two zeros and ".0", which keeps it a float when
  // read back.
  if (k >= 0 && kk <= 16) {
    out.append(ds);
    append_zeros(out, static_cast<std::size_t>(k));
    out.append(".0");
  } else if (kk > 0 && kk <= 16) {
    // The point falls inside the digits: 12.5 has digits "125" and kk 2, giving "12" and "5".
    out.append(ds.substr(0, static_cast<std::size_t>(kk)));
    out.push_back('.');
    out.append(ds.substr(static_cast<std::size_t>(kk)));
  } else if (kk > -5 && kk <= 0) {
    // Small fractions down to 0.00001: 0.001 has kk -2, so two zeros go before its digit.
    out.append("0.");
    append_zeros(out, static_cast<std::size_t>(-kk));
    out.append(ds);
  } else {
    // Everything else takes an exponent without plus sign or padding: 1e16 has kk 17 and is
    // written "1e16", and 0.000001 is written "1e-6".
    out.push_back(ds[0]);
    if (length > 1) {
      out.push_back('.');
      out.append(ds.substr(1));
    }
    out.push_back('e');
    char eb[8];
    auto [ee, eec] = std::to_chars(eb, eb + sizeof eb, kk - 1);
    (void)eec;
    out.append(std::string_view(eb, static_cast<std::size_t>(ee - eb)));
  }
}

}  // namespace

void append_float(std::string& out, double d) { append_float_to(out, d); }
void append_float(tev::SecretString& out, double d) { append_float_to(out, d); }

std::string format_float(double d) {
  std::string out;
  append_float(out, d);
  return out;
}

// Runs before each value or key. In {"a":1,"b":2} key "a" clears the object's first flag, 1 only
// uses up the after-key flag, and key "b" writes the comma.
void Writer::separate() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (first_.empty()) return;
  if (first_.back()) {
    first_.back() = false;
  } else {
    out_.push_back(',');
  }
}

void Writer::null() {
  separate();
  out_.append("null");
}
void Writer::boolean(bool b) {
  separate();
  out_.append(b ? "true" : "false");
}
void Writer::unsigned_integer(std::uint64_t u) {
  separate();
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, u);
  (void)ec;
  out_.append(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}
void Writer::signed_integer(std::int64_t i) {
  separate();
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, i);
  (void)ec;
  out_.append(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}
void Writer::floating(double d) {
  separate();
  append_float(out_, d);
}
void Writer::number(const Number& n) {
  switch (n.kind()) {
    case Number::Kind::Unsigned: unsigned_integer(n.u64()); break;
    case Number::Kind::Signed: signed_integer(n.i64()); break;
    case Number::Kind::Float: floating(n.f64()); break;
  }
}
void Writer::string(std::string_view text) {
  separate();
  // Only the first error is kept. The text is still appended, as the finishing call withholds the
  // output anyway.
  if (!error_.has_value() && !tev::is_valid_utf8(text)) {
    error_ = Error::custom("a string to write is not valid UTF-8");
  }
  append_json_string(out_, text);
}
// The text is copied unchecked, so it must already be one complete JSON value.
void Writer::raw(std::string_view json) {
  separate();
  out_.append(json);
}
void Writer::begin_object() {
  separate();
  out_.push_back('{');
  first_.push_back(true);
}
void Writer::key(std::string_view key) {
  // Going through string() gives the key its comma, escaping and UTF-8 check; the flag is set only
  // afterwards, so it serves the value that follows.
  string(key);
  out_.push_back(':');
  after_key_ = true;
}
void Writer::end_object() {
  out_.push_back('}');
  if (!first_.empty()) first_.pop_back();
}
void Writer::begin_array() {
  separate();
  out_.push_back('[');
  first_.push_back(true);
}
void Writer::end_array() {
  out_.push_back(']');
  if (!first_.empty()) first_.pop_back();
}

void Writer::value(const Value& v) {
  // Iterative over the nesting, so a deep hand-built value cannot exhaust the stack.
  struct Frame {
    // Points into the tree being written, which must not change meanwhile.
    const Value* container;
    std::size_t next;
  };
  std::vector<Frame> stack;
  const Value* cur = &v;
  for (;;) {
    if (cur != nullptr) {
      switch (cur->type()) {
        case Value::Type::Null: null(); break;
        case Value::Type::Bool: boolean(cur->as_bool()); break;
        case Value::Type::Number: number(cur->as_number()); break;
        case Value::Type::String: string(cur->as_string()); break;
        case Value::Type::Array:
          begin_array();
          stack.push_back({cur, 0});
          break;
        case Value::Type::Object:
          begin_object();
          stack.push_back({cur, 0});
          break;
      }
      // Null means no value is pending, so the loop resumes the innermost open container.
      cur = nullptr;
    }
    if (stack.empty()) return;
    // Fetched anew each round, because a push may move the frames.
    Frame& f = stack.back();
    if (f.container->is_array()) {
      const auto& a = f.container->as_array();
      if (f.next < a.size()) {
        cur = &a[f.next++];
      } else {
        end_array();
        stack.pop_back();
      }
    } else {
      const auto& o = f.container->as_object();
      if (f.next < o.size()) {
        key(o[f.next].key);
        // The index advances before the child is visited, so the parent resumes at its next
        // member.
        cur = &o[f.next++].value;
      } else {
        end_object();
        stack.pop_back();
      }
    }
  }
}

tev::Result<std::string, Error> Writer::finish() && {
  if (error_.has_value()) return tev::Err(std::move(*error_));
  // Copies the text out into a plain string, whereas finish_secret moves the buffer and keeps it
  // in the secret type.
  return std::string(out_.view());
}

tev::Result<tev::SecretString, Error> Writer::finish_secret() && {
  if (error_.has_value()) return tev::Err(std::move(*error_));
  return std::move(out_);
}

}  // namespace tev_json
