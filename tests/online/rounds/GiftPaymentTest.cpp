// Buying a gift at a real table: each catalogue button pays its own price from the balance in
// use through the user's seat and asks for its own number to be sent; short of the price, or
// with no seat, nothing is paid or sent, and short of the price the chips message shows.
#include <limits>
#include <string>
#include <vector>

#include "online/GiftCatalogue.h"
#include "online/GiftScript.h"
#include "online/GitBtnPress.h"
#include "online/PlayerData.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestHost.h"
#include "profile/ProfileKeys.h"
#include "support/RoundHarness.h"

namespace tp::rounds {
namespace {

using engine::PlayerPrefs;

// On the panel object beside the buttons: what they asked of the panel and of the table.
class PanelProbe : public engine::Component {
    TP_OPERATIONS(PanelProbe)
public:
    std::vector<int> sent;
    int chipsMessages = 0;
    void GiftSendNow(int number) { sent.push_back(number); }
    void sitErr() { ++chipsMessages; }
};
void PanelProbe::BindOperations(engine::OpTable<PanelProbe>& ops) {
    ops.Bind("GiftSendNow", &PanelProbe::GiftSendNow);
    ops.Bind("sitErr", &PanelProbe::sitErr);
}

struct Row {
    const char* button;
    int number;
    float price;
};
// The price list as the panel's buttons must charge it.
constexpr Row kPrices[] = {
    {"AssBtn", 1, 5000},       {"ClapBtn", 2, 500},   {"DonkeyBtn", 3, 100}, {"GunBtn", 4, 1000},
    {"ShockBtn", 5, 3000},     {"SkullBtn", 6, 500},  {"SleepBtn", 7, 500},  {"FireBtn", 8, 2000},
    {"DropSkullBtn", 9, 4000}, {"HeartBtn", 10, 800}, {"PakBtn", 11, 500},   {"IndiaBtn", 12, 500},
    {"UsaBtn", 13, 500},
};

class GiftPayment : public RoundTest {};

TEST_F(GiftPayment, EachButtonPaysItsPriceDownToZeroAndOneChipShortPaysNothing) {
    auto& a = Join("ann");
    a.Run([](RoundClient& r) {
        engine::GameObject* panel = engine::GameObject::Create("GiftObj");
        auto& buttons = panel->AddComponent<GitBtnPress>();
        auto& probe = panel->AddComponent<PanelProbe>();
        engine::Text& label = panel->AddComponent<engine::Text>();
        buttons.chipsText = &label;
        buttons.chipsMessage = panel;
        const char* key = keys::kGuestChips;
        for (const Row& row : kPrices) {
            SCOPED_TRACE(row.button);
            probe.sent.clear();
            probe.chipsMessages = 0;
            // One chip short: nothing paid, nothing sent, the chips message.
            PlayerPrefs::SetFloat(key, row.price - 1);
            EXPECT_TRUE(panel->SendMessage(row.button));
            EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(key), row.price - 1);
            EXPECT_TRUE(probe.sent.empty());
            EXPECT_EQ(probe.chipsMessages, 1);
            // Exactly the price: the balance goes to zero, never below, and the gift is sent.
            PlayerPrefs::SetFloat(key, row.price);
            panel->SendMessage(row.button);
            EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(key), 0.0f);
            EXPECT_EQ(probe.sent, std::vector<int>{row.number});
            EXPECT_EQ(probe.chipsMessages, 1);
            EXPECT_EQ(label.text, "$ 0");
            EXPECT_FLOAT_EQ(r.seat()->Total_cash, 0.0f) << "the seat's chips carry the payment";
            // The catalogue agrees with the list, row for row.
            const Gift* g = FindGift(row.number);
            EXPECT_NE(g, nullptr);
            if (g == nullptr) continue;
            EXPECT_STREQ(g->button, row.button);
            EXPECT_FLOAT_EQ(g->price, row.price);
        }
        // After a gift the next stake comes off the reduced balance.
        PlayerPrefs::SetFloat(key, 10000);
        panel->SendMessage("HeartBtn");
        EXPECT_TRUE(r.seat()->CheckCash(9200));
        EXPECT_FALSE(r.seat()->CheckCash(1)) << "the heart's 800 are gone";
        return 0;
    });
}

