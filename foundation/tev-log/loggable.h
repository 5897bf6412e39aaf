// Loggable: the one way values become text in log records and error texts.
//
// A type is Loggable when an overload `FmtResult log_format(Formatter&, const T&)`
// is found for it (in its own namespace, by argument-dependent lookup, or here
// for the built-in types). Plain values (texts, numbers, characters) render as
// they are; enumerations use the variant form built with the helpers below.
// Values are shown through LogDisplay, which holds a reference and copies nothing.
#ifndef TEV_FOUNDATION_TEV_LOG_LOGGABLE_H_
#define TEV_FOUNDATION_TEV_LOG_LOGGABLE_H_

#include <fmt/format.h>

#include <charconv>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/tev-log/formatter.h"

namespace tev_log {

// Plain forms of the built-in types.
inline FmtResult log_format(Formatter& f, std::string_view text) { return f.write_str(text); }
inline FmtResult log_format(Formatter& f, const std::string& text) { return f.write_str(text); }
inline FmtResult log_format(Formatter& f, const char* text) { return f.write_str(text); }
inline FmtResult log_format(Formatter& f, char c) { return f.write_char(c); }
template <class I>
  requires(std::integral<I> && !std::same_as<I, char> && !std::same_as<I, bool>)
FmtResult log_format(Formatter& f, I value) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;
  return f.write_str(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}
inline FmtResult log_format(Formatter& f, bool value) { return f.write_str(value ? "true" : "false"); }

// Debug forms (`log_debug`) exist for types that show one; texts show quoted.
inline FmtResult log_debug(Formatter& f, std::string_view text) { return write_debug_str(f, text); }

// A type is Loggable when an overload of log_format exists for it: one of the
// built-in forms above, or one found by argument-dependent lookup.
template <class T>
concept Loggable = requires(Formatter& f, const T& v) {
  { log_format(f, v) } -> std::same_as<FmtResult>;
};

// Writes the log form of `value`.
template <Loggable T>
FmtResult format(Formatter& f, const T& value) {
  return log_format(f, value);
}

// The log form as a text.
template <Loggable T>
std::string to_log_string(const T& value, bool alternate = false) {
  std::string out;
  StringFormatter f(out);
  f.set_alternate(alternate);
  (void)format(f, value);
  return out;
}

// Display adapter: its display and debug texts are both the log form.
template <class T>
class LogDisplay {
 public:
  explicit LogDisplay(const T& value) : value_(&value) {}
  const T& get() const { return *value_; }

 private:
  const T* value_;
};
template <Loggable T>
LogDisplay<T> display(const T& value) {
  return LogDisplay<T>(value);
}

template <class T>
struct is_log_display : std::false_type {};
template <class T>
struct is_log_display<LogDisplay<T>> : std::true_type {};

// Variant-form helpers.
//   name                      -> write_unit_variant
//   name(a, b)                -> write_tuple_variant
//   name { x: a, y: b }       -> write_struct_variant with Field{"x", a}...
namespace internal {
// Writes `sep` before every item but the first.
inline bool separate(Formatter& f, bool& first, std::string_view sep) {
  if (first) {
    first = false;
    return true;
  }
  return static_cast<bool>(f.write_str(sep));
}
}  // namespace internal

inline FmtResult write_unit_variant(Formatter& f, std::string_view name) { return f.write_str(name); }

template <Loggable... Ts>
FmtResult write_tuple_variant(Formatter& f, std::string_view name, const Ts&... payloads) {
  if (!f.write_str(name) || !f.write_char('(')) return false;
  bool first = true;
  bool ok = ((internal::separate(f, first, ", ") && format(f, payloads)) && ...);
  return ok && f.write_char(')');
}

template <class T>
struct Field {
  std::string_view name;
  const T& value;
};
template <class T>
Field(std::string_view, const T&) -> Field<T>;

template <class... Ts>
FmtResult write_struct_variant(Formatter& f, std::string_view name, const Field<Ts>&... fields) {
  if (!f.write_str(name) || !f.write_str(" {")) return false;
  bool first = true;
  auto field = [&](std::string_view field_name, const auto& value) {
    return internal::separate(f, first, ",") && f.write_char(' ') && f.write_str(field_name) &&
           f.write_str(": ") && format(f, value);
  };
  bool ok = (field(fields.name, fields.value) && ...);
  return ok && f.write_str(" }");
}

}  // namespace tev_log

// LogDisplay prints through fmt: "{}" and "{:?}" give the log form, "{:#}" the alternate form.
template <class T>
struct fmt::formatter<tev_log::LogDisplay<T>> {
  bool alternate = false;
  constexpr auto parse(fmt::format_parse_context& ctx) {
    auto it = ctx.begin();
    while (it != ctx.end() && *it != '}') {
      if (*it == '#') alternate = true;
      ++it;
    }
    return it;
  }
  template <class Ctx>
  auto format(const tev_log::LogDisplay<T>& d, Ctx& ctx) const {
    std::string text = tev_log::to_log_string(d.get(), alternate);
    return fmt::format_to(ctx.out(), "{}", text);
  }
};

#endif  // TEV_FOUNDATION_TEV_LOG_LOGGABLE_H_
