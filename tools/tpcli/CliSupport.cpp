/*
 * Turns argument text into modes, hands, ranks and numbers, and formats chip figures for printing.
 * The numeric parsers work alike: they clear errno, convert, then require that the conversion used
 * up the whole text and stayed in range. Refusals are thrown as CLI::ValidationError with the
 * caller's argument name, so a callback can use the answer without checking it again.
 */
#include "CliSupport.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cards/CardNotation.h"

namespace tp::cli {

int ParseMode(const std::string& name, const std::string& text) {
    // Matching is exact and case-sensitive, so "Regular" is refused.
    if (text == "regular") return 1;
    if (text == "joker") return 2;
    if (text == "muflis") return 4;
    if (text == "hukam") return 5;
    throw CLI::ValidationError(name,
                               "unknown mode '" + text + "' (regular, joker, muflis or hukam)");
}

Hand ParseHandArg(const std::string& name, const std::string& text) {
    std::string error;
    const auto hand = ParseHand(text, &error);
    if (!hand) throw CLI::ValidationError(name, error + " in '" + text + "'");
    return *hand;
}

int ParseRankArg(const std::string& name, const std::string& text) {
    const auto rank = ParseRank(text);
    if (!rank)
        throw CLI::ValidationError(name, "unknown rank '" + text + "' (2-9, T or 10, J, Q, K, A)");
    return *rank;
}

double ParseNumberArg(const std::string& name, const std::string& text, bool nonNegative) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    const double v = std::strtod(begin, &end);
    // Comparing end with the full length refuses trailing text such as "12abc". strtod also
    // accepts "inf" and "nan", which isfinite turns away.
    if (text.empty() || end != begin + text.size() || errno == ERANGE || !std::isfinite(v))
        throw CLI::ValidationError(name, "'" + text + "' is not a number");
    // The level commands narrow the result to float, and a larger value would not fit.
    if (std::fabs(v) > FLT_MAX)
        throw CLI::ValidationError(name, "'" + text + "' is beyond any chip figure");
    if (nonNegative && v < 0)
        throw CLI::ValidationError(name, "must not be negative, got '" + text + "'");
    return v;
}

int64_t ParseCountArg(const std::string& name, const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE || v < 0)
        throw CLI::ValidationError(name, "'" + text + "' is not a whole number of 0 or more");
    return v;
}

uint64_t ParseSeedArg(const std::string& name, const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (text.empty() || text[0] == '-' || end != text.c_str() + text.size() || errno == ERANGE)
        throw CLI::ValidationError(name,
                                   "'" + text + "' is not a seed (a whole number of 0 or more)");
    return v;
}

std::string NumberText(double value) {
    char buf[64];
    // Two fixed decimals guarantee a point, so stripping zeros cannot eat into the whole part:
    // "200.00" becomes "200." and then "200", while "0.50" becomes "0.5".
    std::snprintf(buf, sizeof buf, "%.2f", value);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative such as -0.001 rounds to "-0.00" and is stripped to "-0".
    return s == "-0" ? "0" : s;
}

void AddModeOption(CLI::App& cmd, std::string& mode, const std::string& extraHelp) {
    cmd.add_option("--mode", mode, "regular (default), joker, muflis or hukam" + extraHelp);
}

}  // namespace tp::cli
