#include "menus/sdate.h"

#include <cctype>

#include "online/NetworkManeger.h"
#include "platform/engine/Bindings.h"
#include "platform/engine/MenuPanel.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Sequence.h"
#include "profile/ProfileKeys.h"
#include "profile/omni.h"

namespace tp {

using engine::PlayerPrefs;

void sdate::BindOperations(engine::OpTable<sdate>& ops) {
    ops.Bind("getTime", &sdate::getTime);
    ops.Bind("closs", &sdate::closs);
}

namespace {

int DecimalOrZero(const std::string& part) {
    int value = 0;
    for (char ch : part) {
        if (!std::isdigit(static_cast<unsigned char>(ch))) return 0;
        value = value * 10 + (ch - '0');
    }
    return value;
}

}  // namespace

std::optional<sdate::Date> sdate::ParseDate(const std::string& reply) {
    if (reply.size() < 10) return std::nullopt;
    return Date{DecimalOrZero(reply.substr(0, 4)), DecimalOrZero(reply.substr(5, 2)),
                DecimalOrZero(reply.substr(8, 2))};
}

bool sdate::IsNewDate(const Date& stored, const Date& reply) {
    return !(stored.year >= reply.year && stored.month >= reply.month && stored.day >= reply.day);
}

void sdate::Start() {
    // Shown before and never closed (the app was killed or quit): it is still owed.
    if (PlayerPrefs::GetInt(keys::kDailyBonusOwed) > 0) ShowPanel(dcoins);
}

void sdate::Update() {
    if (!omni::pun_connected || bilawaja) return;
    bilawaja = true;
    StartSequence(WaitToGet());
}

engine::Sequence sdate::WaitToGet() {
    co_await engine::Wait(kWaitSeconds);
    getTime();
}

void sdate::getTime() {
    if (!NetManage) return;
    web::WebRequest request;
    request.url = NetManage->WebHostUrl(0.0) + "/sdate.php";
    request.timeoutSeconds = kRequestSeconds;
    request.maxBodyBytes = 256;
    request_ = web::GetLater(request, [this](const web::WebReply& reply) { OnDate(reply); });
}

void sdate::OnDate(const web::WebReply& reply) {
    // A failed request stores nothing: the next load of the menu tries again.
    if (!reply.ok) return;
    cdate = reply.body;
    const std::optional<Date> date = ParseDate(cdate);
    if (!date) return;
    year = date->year;
    month = date->month;
    day = date->day;
    const Date stored{PlayerPrefs::GetInt(keys::kYear), PlayerPrefs::GetInt(keys::kMonth),
                      PlayerPrefs::GetInt(keys::kDay)};
    if (!IsNewDate(stored, *date)) return;
    {
        // The date and the debt together: a crash after this pays on the next start, never
        // twice and never not at all.
        PlayerPrefs::Transaction owed;
        PlayerPrefs::SetInt(keys::kYear, year);
        PlayerPrefs::SetInt(keys::kMonth, month);
        PlayerPrefs::SetInt(keys::kDay, day);
        PlayerPrefs::SetInt(keys::kDailyBonusOwed, PlayerPrefs::GetInt(keys::kDailyBonusOwed) + 1);
    }
    ShowPanel(dcoins);
}

void sdate::closs() {
    HidePanel(dcoins);
    const int owed = PlayerPrefs::GetInt(keys::kDailyBonusOwed);
    if (owed <= 0) return;  // paid already (a second tap while the panel fades)
    PlayerPrefs::Transaction paid;
    for (int i = 0; i < owed; ++i) gameObject().SendMessage("add_coins", kBonusChips);
    PlayerPrefs::DeleteKey(keys::kDailyBonusOwed);
}

}  // namespace tp
