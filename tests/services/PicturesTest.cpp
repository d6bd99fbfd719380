// Pictures by social id: the bytes the SDK brings decoded with SDL_image into sprites, a
// reply that is not a picture keeping the one shown, the table picture's size and view, and
// friends seated at the table.
#include <gtest/gtest.h>

#include "platform/engine/Button.h"
#include "platform/engine/Image.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TestHost.h"
#include "platform/engine/Text.h"
#include "platform/sdl/PictureDecoder.h"
#include "profile/omni.h"
#include "services/fbWalaKaam.h"
#include "services/gp_pics.h"
#include "support/FakeSocialSdk.h"
#include "support/TestPng.h"

namespace tp::testing {
namespace {

using engine::GameObject;
using engine::Pictures;

using testsupport::Png;

// Sets up a gp_pics with an image for each place it can fill. The SDK is a fake that answers from
// a table of replies, but the decoder is the real SDL one, so picture bytes go through true
// decoding.
class PicturesById : public ::testing::Test {
public:
    void SetUp() override {
        omni::ResetAll();
        sdk::SocialSdk::Use(fake_);
        Pictures::UseDecoder(std::make_shared<sdl::SdlPictureDecoder>());
        host_.LoadScene("Empty");
        GameObject* view = GameObject::Create("AnimContObj");
        pics_ = &view->AddComponent<gp_pics>();
        pics_->MenufbPic = &GameObject::Create("Menu")->AddComponent<engine::Image>();
        pics_->MyfbPic = &GameObject::Create("Table2d")->AddComponent<engine::Image>();
        pics_->My3dfbPic = &GameObject::Create("Table3d")->AddComponent<engine::Image>();
        for (int i = 0; i < 4; ++i)
            pics_->otherImg[i] =
                &GameObject::Create("Seat" + std::to_string(i))->AddComponent<engine::Image>();
    }
    // The SDK, the decoder, the picture store and the omni values are shared by the whole process,
    // so they are put back here; otherwise the next test would start with this one's.
    void TearDown() override {
        sdk::SocialSdk::Use(nullptr);
        Pictures::UseDecoder(nullptr);
        Pictures::Clear();
        omni::ResetAll();
    }
    // Requests and their replies are worked off as frames pass, so a test steps the host before it
    // looks at an image.
    void Frames(int n = 3) {
        for (int i = 0; i < n; ++i) host_.Step();
    }
    // Null when the image's sprite id names no stored picture, which the tests use to mean that
    // nothing was loaded into it.
    static const engine::DecodedPicture* Shown(const engine::Image* im) {
        return Pictures::Find(im->sprite.id);
    }

