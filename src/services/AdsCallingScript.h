// The one owner of every ad (on the object "AdsObj", kept across scene loads): loads network
// A's banner, interstitial and rewarded ad ahead, answers the show requests the connection
// object and the offline table raise (1 interstitial, 4 rewarded video, 5 campaign video;
// the stored "ADS" at 1 silences 1 and 5), and announces each rewarded view paid through
// OnVideoAddCoin (5,000 chips), to which the main menu subscribes add_coins.
// A reward is paid only for a receipt the ad service confirms and whose view was not paid
// before (RewardLedger): one view pays once across a crash or a replayed callback, and a
// reward that ends while no menu listens waits, kept in the preference store, until one does.
// A later copy of the object (the menu scene loaded again) removes itself at creation.
// Thread rule: main thread; ad events arrive in the network phase.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/sdk/AdSdk.h"

namespace tp {

class AdsCallingScript : public engine::Component {
public:
    std::string appId;
    bool useBanner = false;
    std::string BannerId;
    bool isSmartBanner = false;
    bool Banner_onDown = false;
    bool useIntertitial = false;
    std::string interId;
    bool useRwrdVideo = false;
    std::string RwrdVideoId;
    // The device marked as a test device beside the emulator.
    std::string testDevice;

    std::unique_ptr<sdk::IBannerView> bannerView;
    std::unique_ptr<sdk::IInterstitialAd> interstitial;
    std::unique_ptr<sdk::IRewardedAd> rewardedAd;

    bool isFirstTimer = false;
    float timeLeft = 1.5f;
    bool isSectimer = false;
    float timeLeft2 = 0.5f;

    // The show-request events to answer (NetworkManeger's and GameController's), set by the
    // scene before the object first becomes active.
    std::vector<engine::Event<int>*> showRequests;
    // The panels that put ads on the screen, installed for the SDKs while this one is live.
    sdk::IAdScreen* screen = nullptr;

    static inline thread_local AdsCallingScript* instanceRef = nullptr;
    static inline thread_local engine::Event<int> OnVideoAddCoin;

    static constexpr int kRewardCoins = 5000;
    static constexpr float kRewardWaitSeconds = 2.0f;
    static constexpr const char* kRewardZone = "rewardedVideoZone";
    // An owed reward the service could not be asked about is asked about again after this.
    static constexpr double kRecheckSeconds = 15.0;

    // Network A's ad request, the same for every load.
    static sdk::AdRequest MakeRequest(const std::string& testDevice);

    TP_OPERATIONS(AdsCallingScript)

public:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void AdsCallReceive(int adsType);
    void ShowBanner();
    void HideBanner();
    void ChangeBannerPosi();
    void ShowRewarded_Admob();
    void ShowAdmobInt();
    void OnAdmobIntWait();

    // A rewarded view ended with its receipt: owed now, paid once the service confirms it
    // (network A's after the 2-second wait).
    void RewardEarned(const sdk::RewardReceipt& receipt, bool wait);
    bool live() const { return instanceRef == this; }

private:
    void RequestBanner();
    void RequestInterstitial();
    void RequestRewarded();
    void ShowCampaign(bool interstitialFirst);
    engine::Sequence CallWaitRwd(std::string view);
    // Asks the service about every owed receipt not yet confirmed, or paying; pays the
    // confirmed ones while a menu listens.
    void Settle();
    void PayConfirmed();

    std::vector<engine::Subscription> subscriptions_;
    std::set<std::string> confirmed_;  // owed views the service vouched for
    std::set<std::string> asking_;     // owed views the service is being asked about
    std::set<std::string> waiting_;    // network A's views in their 2-second wait
    double recheckAt_ = -1.0;
    double lastRealTime_ = 0.0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tp
