// The daily bonus, on the menu object "MainMenuObj": once per load of the menu, after the
// connection to the multiplayer service is up, the game server's date ("/sdate.php") is
// compared with the date of the last bonus; on a new date the bonus panel dcoins shows, and
// closing it (closs) grants 30,000 chips through add_coins on the same object.
// A bonus shown is never lost: the new date and the owed bonus are stored in one
// transaction before the panel shows, and the grant and the end of the debt in another when
// it closes; a bonus still owed at the next load of the menu shows its panel again.
// The request never blocks a frame (its reply arrives in the network phase).
// Thread rule: main thread.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/web/GetLater.h"

namespace tp {

class NetworkManeger;

class sdate : public engine::Component {
public:
    engine::GameObject* dcoins = nullptr;  // the bonus panel
    NetworkManeger* NetManage = nullptr;   // knows the game server's web host

    // The last reply and its parts, and whether this life's check has started.
    std::string cdate;
    int year = 0;
    int month = 0;
    int day = 0;
    bool bilawaja = false;

    static constexpr int kBonusChips = 30000;
    static constexpr float kWaitSeconds = 2.0f;
    static constexpr double kRequestSeconds = 5.0;

    struct Date {
        int year = 0;
        int month = 0;
        int day = 0;
    };
    // The date at the head of a reply ("2024-03-09..."): a part that is not a decimal number
    // counts as 0; nullopt for a reply shorter than ten characters.
    static std::optional<Date> ParseDate(const std::string& reply);
    // Part by part: new as soon as one part of the reply is larger than the stored one.
    static bool IsNewDate(const Date& stored, const Date& reply);

    TP_OPERATIONS(sdate)

public:
    void Start() override;
    void Update() override;

    void getTime();
    // The panel's close button.
    void closs();

private:
    engine::Sequence WaitToGet();
    void OnDate(const web::WebReply& reply);

    web::PendingGet request_;
};

}  // namespace tp
