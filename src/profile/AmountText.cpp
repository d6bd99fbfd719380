#include "profile/AmountText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tp {

namespace {

__extension__ typedef unsigned __int128 U128;

std::string ToDecimal(U128 v) {
    if (v == 0) return "0";
    std::string s;
    while (v > 0) {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    }
    return s;
}

// amount / 10^power rounded half away from zero to hundredths, for a positive finite float.
// A float is m * 2^e exactly, so the quotient is worked out in integers.
std::string ExactQuotientF2(float amount, int power) {
    int exp = 0;
    const float fraction = std::frexp(amount, &exp);
    const auto mantissa = static_cast<uint32_t>(std::ldexp(fraction, 24));
    const int e = exp - 24;
    U128 divisor = 1;
    for (int i = 0; i < power - 2; ++i) divisor *= 10;  // hundredths: divide by 10^(power-2)
    U128 numerator = mantissa;
    if (e >= 0) {
        numerator <<= e;
    } else {
        divisor <<= -e;
    }
    U128 hundredths = numerator / divisor;
    const U128 rest = numerator % divisor;
    if (rest * 2 >= divisor) ++hundredths;
    const int cents = static_cast<int>(hundredths % 100);
    return ToDecimal(hundredths / 100) + (cents < 10 ? ".0" : ".") + std::to_string(cents);
}

}  // namespace

std::string PlainNumberText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0f) return "0";  // negative zero prints as "0" too

    // Every float has a finite decimal expansion; 61 significant digits hold all that can
    // matter for rounding to seven (anything past them is zero for a 24-bit mantissa).
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.60e", std::fabs(static_cast<double>(value)));
    std::string digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits.push_back(*p);
    int exponent = (*p == 'e') ? std::atoi(p + 1) : 0;

    std::string kept = digits.substr(0, 7);
    if (digits[7] >= '5') {  // half away from zero
        int i = 6;
        while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
        if (i < 0) {
            kept = "1000000";
            ++exponent;
        } else {
            ++kept[static_cast<size_t>(i)];
        }
    }
    while (kept.size() > 1 && kept.back() == '0') kept.pop_back();

    std::string out = value < 0 ? "-" : "";
    if (exponent >= 7 || exponent < -4) {
        out += kept.substr(0, 1);
        if (kept.size() > 1) out += "." + kept.substr(1);
        const int absExp = std::abs(exponent);
        out += exponent < 0 ? "E-" : "E+";
        out += (absExp < 10 ? "0" : "") + std::to_string(absExp);
    } else if (exponent >= 0) {
        const auto intDigits = static_cast<size_t>(exponent) + 1;
        if (kept.size() <= intDigits) {
            out += kept + std::string(intDigits - kept.size(), '0');
        } else {
            out += kept.substr(0, intDigits) + "." + kept.substr(intDigits);
        }
    } else {
        out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + kept;
    }
    return out;
}

std::string AmountText(float amount) {
    if (!std::isfinite(amount)) return PlainNumberText(amount);
    if (amount >= 1000000000.0f) return ExactQuotientF2(amount, 9) + "Bn";
    if (amount >= 10000000.0f) return ExactQuotientF2(amount, 7) + "Cr";
    if (amount >= 100000.0f) return ExactQuotientF2(amount, 5) + "L";
    return PlainNumberText(amount);
}

std::string DollarAmountText(float amount) {
    return "$ " + AmountText(amount);
}

}  // namespace tp
