// The date text of the game web host: the server's local time, date first
// ("2024-03-09 07:05:03"). The daily bonus reads the year, month and day from its first ten
// characters, so the layout is fixed width.
#pragma once

#include <chrono>
#include <string>

namespace tp::web {

std::string FormatServerDate(std::chrono::system_clock::time_point when);

}  // namespace tp::web
