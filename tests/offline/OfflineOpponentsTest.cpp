// The computer players a user meets at the offline table: the same ones for a whole sitting,
// no two (nor the user) of one name, each with a face that fits the name; leaving the table
// ends the sitting.
#include <set>

#include "OfflineTableFixture.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Image.h"

namespace tp::test {
namespace {

const std::set<std::string> kWomensNames = {"Priya", "Ananya", "Meera", "Isha", "Kavya", "Neha"};

class OfflineOpponents : public OfflineTable {
protected:
    // What the user sees at each position: the name label, the computer player behind it,
    // and a portrait of the name's own form, one face per seat.
    void ExpectTable(const std::vector<std::string>& names) {
        std::set<std::string> faces;
        for (size_t pos = 0; pos < 4; ++pos) {
            const std::string n = std::to_string(pos);
            GameObject* position = GameObject::Find("AiPosition" + n);
            ASSERT_EQ(position != nullptr, pos < names.size()) << "position " << pos;
            if (position == nullptr) continue;
            const std::string& name = names[pos];
            EXPECT_EQ(position->FindChild("Name")->GetComponent<engine::Text>()->text, name);
            ASSERT_NE(ai(static_cast<int>(pos) + 2), nullptr);
            EXPECT_EQ(ai(static_cast<int>(pos) + 2)->myname, name);
            const std::string face =
                GameObject::Find("Avatar" + n)->GetComponent<engine::Image>()->sprite.id;
            EXPECT_EQ(face, art::Portrait(name, kWomensNames.count(name) == 1)) << name;
            faces.insert(face);
        }
        EXPECT_EQ(faces.size(), names.size()) << "two seats share a face";
    }

    // Plays the round on (Chaal on each of the user's turns) until it is decided and the table
    // waits; then scripts the next round's number of players and the names its new positions
    // draw, and runs until that many sit.
    void NextRound(int players, std::initializer_list<int> nameDraws = {}) {
        const int decided = table().roundsDecided;
        ASSERT_TRUE(host.RunUntil(
            [&] {
                if (Shown("BackInput_Obj")) host.Press("Chaal_btnObj");
                return table().roundsDecided > decided;
            },
            120));
        ASSERT_TRUE(host.RunUntil([&] { return TextOf("MsgText") == "Wait to Start"; }, 20));
        rnd->Push(players);
        rnd->Push(nameDraws);
        ASSERT_TRUE(host.RunUntil(
            [&] {
                return GameObject::FindGameObjectsWithTag("ai").size() ==
                       static_cast<size_t>(players);
            },
            10));
    }
};

const std::vector<std::string> kFourSeats = {"4S,8H,JD", "4C,8D,JS", "2C,6D,9S", "3C,7D,QS"};

TEST_F(OfflineOpponents, OneSittingKeepsItsPlayersEachWithItsOwnNameAndFace) {
    // Each name draw asks for the first name left, so a draw over all twelve would seat
    // Aarav three times. The pot limit is two stakes over the boot: short rounds.
    Open(100000, kFourSeats, 4500);
    ASSERT_TRUE(host.RunUntil([&] { return Shown("AiPosition0"); }, 5));
    ExpectTable({"Aarav", "Priya", "Rohan"});
    NextRound(2);
    ExpectTable({"Aarav", "Priya"});
    NextRound(4, {1});  // the fourth position is filled for the first time
    ExpectTable({"Aarav", "Priya", "Rohan", "Ananya"});
    NextRound(3);
    ExpectTable({"Aarav", "Priya", "Rohan"});
    EXPECT_EQ(table().roundsDecided, 3);
}

TEST_F(OfflineOpponents, LeavingTheTableEndsTheSittingAndTheNextOneDrawsAfresh) {
    Open(100000, {"4S,8H,JD", "4C,8D,JS", "2C,6D,9S"});
    ASSERT_TRUE(UntilUserTurn());
    ExpectTable({"Aarav", "Priya"});
    host.Press("HomeBtn");
    host.Press("YesQuit");
    host.Step();
    ASSERT_TRUE(Shown("MenuMarker"));

    // A user named Kabir sits again: three players, each draw the fifth name left.
    omni::my_name = "Kabir";
    rnd->Push({3, 5, 5, 5});
    host.LoadScene("OfflineScene");
    ASSERT_TRUE(host.RunUntil([&] { return Shown("AiPosition0"); }, 5));
    EXPECT_EQ(TextOf("UserName"), "Kabir");
    ExpectTable({"Meera", "Vikram", "Isha"});
}

TEST_F(OfflineOpponents, TheSeeLineFitsThePlayer) {
    // Aarav and Priya sit; each computer turn sees (an even see draw) and bets.
    Open(100000, {"4S,8H,JD", "4C,8D,JS", "2C,6D,9S"});
    AiPlays(2, 1);
    AiPlays(2, 1);
    std::set<std::string> lines;
    ASSERT_TRUE(host.RunUntil(
        [&] {
            lines.insert(TextOf("MsgText"));
            if (Shown("BackInput_Obj")) host.Press("Chaal_btnObj");
            return lines.count("Aarav see his cards.") == 1 &&
                   lines.count("Priya see her cards.") == 1;
        },
        60))
        << "the see lines were not both shown";
}

}  // namespace
}  // namespace tp::test
