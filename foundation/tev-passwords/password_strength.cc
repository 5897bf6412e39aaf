/*
 * Maps entropy, scores and guess counts onto strength scores, levels and colours. from_input takes
 * an entropy or a ready score and picks the matching level table, and color() looks the level up.
 * For an existing password, log10_guesses feeds the estimator's result to score_from_guesses,
 * which interpolates along kCurve.
 */
#include "foundation/tev-passwords/password_strength.h"

#include <zxcvbn.h>

#include <array>
#include <cfloat>
#include <cmath>

#include "foundation/tev-base/secret.h"

namespace tev_password_strength {

namespace {

constexpr std::array<std::string_view, 8> kColors = {
    "", "#F4512A", "#FFAA00", "#FCDB03", "#BAE84C", "#81E022", "#2BCB0B", "#1BA300",
};

std::uint8_t level_of_entropy(float bits) {
  // Negated so that NaN also gives level 0.
  if (!(bits >= FLT_EPSILON)) return 0;
  if (bits <= 20) return 1;
  if (bits <= 33) return 2;
  if (bits <= 40) return 3;
  if (bits <= 45) return 4;
  if (bits <= 55) return 5;
  if (bits <= 64) return 6;
  return 7;
}

// The entropy path does not come through here, as truncation would lose its boundary: 20.01 bits
// is level 2 with score 26, while a given score of 26 is level 1.
std::uint8_t level_of_score(std::uint32_t score) {
  if (score == 0) return 0;
  if (score < 27) return 1;
  if (score < 45) return 2;
  if (score < 54) return 3;
  if (score < 61) return 4;
  if (score < 74) return 5;
  if (score < 86) return 6;
  return 7;
}

std::uint32_t score_of_entropy(float bits) {
  const double score = static_cast<double>(bits) / 75.0 * 100.0;
  if (!(score > 0.0)) return 0;  // negative, and not a number
  // Must precede the cast, since converting an infinite or too large double to an integer is
  // undefined.
  if (score >= 100.0) return 100;
  return static_cast<std::uint32_t>(score);
}

}  // namespace

std::string_view level_color(std::uint8_t level) { return level < kColors.size() ? kColors[level] : ""; }

PasswordStrength PasswordStrength::from_input(const PasswordStrengthInput& input) {
  if (input.kind == PasswordStrengthInput::Kind::Entropy)
    return PasswordStrength{score_of_entropy(input.entropy), level_of_entropy(input.entropy)};
  return PasswordStrength{input.score, level_of_score(input.score)};
}

std::string_view PasswordStrength::color() const { return level_color(level); }

}  // namespace tev_password_strength

namespace tev_strength_estimate {

namespace {

struct Point {
  float x;
  float y;
};

// (log10 guesses, score) through which the score runs linearly.
constexpr std::array<Point, 7> kCurve = {{
    {0.0f, 1.0f}, {4.0f, 8.0f}, {8.5f, 45.0f}, {13.0f, 57.0f}, {16.5f, 73.0f}, {19.2f, 85.0f}, {19.2658f, 100.0f},
}};

struct Line {
  float slope;
  float intercept;
};

Line line_from_points(Point a, Point b) {
  const float slope = (b.y - a.y) / (b.x - a.x);
  return Line{slope, a.y - slope * a.x};
}

}  // namespace

tev::Result<float, tev_passwords::Error> score_from_guesses(float x) {
  // Written as a negation so that NaN fails too.
  if (!(x >= 0.0f)) return tev::Err(tev_passwords::Error::Entropy);
  for (std::size_t i = 1; i < kCurve.size(); ++i) {
    // Finds the first point beyond x, so kCurve must stay sorted by x. For x = 2 the line from (0,
    // 1) to (4, 8) has slope 1.75, giving 2 * 1.75 + 1 = 4.5.
    if (x < kCurve[i].x) {
      const Line line = line_from_points(kCurve[i - 1], kCurve[i]);
      return line.slope * x + line.intercept;
    }
  }
  return 100.0f;
}

float log10_guesses(std::string_view password) {
  // The estimator reads a C string: copy into a wiped buffer.
  tev::SecretString text;
  text.reserve(password.size() + 1);
  // NUL characters are left out, as the first one would end the C string early.
  for (const char c : password)
    if (c != '\0') text.push_back(c);
  text.push_back('\0');
  const double bits = ZxcvbnMatch(text.data(), nullptr, nullptr);
  // The estimator gives log2 of the guesses.
  return static_cast<float>(bits * std::log10(2.0));
}

tev::Result<float, tev_passwords::Error> strength_for_password(std::string_view password) {
  return score_from_guesses(log10_guesses(password));
}

}  // namespace tev_strength_estimate
