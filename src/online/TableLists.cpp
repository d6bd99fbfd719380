/*
 * Turns seat, card and player data into ordered lists for the table's remote calls, and turns
 * received lists back into structs. A builder and its reader share the same element positions, so
 * a change to one must be made in the other. Readers check the list's type and length before its
 * values, and answer nullopt rather than a half-filled struct. The seat helpers search the five
 * shared slots or convert a slot into the place where a given user sees it.
 */
#include "online/TableLists.h"

#include <charconv>

#include "online/PeerValues.h"
#include "profile/Profile.h"

namespace tp {

namespace {

bool CardInRange(int rank, int suit) {
    return rank >= 0 && rank <= 12 && suit >= 1 && suit <= 4;
}

// A positive actor id written as plain decimal digits, as the sender writes it.
std::optional<int> ActorFromText(const std::optional<std::string>& s) {
    // Nine digits at most, so the largest accepted text, 999999999, still fits an int.
    if (!s || s->empty() || s->size() > 9) return std::nullopt;
    int v = 0;
    auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), v);
    if (ec != std::errc() || end != s->data() + s->size() || v <= 0) return std::nullopt;
    // Parsing alone would take "007" as 7; writing 7 back gives "7", which differs, so the text is
    // refused.
    if (std::to_string(v) != *s) return std::nullopt;  // no leading zeros or signs
    return v;
}

std::optional<int> PositionFromText(const std::optional<std::string>& s, bool watchingAllowed) {
    if (!s || s->size() != 1) return std::nullopt;
    const char c = (*s)[0];
    if (c >= '0' && c <= '4') return c - '0';
    if (watchingAllowed && c == '6') return kWatchingPosition;
    return std::nullopt;
}

// Indexes the list without a length check, so the caller must first make sure of six elements. On
// false the arrays may be partly filled, and the readers drop the whole struct.
bool ReadHand(const IntList& l, std::array<int, 3>& cards, std::array<int, 3>& suits) {
    for (int i = 0; i < 3; ++i) {
        cards[i] = l[i];
        suits[i] = l[i + 3];
        if (!CardInRange(cards[i], suits[i])) return false;
    }
    return true;
}

}  // namespace

int SlotOf(const VirtualNumbering& slots, int actorId) {
    if (actorId <= 0) return kNoSlot;
    for (int i = 0; i < kVirtualSlots; ++i)
        if (slots[i].actorId == actorId) return i;
    return kNoSlot;
}

int FirstEmptySlot(const VirtualNumbering& slots) {
    for (int i = 0; i < kVirtualSlots; ++i)
        if (slots[i].IsNone()) return i;
    return -1;
}

int ScreenSeat(int userPos, int v) {
    // The remainder of a negative number is negative in C++, hence the added 5: user 0 looking at
    // slot 3 gives -4, then 1.
    if (userPos >= 0 && userPos <= 3) return ((userPos - v - 1) % 5 + 5) % 5;
    static constexpr int kFromTheLastRow[kVirtualSlots] = {3, 2, 1, 0, 0};
    return v >= 0 && v < kVirtualSlots ? kFromTheLastRow[v] : 0;
}

StringList SeatPositionList(const SeatPosition& p) {
    return {std::to_string(p.newcomerSlot), std::to_string(p.newcomerActor),
            std::to_string(p.senderActor), std::to_string(p.senderSlot),
            std::string(p.female ? "50" : "49")};
}

std::optional<SeatPosition> ReadSeatPosition(const ListTextValue& list) {
    const auto* l = std::get_if<StringList>(&list);
    if (!l || l->size() != 5) return std::nullopt;
    auto a = PositionFromText((*l)[0], false);
    auto newcomer = ActorFromText((*l)[1]);
    auto sender = ActorFromText((*l)[2]);
    auto b = PositionFromText((*l)[3], true);
    if (!a || !newcomer || !sender || !b || *a == *b || *newcomer == *sender) return std::nullopt;
    SeatPosition p;
    p.newcomerSlot = *a;
    p.newcomerActor = *newcomer;
    p.senderActor = *sender;
    p.senderSlot = *b;
    // Any other text, or a null element, reads as not female and does not reject the list.
    p.female = (*l)[4] && *(*l)[4] == "50";
    return p;
}

IntList ShownCardsList(const ShownCards& c) {
    return {c.cards[0], c.cards[1], c.cards[2], c.suits[0], c.suits[1], c.suits[2], c.actorId};
}

std::optional<ShownCards> ReadShownCards(const ListTextValue& list) {
    const auto* l = std::get_if<IntList>(&list);
    if (!l || l->size() < 7) return std::nullopt;
    ShownCards c;
    if (!ReadHand(*l, c.cards, c.suits)) return std::nullopt;
    c.actorId = (*l)[6];
    if (c.actorId <= 0) return std::nullopt;
    return c;
}

IntList DealtCardsList(const DealtCards& d) {
    IntList l{d.cards[0], d.cards[1], d.cards[2], d.suits[0], d.suits[1], d.suits[2], d.seatCount};
    // The reader tells from the length alone whether there is a Hukam card, so nothing is appended
    // without one.
    if (d.hukamCard) l.push_back(*d.hukamCard);
    return l;
}

std::optional<DealtCards> ReadDealtCards(const ListTextValue& list) {
    const auto* l = std::get_if<IntList>(&list);
    if (!l || l->size() < 7) return std::nullopt;
    DealtCards d;
    if (!ReadHand(*l, d.cards, d.suits)) return std::nullopt;
    d.seatCount = (*l)[6];
    if (l->size() >= 8) {
        // This card travels as a rank only, so there is no suit to check.
        if ((*l)[7] < 0 || (*l)[7] > 12) return std::nullopt;
        d.hukamCard = (*l)[7];
    }
    return d;
}

FloatList PlayerRecordList(const PlayerRecord& r) {
    FloatList l{r.balance, r.wins, r.grew, r.difference, r.games};
    if (r.level) l.push_back(*r.level);
    return l;
}

std::optional<PlayerRecord> ReadPlayerRecord(const ListTextValue& list) {
    const auto* l = std::get_if<FloatList>(&list);
    if (!l || l->size() < 5) return std::nullopt;
    PlayerRecord r;
    r.balance = (*l)[0];
    r.wins = (*l)[1];
    r.grew = (*l)[2];
    r.difference = (*l)[3];
    r.games = (*l)[4];
    if (l->size() >= 6) r.level = (*l)[5];
    // Shown on the player card as they come: no NaN, no negative or impossible amount.
    if (!IsPeerChipAmount(r.balance, kChipCeiling) || !IsPeerChipAmount(r.difference, kChipCeiling))
        return std::nullopt;
    // Exact comparison works because 0 and 1 have exact float values; a NaN differs from both and
    // is refused.
    if ((r.grew != 0.0f && r.grew != 1.0f) || !IsPeerCount(r.wins) || !IsPeerCount(r.games) ||
        (r.level && !IsPeerCount(*r.level)))
        return std::nullopt;
    return r;
}

std::string PlayerTextForm(const std::string& nickName, int actorId, bool inactive, bool master) {
    std::string s;
    if (!nickName.empty()) {
        s = "'" + nickName + "'";
    } else {
        std::string id = std::to_string(actorId);
        // Id 7 becomes "#07", while 123 stays "#123".
        if (id.size() < 2) id.insert(0, 2 - id.size(), '0');
        s = "#" + id;
    }
    // The space stays even when nothing follows, so an active player who is not master ends in a
    // blank.
    s += inactive ? " (inactive)" : " ";
    if (master) s += "(master)";
    return s;
}

}  // namespace tp