TEST_F(GiftPayment, NumbersOutsideTheCatalogueAndBadPricesBuyNothing) {
    auto& a = Join("ann");
    a.Run([](RoundClient&) {
        engine::GameObject* panel = engine::GameObject::Create("GiftObj");
        auto& buttons = panel->AddComponent<GitBtnPress>();
        auto& probe = panel->AddComponent<PanelProbe>();
        PlayerPrefs::SetFloat(keys::kGuestChips, 100000);
        for (int number : {0, -1, 14, 1000}) {
            EXPECT_EQ(FindGift(number), nullptr) << number;
            buttons.BuyGift(number);
        }
        EXPECT_FALSE(buttons.CheckCash(-500)) << "a negative price would add chips";
        EXPECT_FALSE(buttons.CheckCash(std::numeric_limits<float>::quiet_NaN()));
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(keys::kGuestChips), 100000);
        EXPECT_TRUE(probe.sent.empty());
        return 0;
    });
}

// A gift goes to the user himself or to a player this table seats. For anyone else (nobody
// chosen, a player never here, a player who has left since his card was opened) nothing is
// paid or sent.
TEST_F(GiftPayment, AGiftForSomeoneNoLongerAtTheTableIsNeitherPaidNorSent) {
    auto& a = Join("ann");
    auto& b = Join("bob");
    const int bob = b.Run([](RoundClient& r) { return r.client().LocalActorId(); });
    ASSERT_TRUE(a.WaitFor([bob](RoundClient& r) {
        return r.turn()->gameObject().GetComponent<PlayerData>()->ChkAleadyExits(
            engine::PlayerRef{bob});
    }));
    struct Probe {
        engine::GameObject* panel;
        GiftScript* gifts;
        PanelProbe* probe;
    };
    const Probe pr = a.Run([](RoundClient&) {
        engine::GameObject* panel = engine::GameObject::Create("GiftObj");
        panel->AddComponent<GitBtnPress>();
        auto* gifts = &panel->AddComponent<GiftScript>();
        auto* probe = &panel->AddComponent<PanelProbe>();
        PlayerPrefs::SetFloat(keys::kGuestChips, 10000);
        return Probe{panel, gifts, probe};
    });
    // Buys a donkey for `to`; answers what it cost and whether it was sent.
    auto buy = [&](engine::PlayerRef to) {
        return a.Run([&pr, to](RoundClient&) {
            pr.probe->sent.clear();
            pr.gifts->giftPlayer(to);
            const float before = PlayerPrefs::GetFloat(keys::kGuestChips);
            pr.panel->SendMessage("DonkeyBtn");
            return std::pair{before - PlayerPrefs::GetFloat(keys::kGuestChips),
                             !pr.probe->sent.empty()};
        });
    };
    const int ann = a.Run([](RoundClient& r) { return r.client().LocalActorId(); });
    EXPECT_EQ(buy(engine::PlayerRef{bob}), std::pair(100.0f, true)) << "to a seated player";
    EXPECT_EQ(buy(engine::PlayerRef{ann}), std::pair(100.0f, true)) << "to himself";
    EXPECT_EQ(buy(engine::PlayerRef{}), std::pair(0.0f, false)) << "to nobody";
    EXPECT_EQ(buy(engine::PlayerRef{bob + 50}), std::pair(0.0f, false)) << "to a stranger";
    b.Drop();
    ASSERT_TRUE(a.WaitFor([bob](RoundClient& r) {
        return !r.turn()->gameObject().GetComponent<PlayerData>()->ChkAleadyExits(
            engine::PlayerRef{bob});
    }));
    EXPECT_EQ(buy(engine::PlayerRef{bob}), std::pair(0.0f, false)) << "to a player who left";
}

// Without a seat of his own (watching, or no table at all) the user buys nothing and is not
// told he is short.
TEST(GiftPaymentNoSeat, ABuyWithoutASeatPaysAndSendsNothing) {
    engine::TestHost host;
    engine::GameObject* panel = engine::GameObject::Create("GiftObj");
    auto& buttons = panel->AddComponent<GitBtnPress>();
    auto& probe = panel->AddComponent<PanelProbe>();
    buttons.chipsMessage = panel;
    PlayerPrefs::SetFloat(keys::kGuestChips, 100000);
    panel->SendMessage("DonkeyBtn");
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(keys::kGuestChips), 100000);
    EXPECT_TRUE(probe.sent.empty());
    EXPECT_EQ(probe.chipsMessages, 0);
}

}  // namespace
}  // namespace tp::rounds
