// The table's lists as they travel (element order, refusal of malformed lists), the seat
// numbering's rules, the player's text form and the room kind key.
#include <gtest/gtest.h>

#include "online/NetworkManeger.h"
#include "online/TableLists.h"

namespace tp {
namespace {

using engine::PlayerRef;

// For users 0 to 3 the expected seat is (user + 4 - v) modulo 5: user 2 with v 3 gives 3, and v
// equal to the user's own position gives 4. The last row departs from this at v = 4, where 0 is
// expected, the same seat as for v = 3.
TEST(SeatNumbering, ScreenSeatFollowsTheTable) {
    // Rows: the user's position (4 and 6 share the last row); columns: v = 0 to 4.
    const struct {
        int user;
        int seats[5];
    } rows[] = {
        {0, {4, 3, 2, 1, 0}}, {1, {0, 4, 3, 2, 1}}, {2, {1, 0, 4, 3, 2}},
        {3, {2, 1, 0, 4, 3}}, {4, {3, 2, 1, 0, 0}}, {6, {3, 2, 1, 0, 0}},
    };
    for (const auto& r : rows)
        for (int v = 0; v < 5; ++v)
            EXPECT_EQ(ScreenSeat(r.user, v), r.seats[v]) << "user " << r.user << " v " << v;
}

TEST(SeatNumbering, FirstEmptySlotAndLookups) {
    // The braces clear all the slots; a cleared slot counts as empty.
    VirtualNumbering slots{};
    EXPECT_EQ(FirstEmptySlot(slots), 0);
    slots[0] = PlayerRef{1};
    slots[1] = PlayerRef{2};
    slots[3] = PlayerRef{4};
    EXPECT_EQ(FirstEmptySlot(slots), 2) << "with 0, 1 and 3 taken a newcomer gets 2";
    EXPECT_EQ(SlotOf(slots, 4), 3);
    // The argument is an actor id and not a slot number: slot 3 is taken, but by actor 4, so actor
    // 3 is not found.
    EXPECT_EQ(SlotOf(slots, 3), kNoSlot);
    EXPECT_EQ(SlotOf(slots, 0), kNoSlot) << "an empty slot is nobody's";
    slots[2] = PlayerRef{3};
    slots[4] = PlayerRef{5};
    // A full table answers -1, so a caller has to check before using the result as an index.
    EXPECT_EQ(FirstEmptySlot(slots), -1);
}

TEST(SeatPositionList, RoundTripsThroughTheListText) {
    // The fields are the newcomer's slot and actor, the sender's actor and slot, and the female
    // flag. The sender's slot 6 is kWatchingPosition.
    SeatPosition p{2, 7, 3, 6, true};
    StringList list = SeatPositionList(p);
    ASSERT_EQ(list.size(), 5u);
    // The elements are optional strings, hence the dereference; the size is asserted first so that
    // no index runs past the end.
    EXPECT_EQ(*list[0], "2");
    EXPECT_EQ(*list[3], "6");
    EXPECT_EQ(*list[4], "50");
    auto back = DesenterlizeList(SenterlizeList(list));
    // ASSERT ends the test here if the text could not be read; with EXPECT the next line would
    // dereference an empty optional.
    ASSERT_TRUE(back);
    auto read = ReadSeatPosition(*back);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->newcomerSlot, 2);
    EXPECT_EQ(read->newcomerActor, 7);
    EXPECT_EQ(read->senderActor, 3);
    EXPECT_EQ(read->senderSlot, kWatchingPosition);
    EXPECT_TRUE(read->female);
    EXPECT_FALSE(ReadSeatPosition(SeatPositionList({0, 2, 1, 1, false}))->female);
}

// Each row differs from {"1", "2", "1", "0", "49"} in one respect, so a refusal can be put down to
// the single rule named in why. Position 6 is refused for the newcomer but accepted for the
// sender, as the last check shows.
TEST(SeatPositionList, RefusesWhatNoClientSends) {
    const struct {
        const char* why;
        StringList list;
    } cases[] = {
        {"four elements", {"1", "2", "1", "0"}},
        {"six elements", {"1", "2", "1", "0", "49", "x"}},
        {"newcomer at 5", {"5", "2", "1", "0", "49"}},
        {"newcomer watching", {"6", "2", "1", "0", "49"}},
        {"sender at 5", {"1", "2", "1", "5", "49"}},
        {"two digits", {"01", "2", "1", "0", "49"}},
        {"same slot twice", {"1", "2", "1", "1", "49"}},
        {"newcomer is sender", {"1", "2", "2", "0", "49"}},
        {"actor id zero", {"1", "0", "1", "0", "49"}},
        {"negative actor", {"1", "-2", "1", "0", "49"}},
        {"actor with a sign", {"1", "+2", "1", "0", "49"}},
        {"actor not a number", {"1", "two", "1", "0", "49"}},
        {"null position", {std::nullopt, "2", "1", "0", "49"}},
        {"null actor", {"1", std::nullopt, "1", "0", "49"}},
    };
    for (const auto& c : cases) EXPECT_FALSE(ReadSeatPosition(c.list)) << c.why;
    // The values are the same as in a string list; the element type alone makes the reader refuse
    // it.
    EXPECT_FALSE(ReadSeatPosition(IntList{1, 2, 1, 0, 49})) << "an integer list";
    // An actor id may have several digits, as 12 does here, while "01" is refused as a position.
    EXPECT_TRUE(ReadSeatPosition(StringList{"4", "12", "9", "6", "49"}));
}

TEST(CardLists, DealtCardsHaveSevenElementsOrEightInHukam) {
    // The list holds three ranks, three suits and the seat count. The eighth element is written
    // only when the optional card is set.
    DealtCards d{{12, 0, 5}, {1, 2, 4}, 3, std::nullopt};
    EXPECT_EQ(DealtCardsList(d), (IntList{12, 0, 5, 1, 2, 4, 3}));
    d.hukamCard = 9;
    IntList hukam = DealtCardsList(d);
    ASSERT_EQ(hukam.size(), 8u);
    auto read = ReadDealtCards(*DesenterlizeList(SenterlizeList(hukam)));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->seatCount, 3);
    EXPECT_EQ(read->hukamCard, 9);

