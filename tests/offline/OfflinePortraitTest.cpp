// Faces at the offline table: each computer player shows the portrait of its name (a woman's
// name a woman's face), the user the portrait of the user's name, and stakes and the pot
// stand as chip stacks as tall as they are against the boot.
#include "OfflineTableFixture.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Image.h"
#include "platform/engine/Pictures.h"
#include "platform/sdk/SocialSdk.h"
#include "profile/AmountText.h"
#include "profile/omni.h"
#include "support/FakeSocialSdk.h"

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

// Reads the bytes "PIC" followed by one ARGB word as a 1 x 1 picture; anything else is none.
class OnePixelDecoder : public engine::IPictureDecoder {
public:
    std::optional<engine::DecodedPicture> Decode(const std::vector<uint8_t>& b) override {
        if (b.size() != 7 || b[0] != 'P' || b[1] != 'I' || b[2] != 'C') return std::nullopt;
        return engine::DecodedPicture{1, 1, {uint32_t(b[3]) << 24 | b[4] << 16 | b[5] << 8 | b[6]}};
    }
};

// A logged-in user back at the offline table sees his own social picture on his seat (the
// drawn face until it comes); a picture that does not decode keeps the drawn face.
TEST_F(OfflineTable, ALoggedInUserSeesHisSocialPictureOnHisSeat) {
    auto fake = std::make_shared<testing::FakeSocialSdk>();
    sdk::SocialSdk::Use(fake);
    engine::Pictures::UseDecoder(std::make_shared<OnePixelDecoder>());
    PlayerPrefs::SetFloat("AiCash", 100000);
    for (const bool decodes : {true, false}) {
        SCOPED_TRACE(decodes);
        omni::fb_login = true;
        omni::my_fbid = "1001";
        omni::my_fb_name = "Asha";
        fake->replies[sdk::PictureQuery("1001", 175, 185)] = testing::FakeSocialSdk::Picture(
            decodes ? std::vector<uint8_t>{'P', 'I', 'C', 0xFF, 0x20, 0x40, 0xC0}
                    : std::vector<uint8_t>{'<', 'h', 't', 'm', 'l', '>', '!'});
        RegisterGameScenes();
        host.LoadScene("OfflineScene");
        host.RunFor(0.5);
        const std::string shown = SpriteOf("UserAvatar");
        if (decodes) {
            const engine::DecodedPicture* pic = engine::Pictures::Find(shown);
            ASSERT_NE(pic, nullptr) << shown;
            EXPECT_EQ(pic->argb.at(0), 0xFF2040C0u);
        } else {
            EXPECT_EQ(shown, art::PortraitBySeed("Asha"));
        }
    }
    sdk::SocialSdk::Use(nullptr);
    engine::Pictures::UseDecoder(nullptr);
    engine::Pictures::Clear();
}

}  // namespace
}  // namespace tp::test
