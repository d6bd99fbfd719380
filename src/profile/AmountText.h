// The amount display every chip figure on screen uses:
//   at least 1,000,000,000   -> amount / 1e9, two decimals, "Bn"
//   from 10,000,000          -> amount / 1e7, two decimals, "Cr"
//   from 100,000             -> amount / 1e5, two decimals, "L"
//   below                    -> the plain number
// The quotient is exact (the float's own value divided in decimal) and rounded half away
// from zero ("F2" of a decimal), so 100,500 shows "1.01L" where a binary division would
// give "1.00L". The plain number is the float as the game's C# runtime prints it: seven
// significant digits, trailing zeros dropped, exponent form from 1E+07 up and below 1E-04.
#pragma once

#include <string>

namespace tp {

std::string AmountText(float amount);

// "$ " and the amount display: the form the menu's balance, the offline seat's chips, the
// won/lost lines and the table information show.
std::string DollarAmountText(float amount);

// The plain number alone (the "G" format of a float).
std::string PlainNumberText(float value);

}  // namespace tp
