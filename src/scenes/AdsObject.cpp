/*
 * Builds the ad script and the panels ads are drawn on as one tree under a single root. The
 * banners, the interstitial and the video panel are made first, each hidden, and their objects and
 * texts are stored in AdPanels, whose address then goes to AdsCallingScript as its screen. The
 * script takes its ids and switches from the current settings, with a default given for each. The
 * root is switched on last, after the script's fields are filled.
 */
#include "scenes/AdsObject.h"

#include "offline/GameController.h"
#include "online/NetworkManeger.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Button.h"
#include "platform/engine/Settings.h"
#include "scenes/UiBuilder.h"
#include "services/AdPanels.h"
#include "services/AdsCallingScript.h"
#include "services/RewardedVideoPanel.h"

namespace tp {

using namespace builder_names;

namespace {

// Not quite opaque, so the scene shows faintly behind an interstitial; the video's cover has alpha
// 1 and hides it.
constexpr Color kAdGround{0.02f, 0.04f, 0.06f, 0.94f};
constexpr Color kBand{0.0f, 0.0f, 0.0f, 0.6f};

// Makes one hidden strip, 100 high across the screen, with a 640 wide picture in the middle: (1280
// - 640) / 2 = 320. Both texts are children of the picture, so their positions count from its
// corner.
AdPanels::Banner BuildBanner(UiBuilder& b, GameObject* root, const std::string& name, float y) {
    AdPanels::Banner out;
    out.obj = b.Cover(name, root, 0, y, 1280, 100, {0.05f, 0.08f, 0.1f, 0.96f});
    out.picture = &UiBuilder::Picture(b.Node(name + "Pic", out.obj, 320, 0, 640, 100), "");
    // The words sit between the picture's sign (left) and its cards (right).
    out.titleTxt = &b.LabelNode(name + "Title", &out.picture->gameObject(), 108, 14, 356, 38, "",
                                26, kGold, Text::Align::Left, true);
    out.lineTxt = &b.LabelNode(name + "Line", &out.picture->gameObject(), 108, 54, 356, 34, "", 17,
                               kWhite, Text::Align::Left);
    out.obj->SetActive(false);
    return out;
}

void BuildInterstitial(UiBuilder& b, GameObject* root, AdPanels& panels) {
    GameObject* cover = b.Cover("AdInterstitial", root, 0, 0, 1280, 720, kAdGround);
    panels.interObj = cover;
    // The picture spans x 160 to 1120 and ends at y 564, which leaves the close button (from x
    // 1134) and the title (from y 578) clear of it.
    panels.interPicture = &UiBuilder::Picture(b.Node("AdInterPic", cover, 160, 24, 960, 540), "");
    b.Cover("AdInterBadge", cover, 172, 36, 52, 30, {0.95f, 0.75f, 0.2f, 1});
    b.LabelNode("AdInterBadgeTxt", cover, 172, 36, 52, 30, "Ad", 20, {0.1f, 0.1f, 0.1f, 1},
                Text::Align::Center, true);
    panels.interTitle = &b.LabelNode("AdInterTitle", cover, 160, 578, 960, 52, "", 40, kGold,
                                     Text::Align::Center, true);
    panels.interLine =
        &b.LabelNode("AdInterLine", cover, 160, 634, 960, 40, "", 26, kWhite, Text::Align::Center);
    // The button keeps a reference to panels, which works because both hang under the same root.
    b.IconButton("AdInterCloseBtn", cover, 1134, 24, 60, art::kIconClose,
                 [&panels] { panels.CloseInterstitial(); });
    cover->SetActive(false);
}

RewardedVideoPanel& BuildVideo(UiBuilder& b, GameObject* root) {
    GameObject* cover = b.Cover("AdVideo", root, 0, 0, 1280, 720, {0.02f, 0.04f, 0.06f, 1});
    // The panel component sits on the very cover it is given as its panel, so hiding the cover
    // switches off its own object.
    auto& v = cover->AddComponent<RewardedVideoPanel>();
    v.panel = cover;
    v.titleTxt = &b.LabelNode("AdVideoTitle", cover, 200, 14, 880, 48, "", 36, kGold,
                              Text::Align::Center, true);
    v.picture = &UiBuilder::Picture(b.Node("AdVideoPic", cover, 200, 70, 880, 495), "");
    // Lies over the picture's lowest 70 units: the picture ends at 70 + 495 = 565, and so does the
    // band at 495 + 70.
    GameObject* band = b.Cover("AdVideoBand", cover, 200, 495, 880, 70, kBand);
    v.frameTxt = &b.LabelNode("AdVideoFrameTxt", band, 20, 0, 840, 70, "", 30, kWhite);
    b.Pic("AdVideoBarBack", cover, 200, 584, 880, 14, art::kBarBack);
    // Same rectangle as the bar's back, so the back shows wherever the fill has not reached.
    v.progress = &UiBuilder::Fill(b.Node("AdVideoProgress", cover, 200, 584, 880, 14),
                                  art::kBarFill, Image::FillMethod::Horizontal);
    v.timeTxt = &b.LabelNode("AdVideoTimeTxt", cover, 200, 616, 420, 56, "", 28, kWhite,
                             Text::Align::Left, true);
    GameObject* skip = b.Button("AdVideoSkipBtn", cover, 820, 612, 260, 64, art::kButtonGrey,
                                "Skip", 26, [&v] { v.Skip(); });
    v.skipTxt = b.CaptionOf(skip);
    cover->SetActive(false);
    return v;
}

}  // namespace

AdsCallingScript& BuildAdsObject(engine::Scene& scene) {
    UiBuilder b(scene);
    GameObject* root = b.Node("AdsObj", nullptr, 0, 0, 1280, 720);
    auto& panels = root->AddComponent<AdPanels>();
    // The top strip starts at 0 and the bottom one at 620, so that its 100 units end at the
    // screen's 720.
    panels.top = BuildBanner(b, root, "AdBannerTop", 0);
    panels.bottom = BuildBanner(b, root, "AdBannerBottom", 620);
    BuildInterstitial(b, root, panels);
    panels.video = &BuildVideo(b, root);

    auto& ads = UiBuilder::Deferred<AdsCallingScript>(root);
    // With nothing set, banners and the interstitial at start are off, while interstitials and
    // rewarded videos are on.
    const engine::Settings& s = engine::Settings::Current();
    ads.appId = s.GetString("ads.appId", ad_settings::kAppId);
    ads.useBanner = s.GetBool("ads.banner", false);
    ads.BannerId = s.GetString("ads.bannerId", ad_settings::kBannerId);
    ads.isSmartBanner = s.GetBool("ads.standardBanner", false);
    ads.Banner_onDown = s.GetBool("ads.bannerOnDown", false);
    ads.useIntertitial = s.GetBool("ads.interstitial", true);
    ads.interId = s.GetString("ads.interstitialId", ad_settings::kInterstitialId);
    ads.useRwrdVideo = s.GetBool("ads.rewarded", true);
    ads.RwrdVideoId = s.GetString("ads.rewardedId", ad_settings::kRewardedId);
    ads.testDevice = s.GetString("ads.testDevice", ad_settings::kTestDevice);
    ads.isFirstTimer = s.GetBool("ads.interstitialAtStart", false);
    ads.showRequests = {&NetworkManeger::OnShowAdsCall, &GameController::OnShowAdsCall};
    ads.screen = &panels;
    // Must stay last: whatever starts when the root is switched on then finds the ids, show
    // requests and screen in place.
    root->SetActive(true);
    return ads;
}

}  // namespace tp
