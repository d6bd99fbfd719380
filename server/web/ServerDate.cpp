/*
 * Formats a time point as local time, through localtime_r so that worker threads share no buffer.
 */
#include "server/web/ServerDate.h"

#include <cstdio>
#include <ctime>

namespace tp::web {

std::string FormatServerDate(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 print as 2024-03.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

}  // namespace tp::web
