// Faces at the offline table: each computer player shows the portrait of its name (a woman's
// name a woman's face), the user the portrait of the user's name, and stakes and the pot
// stand as chip stacks as tall as they are against the boot.
#include "OfflineTableFixture.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Image.h"
#include "profile/AmountText.h"
#include "profile/omni.h"

namespace tp::test {
namespace {

std::string SpriteOf(const std::string& name) {
    GameObject* obj = GameObject::Find(name);
    auto* image = obj != nullptr ? obj->GetComponent<engine::Image>() : nullptr;
    return image != nullptr ? image->sprite.id : std::string("<hidden>");
}

TEST_F(OfflineTable, EachSeatShowsThePortraitOfItsName) {
    PlayerPrefs::SetFloat("AiCash", 100000);
    rnd = &host.Script(5);
    rnd->Push({2, 2, 4});  // two computer players: Priya, then Kabir (4th of the names left)
    for (const char* text : {"4S,8H,JD", "4C,8D,JS", "2C,6D,9S"}) {
        const Hand h = ParseHand(text).value();
        rnd->Push({h[0], h[3], h[1], h[4], h[2], h[5]});
    }
    RegisterGameScenes();
    host.LoadScene("OfflineScene");
    ASSERT_TRUE(UntilUserTurn());
    ASSERT_EQ(ai(2)->myname, "Priya");
    ASSERT_EQ(ai(3)->myname, "Kabir");
    EXPECT_EQ(SpriteOf("Avatar0"), art::Portrait("Priya", true));
    EXPECT_EQ(SpriteOf("Avatar1"), art::Portrait("Kabir", false));
    EXPECT_EQ(SpriteOf("UserAvatar"), art::PortraitBySeed("Guest13755"));
    EXPECT_EQ(SpriteOf("AiChip0"), art::SeatStack(1)) << "the boot: one chip";
    const float boot = omni::BootAmount;
    EXPECT_EQ(table().bootAdd, 5 * boot) << "three boots and two blind stakes";
    EXPECT_EQ(SpriteOf("PotChips"), art::PotStack(3)) << "five boots: past four, a heap of 3";
    host.Press("IncrAmtObj");
    host.Press("Chaal_btnObj");
    EXPECT_EQ(TextOf("UserChipAmount"), AmountText(2 * boot));
    EXPECT_EQ(SpriteOf("UserChip"), art::SeatStack(2)) << "twice the boot: two chips";
}

}  // namespace
}  // namespace tp::test