    engine::TestHost host_;
    std::shared_ptr<FakeSocialSdk> fake_ = std::make_shared<FakeSocialSdk>();
    // Belongs to its game object, not to the fixture.
    gp_pics* pics_ = nullptr;
};

TEST_F(PicturesById, APictureIsDecodedAndAReplyThatIsNotOneKeepsIt) {
    // Red 20, green 40 and blue C0 all differ, so a decoder that swapped channels would fail the
    // pixel check below.
    fake_->replies["/1001/picture?type=large"] = FakeSocialSdk::Picture(Png(128, 96, 0xFF2040C0));
    pics_->fbpicMenu("1001");
    Frames();
    const engine::DecodedPicture* pic = Shown(pics_->MenufbPic);
    ASSERT_NE(pic, nullptr) << "sprite " << pics_->MenufbPic->sprite.id;
    EXPECT_EQ(pic->width, 128);
    EXPECT_EQ(pic->height, 96);
    EXPECT_EQ(pic->argb[0], 0xFF2040C0u);
    const std::string before = pics_->MenufbPic->sprite.id;
    EXPECT_EQ(pics_->SourceOf(before), "1001") << "whose picture it is, for the table's trace";
    EXPECT_EQ(pics_->SourceOf("avatar_default"), "");

    // Three ways to get no picture: bytes that are not an image, an error, and JSON where a
    // picture was due. After each one the sprite id must be the one saved before.
    for (auto reply : {FakeSocialSdk::Picture({'<', 'h', 't', 'm', 'l', '>'}),
                       FakeSocialSdk::Error(404, "no such id"),
                       FakeSocialSdk::Json(R"({"data":{"url":"x"}})")}) {
        fake_->replies["/1001/picture?type=large"] = reply;
        pics_->fbpicMenu("1001");
        Frames();
        EXPECT_EQ(pics_->MenufbPic->sprite.id, before);
    }
    const size_t asked = fake_->asked.size();
    pics_->fbpicMenu("");
    pics_->GetOtherFbPic_2("");
    Frames();
    EXPECT_EQ(fake_->asked.size(), asked) << "an empty id asks nothing";
}

TEST_F(PicturesById, TheTablePictureComesAtItsSizeIntoTheViewInUse) {
    // Both passes use the same objects, so what the first loads is still there in the second.
    for (const int view : {0, 1}) {
        SCOPED_TRACE(view);
        omni::View3D = view;
        fake_->replies["/1001/picture?width=175&height=185"] =
            FakeSocialSdk::Picture(Png(175, 185, 0xFF00FF00));
        pics_->GetUserFbPic("1001");
        // One step of 0.05 s stays short of the 0.1 s wait, so no request may have gone out yet.
        host_.Step(0.05);
        EXPECT_TRUE(fake_->asked.empty()) << "waits 0.1 s";
        Frames(4);
        ASSERT_FALSE(fake_->asked.empty());
        EXPECT_EQ(fake_->asked.back(), "/1001/picture?width=175&height=185");
        const engine::Image* shown = view == 1 ? pics_->My3dfbPic : pics_->MyfbPic;
        const engine::Image* other = view == 1 ? pics_->MyfbPic : pics_->My3dfbPic;
        ASSERT_NE(Shown(shown), nullptr);
        EXPECT_EQ(Shown(shown)->width, 175);
        // Checked for view 0 alone: in the second pass the other image still holds the picture
        // from the first.
        if (view == 0) {
            EXPECT_EQ(Shown(other), nullptr);
        }
        // Emptied so that the next pass can again check that nothing is asked during the wait.
        fake_->asked.clear();
    }
    fake_->replies["/1004/picture?type=large"] = FakeSocialSdk::Picture(Png(200, 200, 0xFF000000));
    pics_->GetOtherFbPic_3("1004");
    Frames();
    // The number in the method's name is the index of the seat filled; seat 0 must stay without a
    // picture.
    EXPECT_NE(Shown(pics_->otherImg[3]), nullptr);
    EXPECT_EQ(Shown(pics_->otherImg[0]), nullptr);
}

// The friend list of a login and the table's seated friends, through both objects.
TEST_F(PicturesById, ASeatedFriendsButtonsComeBackWhenHeLeaves) {
    // The row's children are found by position: the seven cells take 0 to 6, FriendID 7 and
    // InviteBtn 8. The order of creation must therefore agree with kInviteChild, which the button
    // lookup below uses.
    engine::SceneManager::RegisterPrefab("Row", [](GameObject* parent) {
        GameObject* row = GameObject::Create("Row", parent);
        for (int i = 0; i < 7; ++i) GameObject::Create("Cell" + std::to_string(i), row);
        GameObject::Create("FriendID", row)->AddComponent<engine::Text>();
        GameObject::Create("InviteBtn", row)->AddComponent<engine::Button>();
        return row;
    });
    fake_->nextLogin.kind = sdk::LoginResult::Kind::Success;
    fake_->nextLogin.rawResult = "ok";
    fake_->replies["/me?fields=name,id"] = FakeSocialSdk::Json(R"({"name":"Asha","id":"1001"})");
    // Ravi and R share the id 1002 on purpose, to show what happens when one friend fills two
    // rows.
    fake_->replies["/me?fields=friends.fields(name,id,picture)"] = FakeSocialSdk::Json(
        R"({"friends":{"data":[{"name":"Ravi","id":"1002"},{"name":"R","id":"1002"},)"
        R"({"name":"Meera","id":"1003"}]}})");
    GameObject* holder = GameObject::Create("FbHolderObj");
    auto& fb = holder->AddComponent<fbWalaKaam>();
    fb.ScoreEntryPanel = "Row";
    fb.ScoreScrollList = GameObject::Create("List");
    fb.SplashObj = GameObject::Create("Splash");
    // Each object is given the other, here and through FbObj below, since seating a friend in
    // gp_pics has to reach the buttons in fbWalaKaam's rows.
    fb.TurnAnimObj = &pics_->gameObject();
    pics_->FbObj = holder;
    Frames();
    fb.ChkFbLogin();
    Frames();
    // Rows keep the order of the reply and the repeated id is not merged: 0 is Ravi, 1 is R and 2
    // is Meera.
    ASSERT_EQ(fb.FriendRows().size(), 3u);
    auto button = [&](size_t row) {
        return fb.FriendRows()[row]
            ->child(fbWalaKaam::kInviteChild)
            ->GetComponent<engine::Button>();
    };

    // Player 5 sits down as 1002, so rows 0 and 1 both go off, and each adds a pair to the two
    // lists, which run in parallel: entry i of one belongs to entry i of the other.
    pics_->CheckFrnd("1002", engine::PlayerRef{5});
    EXPECT_FALSE(button(0)->interactable);
    EXPECT_FALSE(button(1)->interactable);
    EXPECT_TRUE(button(2)->interactable);
    EXPECT_EQ(pics_->fbId_inTable, (std::vector<std::string>{"1002", "1002"}));
    EXPECT_EQ(pics_->Pid_inTable, (std::vector<int>{5, 5}));

    pics_->CheckFrndOff(9);  // not a friend: nothing
    EXPECT_FALSE(button(0)->interactable);
    // Both rows come back on, though the lists shrink only from {5, 5} to {5}.
    pics_->CheckFrndOff(5);
    EXPECT_TRUE(button(0)->interactable);
    EXPECT_TRUE(button(1)->interactable);
    EXPECT_EQ(pics_->Pid_inTable, (std::vector<int>{5})) << "one pair goes per leave";
    // Takes away the pair left over from the leave above, so 1002 no longer counts as seated in
    // the checks that follow.
    pics_->ClearfbList();
    EXPECT_TRUE(pics_->fbId_inTable.empty());
    EXPECT_TRUE(pics_->Pid_inTable.empty());

    // The hold of a pressed button ends: off again only while its friend sits here.
    pics_->CheckFrnd("1003", engine::PlayerRef{7});
    // Switched on by hand to stand for the end of the hold. As 1003 was seated just above, the
    // call must switch it off again.
    button(2)->interactable = true;
    pics_->MyFriendInvitebtnOff(button(2), "1003");
    EXPECT_FALSE(button(2)->interactable);
    button(0)->interactable = true;
    pics_->MyFriendInvitebtnOff(button(0), "1002");
    EXPECT_TRUE(button(0)->interactable) << "Ravi does not sit here";
    // The user leaves the table (it is cleared): the friend who sat with him can be invited.
    pics_->ClearfbList();
    // The button was off since the check for 1003, so clearing the lists must also switch on the
    // buttons of those still in them.
    EXPECT_TRUE(button(2)->interactable);
}

}  // namespace
}  // namespace tp::testing
