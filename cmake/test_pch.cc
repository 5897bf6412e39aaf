// The source of tev_test_pch, whose precompiled gtest and gmock every test
// binary reuses; it holds no tests.
#include <gtest/gtest.h>
