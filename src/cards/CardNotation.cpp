/*
 * Converts cards between text and their number codes, in both directions. ParseHand splits its
 * text at the commas and gives each piece to ParseCard, which reads the rank through ParseRank.
 * Failure comes back as nullopt, and only ParseHand puts the reason into words. FormatHand builds
 * on FormatCard, which uses the same two strings as the parsers.
 */
#include "cards/CardNotation.h"

#include <cctype>
#include <set>
#include <utility>

namespace tp {

namespace {
// The position is the rank code, '2' at 0 up to 'A' at 12, so the order must not change.
constexpr std::string_view kRanks = "23456789TJQKA";
// The position plus one is the suit code: 'H' at 2 gives 3.
constexpr std::string_view kSuits = "SCHD";
}  // namespace

std::optional<int> ParseRank(std::string_view text) {
    // ParseCard passes a single character, so "10" works only for a rank alone; in a card the Ten
    // is "T".
    if (text == "10") return 8;
    if (text.size() != 1) return std::nullopt;
    // toupper is undefined for a negative char, hence the cast to unsigned char first.
    const auto pos =
        kRanks.find(static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))));
    if (pos == std::string_view::npos) return std::nullopt;
    return static_cast<int>(pos);
}

std::optional<Card> ParseCard(std::string_view text) {
    if (text.size() != 2) return std::nullopt;
    const auto rank = ParseRank(text.substr(0, 1));
    const auto suit =
        kSuits.find(static_cast<char>(std::toupper(static_cast<unsigned char>(text[1]))));
    if (!rank || suit == std::string_view::npos) return std::nullopt;
    return Card{*rank, static_cast<int>(suit) + 1};
}

std::optional<Hand> ParseHand(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Hand> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    Hand hand{};
    std::set<std::pair<int, int>> seen;
    size_t start = 0;
    int count = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string_view part =
            text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        // Tested before the piece is stored: a fourth card would overwrite a suit and then write
        // past the six integers.
        if (count == 3) return fail("a hand has exactly three cards");
        const auto card = ParseCard(part);
        if (!card) return fail("unknown card '" + std::string(part) + "'");
        if (!seen.insert({card->rank, card->suit}).second)
            return fail("card '" + std::string(part) + "' appears twice");
        hand[static_cast<size_t>(count)] = card->rank;
        hand[static_cast<size_t>(count) + 3] = card->suit;
        ++count;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // Catches one or two cards, such as "AS,KH", which ends the loop at count 2.
    if (count != 3) return fail("a hand has exactly three cards");
    return hand;
}

std::string FormatCard(int rank, int suit) {
    std::string s;
    s += (rank >= 0 && rank < kRankCount) ? kRanks[static_cast<size_t>(rank)] : '?';
    s += (suit >= 1 && suit <= 3) ? kSuits[static_cast<size_t>(suit - 1)] : 'D';
    return s;
}

std::string FormatHand(const Hand& hand) {
    return FormatCard(hand[0], hand[3]) + "," + FormatCard(hand[1], hand[4]) + "," +
           FormatCard(hand[2], hand[5]);
}

std::string HukamLabel(int rank) {
    switch (rank) {
        case 9:
            return "J";
        case 10:
            return "Q";
        case 11:
            return "K";
        case 12:
            return "A";
        default:
            return std::to_string(rank + 2);
    }
}

}  // namespace tp
