#include "cards/ModeBaseCards.h"

#include <algorithm>

#include "platform/engine/Random.h"
#include "profile/omni.h"

namespace tp {

using engine::Random;

namespace {

constexpr int kJokerMode = 2;

bool MakesSequence(int a, int b, int c) {
    std::array<int, 3> r{a, b, c};
    std::sort(r.begin(), r.end());
    return r[1] == r[0] + 1 && r[2] == r[1] + 1;
}

}  // namespace

Hand ModeBaseCards::CardArr() {
    return omni::Game_Mode == kJokerMode ? JokerMode() : SimpleMode();
}

Hand ModeBaseCards::CardArr(RoundDeck& deck) {
    return DrawFromDeck(deck, [this] { return CardArr(); });
}

Hand ModeBaseCards::SimpleMode() {
    Hand h{};
    for (int i = 0; i < 3; ++i) h[static_cast<size_t>(i)] = Random::Range(0, 13);
    for (int i = 3; i < 6; ++i) h[static_cast<size_t>(i)] = Random::Range(1, 5);
    auto& [r1, r2, r3, s1, s2, s3] = h;
    if (r1 == r2 && r2 == r3) {
        RandomColorAssign(h);
    } else if (r1 == r2 && s1 == s2) {
        // The odd card's suit, unless it is the pair's suit too: then any other suit.
        s1 = s3 != s2 ? s3 : FreeSuit(s1, {s2});
    } else if (r1 == r3 && s1 == s3) {
        s1 = s2 != s3 ? s2 : FreeSuit(s1, {s3});
    } else if (r2 == r3 && s2 == s3) {
        s2 = s1 != s3 ? s1 : FreeSuit(s2, {s3});
    }
    return h;
}

void ModeBaseCards::RandomColorAssign(Hand& hand) {
    static constexpr int kPatterns[5][3] = {{4, 2, 3}, {1, 4, 3}, {3, 2, 1}, {4, 1, 2}, {4, 1, 2}};
    const int drawn = Random::Range(1, 6);
    const auto& p = kPatterns[std::clamp(drawn, 1, 5) - 1];
    hand[3] = p[0];
    hand[4] = p[1];
    hand[5] = p[2];
}

int ModeBaseCards::HukamDecideCard() {
    return Random::Range(0, 13);
}

Hand ModeBaseCards::JokerMode() {
    Hand h{};
    auto& [r1, r2, r3, s1, s2, s3] = h;
    r1 = Random::Range(0, 13);
    r2 = Random::Range(0, 13);
    s1 = Random::Range(1, 5);
    s2 = Random::Range(1, 5);
    if (r1 == r2) {
        r3 = r1;
        RandomColorAssign(h);
        return h;
    }
    const int completion = ChangeDecideCard_1(r1, r2);
    if (completion != kNoCompletion) {
        r3 = completion;
        if (s1 == s2) {
            s3 = s1;
        } else {
            RandomColorAssign(h);
        }
        return h;
    }
    if (s1 == s2) {
        // Two suited cards too far apart for a sequence: the best the joker can make is the
        // colour under the highest card the hand does not hold. It keeps the two cards as
        // drawn; ranks at least three apart make no sequence with an Ace or a King.
        s3 = s1;
        r3 = std::max(r1, r2) == kAce ? kAce - 1 : kAce;
        return h;
    }
    r3 = std::max(r1, r2);
    RandomColorAssign(h);
    return h;
}

void ModeBaseCards::ApplyHukam(Hand& h, int hukamRank) {
    const int H = hukamRank;
    auto& [r1, r2, r3, s1, s2, s3] = h;
    // Captures the hand, not its bindings: clang 14 cannot capture structured bindings.
    auto setSuits234 = [&h] {
        h[3] = 2;
        h[4] = 3;
        h[5] = 4;
    };
    if (r1 == H && r2 == H && r3 == H) {
        r1 = r2 = r3 = kAce;
        setSuits234();
        return;
    }
    if (r1 == H && r2 == H) {
        r1 = r2 = r3;
        setSuits234();
        return;
    }
    if (r1 == H && r3 == H) {
        r1 = r3 = r2;
        setSuits234();
        return;
    }
    if (r2 == H && r3 == H) {
        r2 = r3 = r1;
        setSuits234();
        return;
    }
    int wild = -1, a = -1, b = -1;
    if (r1 == H) {
        wild = 0, a = 1, b = 2;
    } else if (r2 == H) {
        wild = 1, a = 0, b = 2;
    } else if (r3 == H) {
        wild = 2, a = 0, b = 1;
    } else {
        return;
    }
    int& rw = h[static_cast<size_t>(wild)];
    int& sw = h[static_cast<size_t>(wild) + 3];
    const int l = h[static_cast<size_t>(a)], m = h[static_cast<size_t>(b)];
    const int sl = h[static_cast<size_t>(a) + 3], sm = h[static_cast<size_t>(b) + 3];

    const int completion = ChangeDecideCard_1(l, m);
    if (completion != kNoCompletion) {
        rw = completion;
        // A trail keeps the wild card's suit unless another card of the trail holds it.
        if (l == m && (sw == sl || sw == sm)) sw = FreeSuit(sw, {sl, sm});
        return;
    }
    const int colour = ChangeDecideCard_2(sl, sm);
    if (colour != kNoColour) {
        sw = colour;
        rw = ColorEqualCard(l, m);
        // The colour rank may be one the hand already holds in that suit; take the next rank
        // up that is new and makes no sequence, so the hand stays a colour.
        for (int step = 0; step < kRankCount && (rw == l || rw == m || MakesSequence(rw, l, m));
             ++step)
            rw = (rw + 1) % kRankCount;
        return;
    }
    rw = ChangeDecideCard_3(l, m);
    const int partnerSuit = rw == l ? sl : sm;
    if (sw == partnerSuit) sw = FreeSuit(sw, {partnerSuit});
}

std::vector<int>& ModeBaseCards::ChkHukamCard(std::vector<int>& cardGet) {
    if (cardGet.size() < 8) return cardGet;
    Hand h{};
    std::copy_n(cardGet.begin(), 6, h.begin());
    ApplyHukam(h, cardGet[7]);
    std::copy_n(h.begin(), 6, cardGet.begin());
    return cardGet;
}

void ModeBaseCards::GetHukamRandomColor(std::vector<int>& hukamColor) {
    if (hukamColor.size() < 6) return;
    hukamColor[3] = 2;
    hukamColor[4] = 3;
    hukamColor[5] = 4;
}

int ModeBaseCards::ChangeDecideCard_1(int card1, int card2) {
    if (card1 == card2) return card1;
    if (card1 + 1 == card2) return card2 == kAce ? card1 - 1 : card2 + 1;
    if (card1 == card2 + 1) return card1 == kAce ? card2 - 1 : card1 + 1;
    if (card1 + 2 == card2) return card1 + 1;
    if (card1 == card2 + 2) return card2 + 1;
    return kNoCompletion;
}

int ModeBaseCards::ChangeDecideCard_2(int color1, int color2) {
    return color1 == color2 ? color1 : kNoColour;
}

int ModeBaseCards::ColorEqualCard(int Card1, int Card2) {
    if (Card2 + 4 > 12) return 3;
    if (Card1 == Card2 + 3 || Card1 == Card2 + 4 || Card1 == Card2 + 5) return Card1 - 2;
    return Card2 + 4;
}

int ModeBaseCards::ChangeDecideCard_3(int Card1, int Card2) {
    return std::max(Card1, Card2);
}

}  // namespace tp