    EXPECT_FALSE(ReadDealtCards(IntList{12, 0, 5, 1, 2, 4})) << "six elements";
    // Ranks run from 0 to 12, and both ends occur in the accepted list above, so 13 is the first
    // value too high. Suits start at 1.
    EXPECT_FALSE(ReadDealtCards(IntList{13, 0, 5, 1, 2, 4, 3})) << "rank 13";
    EXPECT_FALSE(ReadDealtCards(IntList{12, 0, 5, 0, 2, 4, 3})) << "suit 0";
    EXPECT_FALSE(ReadDealtCards(IntList{12, 0, 5, 1, 2, 4, 3, 13})) << "Hukam rank 13";
    EXPECT_FALSE(ReadDealtCards(FloatList{12, 0, 5, 1, 2, 4, 3})) << "a float list";
}

TEST(CardLists, ShownCardsCarryTheSender) {
    // The layout matches a dealt list of seven, but the last element is the sender's actor id
    // instead of the seat count. The list does not say which kind it is, so the reader has to be
    // chosen by the caller.
    ShownCards c{{1, 2, 3}, {4, 3, 2}, 5};
    EXPECT_EQ(ShownCardsList(c), (IntList{1, 2, 3, 4, 3, 2, 5}));
    auto read = ReadShownCards(ShownCardsList(c));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->actorId, 5);
    EXPECT_FALSE(ReadShownCards(IntList{1, 2, 3, 4, 3, 2, 0})) << "no sender";
    // Suit 4 passes in the list above, which makes 5 the first suit refused; the sender 2 at the
    // end is valid.
    EXPECT_FALSE(ReadShownCards(IntList{1, 2, 3, 4, 3, 5, 2})) << "suit 5";
}

TEST(RecordList, SixFloatsAndALevelOnlyWhenPresent) {
    PlayerRecord r{250000.0f, 2.0f, 1.0f, 400.0f, 5.0f, 3.0f};
    EXPECT_EQ(PlayerRecordList(r), (FloatList{250000.0f, 2.0f, 1.0f, 400.0f, 5.0f, 3.0f}));
    auto read = ReadPlayerRecord(*DesenterlizeList(SenterlizeList(PlayerRecordList(r))));
    ASSERT_TRUE(read);
    // Exact comparison works because whole numbers of this size have an exact float form.
    EXPECT_EQ(read->difference, 400.0f);
    EXPECT_EQ(read->level, 3.0f);
    // Five elements are the shortest record accepted: the level stays empty rather than becoming
    // 0, and four elements are refused.
    auto five = ReadPlayerRecord(FloatList{1, 2, 0, 3, 4});
    ASSERT_TRUE(five);
    EXPECT_FALSE(five->level.has_value());
    EXPECT_FALSE(ReadPlayerRecord(FloatList{1, 2, 0, 3}));
    EXPECT_FALSE(ReadPlayerRecord(StringList{"1", "2", "0", "3", "4", "5"}));
}

TEST(PlayerText, FormOnTheInformationLine) {
    const struct {
        std::string nick;
        int actor;
        bool inactive, master;
        std::string text;
    } cases[] = {
        {"Ravi", 3, false, false, "'Ravi' "}, {"Ravi", 3, false, true, "'Ravi' (master)"},
        {"", 7, false, false, "#07 "},        {"", 123, true, true, "#123 (inactive)(master)"},
        {"", 10, false, false, "#10 "},
    };
    // A nick name is put in quotes; without one the actor id follows "#" with at least two digits,
    // so 7 gives "#07" and 123 gives "#123". The space is written even when no mark follows, and
    // the inactive mark comes before the master mark.
    for (const auto& c : cases)
        EXPECT_EQ(PlayerTextForm(c.nick, c.actor, c.inactive, c.master), c.text);
}

// The level follows the label with no separator, so mode 1 at level 11 gives "Simple11". Modes 3
// and 10 have no key, and the result is then empty, so callers have to test it before use.
TEST(RoomKindKey, ModeLabelThenLevel) {
    EXPECT_EQ(NetworkManeger::RoomKindKey(1, 11), "Simple11");
    EXPECT_EQ(NetworkManeger::RoomKindKey(2, 4), "Joker4");
    EXPECT_EQ(NetworkManeger::RoomKindKey(4, 1), "Muflis1");
    EXPECT_EQ(NetworkManeger::RoomKindKey(5, 9), "Hukam9");
    EXPECT_FALSE(NetworkManeger::RoomKindKey(3, 4));
    EXPECT_FALSE(NetworkManeger::RoomKindKey(10, 4));
}

}  // namespace
}  // namespace tp
