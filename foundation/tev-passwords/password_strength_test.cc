/*
 * Pins the level boundaries, score rounding and colours, then the guess curve and the estimator
 * behind it. Most of the table values sit on or just past a threshold, so moving a bound or
 * changing a comparison from <= to < shows up as a failure.
 */
#include "foundation/tev-passwords/password_strength.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace tev_password_strength {
namespace {

TEST(PasswordStrengthTest, LevelsAndScoresOfEntropy) {
  struct Case {
    float bits;
    std::uint32_t score;
    std::uint8_t level;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Upper bounds are inclusive: 20 bits is level 1 and 20.01 is level 2, though both truncate to
  // score 26 (26.67 and 26.68). FLT_EPSILON is the smallest entropy with level 1, still at score
  // 0. The odd inputs check that NaN and minus infinity give zero and plus infinity is capped at
  // 100.
  const Case cases[] = {
      {0.0f, 0, 0},       {1e-8f, 0, 0},      {FLT_EPSILON, 0, 1}, {20.0f, 26, 1},  {20.01f, 26, 2},
      {33.0f, 44, 2},     {33.01f, 44, 3},    {40.0f, 53, 3},      {40.01f, 53, 4}, {44.68f, 59, 4},
      {45.0f, 60, 4},     {45.01f, 60, 5},    {55.0f, 73, 5},      {55.01f, 73, 6}, {64.0f, 85, 6},
      {64.01f, 85, 7},    {75.0f, 100, 7},    {500.0f, 100, 7},    {-3.0f, 0, 0},   {nan, 0, 0},
      {-inf, 0, 0},       {inf, 100, 7},
  };
  for (const Case& c : cases) {
    const PasswordStrength s = PasswordStrength::from_input(PasswordStrengthInput::from_entropy(c.bits));
    EXPECT_EQ(s.score, c.score) << c.bits;
    EXPECT_EQ(s.level, c.level) << c.bits;
  }
}

TEST(PasswordStrengthTest, LevelsOfScores) {
  // Each pair of neighbours, such as 26 and 27, straddles a step. Scores above 100 are passed
  // through unchanged and stay at level 7.
  const std::pair<std::uint32_t, std::uint8_t> cases[] = {
      {0, 0}, {1, 1}, {26, 1}, {27, 2}, {44, 2}, {45, 3}, {53, 3}, {54, 4}, {60, 4},
      {61, 5}, {73, 5}, {74, 6}, {85, 6}, {86, 7}, {100, 7}, {4000000000u, 7},
  };
  for (const auto& [score, level] : cases) {
    const PasswordStrength s = PasswordStrength::from_input(PasswordStrengthInput::from_score(score));
    EXPECT_EQ(s.score, score);
    EXPECT_EQ(s.level, level) << score;
  }
}

TEST(PasswordStrengthTest, Colours) {
  const std::string_view colours[] = {"", "#F4512A", "#FFAA00", "#FCDB03", "#BAE84C", "#81E022", "#2BCB0B", "#1BA300"};
  for (std::uint8_t level = 0; level < 8; ++level) EXPECT_EQ((PasswordStrength{0, level}.color()), colours[level]);
  EXPECT_EQ(level_color(8), "");
  EXPECT_EQ(PasswordStrength::from_input(PasswordStrengthInput::from_score(0)).color(), "");
}

}  // namespace
}  // namespace tev_password_strength

namespace tev_strength_estimate {
namespace {

TEST(StrengthEstimateTest, ScoreCurve) {
  // The seven curve points themselves, one value between points (2.0) and one past the end. A
  // value exactly on an inner point is computed from the segment that starts there.
  const std::pair<float, float> cases[] = {
      {0.0f, 1.0f},   {2.0f, 4.5f},  {4.0f, 8.0f},      {8.5f, 45.0f},     {13.0f, 57.0f},
      {16.5f, 73.0f}, {19.2f, 85.0f}, {19.2658f, 100.0f}, {30.0f, 100.0f},
  };
  for (const auto& [x, score] : cases) EXPECT_NEAR(score_from_guesses(x).value(), score, 1e-4f) << x;
  // Just below the last point the curve is still rising towards 100.
  EXPECT_GT(score_from_guesses(19.23f).value(), 85.0f);
  // 19.23 lies on the short steep last segment and comes to about 91.8.
  EXPECT_LT(score_from_guesses(19.23f).value(), 100.0f);
  EXPECT_EQ(score_from_guesses(-0.5f).error(), tev_passwords::Error::Entropy);
  EXPECT_EQ(score_from_guesses(std::numeric_limits<float>::quiet_NaN()).error(), tev_passwords::Error::Entropy);
}

TEST(StrengthEstimateTest, ExistingPasswords) {
  // The estimator's own figure, through the curve.
  const float weak = strength_for_password("password").value();
  // Has to reach the curve's last point, about 64 bits, for the exact 100 expected below.
  const float strong = strength_for_password("x7#Qm-9vTz!pL2@wRk8$eN4&").value();
  EXPECT_GE(weak, 1.0f);
  // 27 is the lowest score of level 2, so this keeps the weak password in level 1.
  EXPECT_LT(weak, 27.0f);
  EXPECT_EQ(strong, 100.0f);
  // No guesses needed gives logarithm 0, the curve's first point.
  EXPECT_EQ(strength_for_password("").value(), 1.0f);
  EXPECT_LT(log10_guesses("password"), log10_guesses("correct horse battery staple"));
}

}  // namespace
}  // namespace tev_strength_estimate
