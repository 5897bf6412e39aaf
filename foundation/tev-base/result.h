// tev::Result<T, E>: a value or an error, shaped like std::expected.
//
// Failures are values in this library. A function that can fail returns
// Result<T, E>; callers test it with has_value() (or contextual bool) and take
// value() or error(). Err(e) builds the failure side and converts to any
// Result whose error type can be made from e.
#ifndef TEV_FOUNDATION_TEV_BASE_RESULT_H_
#define TEV_FOUNDATION_TEV_BASE_RESULT_H_

#include <cassert>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace tev {

// Marks a value as an error, so that a Result can tell its two sides apart even when T and E are
// the same type.
template <class E>
class Err {
 public:
  constexpr explicit Err(E error) : error_(std::move(error)) {}
  constexpr E& error() & { return error_; }
  constexpr const E& error() const& { return error_; }
  constexpr E&& error() && { return std::move(error_); }

 private:
  E error_;
};
// Lets Err(std::string("x")) deduce Err<std::string> without naming the type.
template <class E>
Err(E) -> Err<E>;

// Holds exactly one side: index 0 of the variant is the value, index 1 the error. All access goes
// by index and not by type, because with T equal to E a lookup by type would be ambiguous.
template <class T, class E>
class [[nodiscard]] Result {
 public:
  using value_type = T;
  using error_type = E;

  // Implicit, so a function can return a plain T. The constraints keep this template from taking a
  // Result, which belongs to the copy and move constructors, or the in_place tag, which belongs to
  // the constructor below.
  template <class U = T,
            std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                 !std::is_same_v<std::remove_cvref_t<U>, Result> &&
                                 !std::is_same_v<std::remove_cvref_t<U>, std::in_place_t>,
                             int> = 0>
  constexpr Result(U&& value) : storage_(std::in_place_index<0>, std::forward<U>(value)) {}
  // G may differ from E as long as E can be made from it: Err("x") holds a const char* and still
  // converts to a Result whose error is a std::string.
  template <class G, std::enable_if_t<std::is_constructible_v<E, G&&>, int> = 0>
  constexpr Result(Err<G> err) : storage_(std::in_place_index<1>, std::move(err).error()) {}
  // Builds T in place from the arguments and names the value side outright, with no conversion to
  // choose.
  template <class... Args>
  constexpr explicit Result(std::in_place_t, Args&&... args)
      : storage_(std::in_place_index<0>, std::forward<Args>(args)...) {}

  constexpr bool has_value() const { return storage_.index() == 0; }
  constexpr explicit operator bool() const { return has_value(); }

  constexpr T& value() & { assert(has_value()); return std::get<0>(storage_); }
  constexpr const T& value() const& { assert(has_value()); return std::get<0>(storage_); }
  // Gives a reference into this Result, not a new T, so it must not outlive the Result. After a
  // move out of it has_value() stays true and the value is a moved-from T.
  constexpr T&& value() && { assert(has_value()); return std::get<0>(std::move(storage_)); }
  constexpr E& error() & { assert(!has_value()); return std::get<1>(storage_); }
  constexpr const E& error() const& { assert(!has_value()); return std::get<1>(storage_); }
  constexpr E&& error() && { assert(!has_value()); return std::get<1>(std::move(storage_)); }

  constexpr T& operator*() & { return value(); }
  constexpr const T& operator*() const& { return value(); }
  constexpr T&& operator*() && { return std::move(*this).value(); }
  constexpr T* operator->() { return &value(); }
  constexpr const T* operator->() const { return &value(); }

  // Copies the value, so T must be copyable here; the fallback argument is evaluated by the caller
  // even when it isn't used.
  template <class U>
  constexpr T value_or(U&& fallback) const& {
    return has_value() ? value() : static_cast<T>(std::forward<U>(fallback));
  }

