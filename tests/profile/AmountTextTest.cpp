/*
 * Checks two number formatters against tables of floats and expected texts. AmountText shortens
 * large amounts to two decimals with a suffix and otherwise gives the plain number, which
 * PlainNumberText produces for any float. The inputs sit at the borders where the form changes or
 * where rounding is a close call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "profile/AmountText.h"

namespace tp::test {
namespace {

TEST(AmountTextTest, BordersSuffixesAndRounding) {
    const struct {
        float amount;
        const char* text;
    } cases[] = {
        {0.0f, "0"},
        {5.0f, "5"},
        {99999.0f, "99999"},
        {99999.5f, "99999.5"},
        {99999.99f, "99999.99"},
        {100000.0f, "1.00L"},
        {250000.0f, "2.50L"},
        {150000.0f, "1.50L"},
        {100499.0f, "1.00L"},
        {100500.0f, "1.01L"},  // an exact half rounds away from zero (binary division says 1.00)
        {100000.5f, "1.00L"},
        {9999499.0f, "99.99L"},
        {9999999.0f, "100.00L"},
        {10000000.0f, "1.00Cr"},
        {10049996.0f, "1.00Cr"},
        {10050000.0f, "1.01Cr"},
        {12345678.0f, "1.23Cr"},
        {25000000.0f, "2.50Cr"},
        {999999936.0f, "100.00Cr"},  // the largest float below 1e9
        {999999999.0f, "1.00Bn"},    // as a float this is 1e9
        {1000000000.0f, "1.00Bn"},
        {1234567890.0f, "1.23Bn"},  // the float 1234567936
        {1005000000.0f, "1.01Bn"},
        {4999999000.0f, "5.00Bn"},
        {std::numeric_limits<float>::max(), "340282346638528859811704183484.52Bn"},
        {-250000.0f, "-250000"},  // below 100,000: the plain number
        {-12345678.0f, "-1.234568E+07"},
    };
    // std::fixed makes a failure print the amount in full; the default six digits would blur
    // neighbouring border cases.
    for (const auto& c : cases) EXPECT_EQ(AmountText(c.amount), c.text) << std::fixed << c.amount;
}

// At most seven significant digits are kept, without trailing zeros. The exponent form starts at
// 1E+07 and is also used for very small values: 0.00001 gives 1E-05, while 0.00012345675 is still
// written out. Negative zero loses its sign.
TEST(AmountTextTest, PlainNumberAsTheRuntimePrintsAFloat) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1079.99f, "1079.99"},
        {1000.0f / 3.0f, "333.3333"},
        {1.0f / 3.0f, "0.3333333"},
        {12345.678f, "12345.68"},
        {0.1f, "0.1"},
        {0.00001f, "1E-05"},
        {0.00012345675f, "0.0001234567"},
        {-0.0f, "0"},
        {1234568.5f, "1234569"},  // seven digits, an exact half away from zero
        {1234566.5f, "1234567"},
        {8388608.0f, "8388608"},
        {10000000.0f, "1E+07"},
        {123456789.0f, "1.234568E+08"},
        {1.401298e-45f, "1.401298E-45"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(PlainNumberText(c.value), c.text) << c.text;
    // Infinity lies above every suffix border and still has to come out as a word, without a
    // suffix.
    EXPECT_EQ(AmountText(std::numeric_limits<float>::infinity()), "Infinity");
    EXPECT_EQ(AmountText(std::numeric_limits<float>::quiet_NaN()), "NaN");
}

}  // namespace
}  // namespace tp::test
