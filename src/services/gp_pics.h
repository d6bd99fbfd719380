// Pictures by social id, on the online table view's object: the user's picture in the menu
// and at the table, the pictures of the other seats, and the friends seated at the user's
// table (their invite buttons off while they sit). Pictures come through the social SDK as
// bytes and are decoded into sprites (engine::Pictures); a reply that is not a picture keeps
// the picture shown before.
// Thread rule: main thread; SDK answers arrive in the network phase.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Value.h"

namespace tp {

class gp_pics : public engine::Component {
public:
    std::string url_2 = "/picture?type=large";
    engine::GameObject* FbObj = nullptr;  // carries fbWalaKaam
    std::array<engine::Image*, 4> otherImg{};
    engine::Image* MyfbPic = nullptr;
    engine::Image* My3dfbPic = nullptr;
    engine::Image* MenufbPic = nullptr;
    std::vector<std::string> fbId_inTable;
    std::vector<int> Pid_inTable;

    static constexpr int kTableWidth = 175;
    static constexpr int kTableHeight = 185;
    static constexpr float kTableWait = 0.1f;

    TP_OPERATIONS(gp_pics)

public:
    void Awake() override;
    void OnDestroy() override;

    void fbpicMenu(const std::string& myFbid);
    void GetUserFbPic(const std::string& myFbid);
    void GetOtherFbPic_0(const std::string& otherFbid);
    void GetOtherFbPic_1(const std::string& otherFbid);
    void GetOtherFbPic_2(const std::string& otherFbid);
    void GetOtherFbPic_3(const std::string& otherFbid);
    void CheckFrnd(const std::string& fbid, engine::PlayerRef player);
    void CheckFrndOff(int id_p);
    void ClearfbList();
    void FrndOk(const std::string& fb_id, int P_id);
    // The invite button's waiting time ended (the push side raises it): the button stays off
    // while its friend sits at this table.
    void MyFriendInvitebtnOff(engine::Button* btninvite, const std::string& id);

    // The social id a picture this object showed came from ("" for any other sprite), so a
    // trace can say whose picture a seat shows.
    std::string SourceOf(const std::string& spriteId) const;

private:
    // Asks the picture of the id at query and shows it in the image the pick names when it
    // comes (the pick runs then, so a view switch in between is followed).
    void Load(const std::string& id, const std::string& query,
              std::function<engine::Image*()> pick);
    void OtherPic(int seat, const std::string& otherFbid);
    engine::Sequence UserPicLater(std::string myFbid);

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::map<std::string, std::string> sources_;  // sprite id -> social id
    engine::Subscription inviteHeld_;
};

}  // namespace tp