  // f(T) -> Result<U, E>
  template <class F>
  constexpr auto and_then(F&& f) && {
    using R = std::invoke_result_t<F, T&&>;
    if (has_value()) return std::forward<F>(f)(std::move(*this).value());
    // f is not called on failure; the error moves into the Result type that f returns, whose error
    // type must be constructible from E.
    return R(Err(std::move(*this).error()));
  }
  // Leaves this Result intact: f sees a const reference, and an error is copied instead of moved.
  template <class F>
  constexpr auto and_then(F&& f) const& {
    using R = std::invoke_result_t<F, const T&>;
    if (has_value()) return std::forward<F>(f)(value());
    return R(Err(error()));
  }
  // f(T) -> U, giving Result<U, E>
  template <class F>
  constexpr auto transform(F&& f) && {
    using U = std::invoke_result_t<F, T&&>;
    // A void result can't be passed to a constructor, so f runs as a statement of its own and
    // success is a default-built Result<void, E>.
    if constexpr (std::is_void_v<U>) {
      if (has_value()) { std::forward<F>(f)(std::move(*this).value()); return Result<void, E>(); }
      return Result<void, E>(Err(std::move(*this).error()));
    } else {
      if (has_value()) return Result<U, E>(std::forward<F>(f)(std::move(*this).value()));
      return Result<U, E>(Err(std::move(*this).error()));
    }
  }
  // f(E) -> G, giving Result<T, G>
  template <class F>
  constexpr auto transform_error(F&& f) && {
    using G = std::invoke_result_t<F, E&&>;
    if (has_value()) return Result<T, G>(std::in_place, std::move(*this).value());
    return Result<T, G>(Err(std::forward<F>(f)(std::move(*this).error())));
  }

 private:
  std::variant<T, E> storage_;
};

// A variant can't hold void, so this form stores only the error, and an empty optional means
// success.
template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  // Success is the default state, which is what lets a function end with "return {};".
  constexpr Result() = default;
  template <class G, std::enable_if_t<std::is_constructible_v<E, G&&>, int> = 0>
  constexpr Result(Err<G> err) : error_(std::in_place, std::move(err).error()) {}

  constexpr bool has_value() const { return !error_.has_value(); }
  constexpr explicit operator bool() const { return has_value(); }
  constexpr void value() const { assert(has_value()); }
  constexpr E& error() & { assert(!has_value()); return *error_; }
  constexpr const E& error() const& { assert(!has_value()); return *error_; }
  constexpr E&& error() && { assert(!has_value()); return std::move(*error_); }

  template <class F>
  constexpr auto and_then(F&& f) && {
    using R = std::invoke_result_t<F>;
    // There is no value to hand over, so f is called without arguments.
    if (has_value()) return std::forward<F>(f)();
    return R(Err(std::move(*this).error()));
  }
  template <class F>
  constexpr auto transform_error(F&& f) && {
    using G = std::invoke_result_t<F, E&&>;
    if (has_value()) return Result<void, G>();
    return Result<void, G>(Err(std::forward<F>(f)(std::move(*this).error())));
  }

 private:
  std::optional<E> error_;
};

}  // namespace tev

#define TEV_RESULT_CONCAT_INNER(a, b) a##b
#define TEV_RESULT_CONCAT(a, b) TEV_RESULT_CONCAT_INNER(a, b)

// TEV_TRY(expr): returns the error of a failed Result from the enclosing function.
#define TEV_TRY(expr)                                              \
  do {                                                             \
    auto&& tev_try_result_ = (expr);                               \
    if (!tev_try_result_.has_value())                              \
      return ::tev::Err(std::move(tev_try_result_).error());       \
  } while (0)

// TEV_ASSIGN_OR_RETURN(lhs, expr): lhs = value of expr, or return its error.
#define TEV_ASSIGN_OR_RETURN(lhs, expr) \
  TEV_ASSIGN_OR_RETURN_IMPL(TEV_RESULT_CONCAT(tev_result_, __LINE__), lhs, expr, return)
// Coroutine forms of the two macros above.
#define TEV_CO_TRY(expr)                                           \
  do {                                                             \
    auto&& tev_try_result_ = (expr);                               \
    if (!tev_try_result_.has_value())                              \
      co_return ::tev::Err(std::move(tev_try_result_).error());    \
  } while (0)
// A coroutine can't contain a plain return, so the shared body gets co_return as its last
// argument.
#define TEV_CO_ASSIGN_OR_RETURN(lhs, expr) \
  TEV_ASSIGN_OR_RETURN_IMPL(TEV_RESULT_CONCAT(tev_result_, __LINE__), lhs, expr, co_return)
// Expands to several statements without a block, so that a variable declared in lhs stays visible
// afterwards. It therefore can't be the body of an if without braces, and two uses on one line of
// the same scope would clash over the temporary's name.
#define TEV_ASSIGN_OR_RETURN_IMPL(tmp, lhs, expr, ret)      \
  auto tmp = (expr);                                        \
  if (!tmp.has_value()) ret ::tev::Err(std::move(tmp).error()); \
  lhs = std::move(tmp).value()

#endif  // TEV_FOUNDATION_TEV_BASE_RESULT_H_
