#include "online/NetworkManeger.h"

#include <algorithm>

#include "menus/MenuPanel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Text.h"
#include "platform/net/Client.h"
#include "platform/web/WebClient.h"
#include "profile/AmountText.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/omni.h"

namespace tp {

using engine::GameObject;
using engine::PlayerPrefs;
using engine::Settings;

namespace {

// The thread's multiplayer client, at the address the settings give (connection and lobby;
// the room search comes with the matchmaking). The client is taken on the first connection,
// so a menu that never goes online starts no network.
class ClientServiceLink : public ServiceLink, public net::ConnectionCallbacks {
public:
    explicit ClientServiceLink(NetworkManeger& owner) : owner_(owner) {}
    ~ClientServiceLink() override {
        if (client_) client_->RemoveCallbackTarget(this);
    }

    void Connect(const std::string& gameVersion) override {
        net::Client& client = Take();
        // Already connected (the menu scene loaded again): go on from where the client is.
        if (client.IsConnected()) {
            if (client.InsideLobby()) owner_.OnJoinedLobby();
            else if (client.State() == net::ClientState::ConnectedToMaster) owner_.OnConnectedToMaster();
            return;
        }
        const Settings& settings = Settings::Current();
        client.Connect(settings.GetString("relay.host", "127.0.0.1"), settings.GetInt("relay.port", 5055), gameVersion);
    }
    void Disconnect() override {
        if (client_) client_->Disconnect();
    }
    void JoinLobby(const std::string& lobbyName) override { Take().JoinLobby(lobbyName); }
    bool connected() const override { return client_ && client_->IsConnected(); }
    bool connectedAndReady() const override { return client_ && client_->IsConnectedAndReady(); }
    bool insideLobby() const override { return client_ && client_->InsideLobby(); }

    void OnConnectedToMaster() override { owner_.OnConnectedToMaster(); }
    void OnJoinedLobby() override { owner_.OnJoinedLobby(); }
    void OnDisconnected(net::DisconnectCause cause, const std::string&) override {
        switch (cause) {
            case net::DisconnectCause::FailedToConnect: owner_.OnFailedToConnect(); break;
            case net::DisconnectCause::Timeout:
            case net::DisconnectCause::ClosedByServer: owner_.OnConnectionFail(); break;
            default: break;
        }
        owner_.OnDisconnected();
    }

private:
    net::Client& Take() {
        if (!client_) {
            client_ = &net::Client::Current();
            client_->AddCallbackTarget(this);
        }
        return *client_;
    }

    NetworkManeger& owner_;
    net::Client* client_ = nullptr;
};

thread_local ServiceLinkFactory tLinkFactory;

void Send(GameObject* obj, const char* operation) {
    if (obj) obj->SendMessage(operation);
}

}  // namespace

void NetworkManeger::UseServiceLink(ServiceLinkFactory factory) { tLinkFactory = std::move(factory); }

void NetworkManeger::BindOperations(engine::OpTable<NetworkManeger>& ops) {
    ops.Bind("ClickGuest", &NetworkManeger::ClickGuest);
    ops.Bind("FbBtn", &NetworkManeger::FbBtn);
    ops.Bind("ChkFbLoginNow", &NetworkManeger::ChkFbLoginNow);
    ops.Bind("OnSplash", &NetworkManeger::OnSplash);
    ops.Bind("OnMenu", &NetworkManeger::OnMenu);
    ops.Bind("OnMenuNow", &NetworkManeger::OnMenuNow);
    ops.Bind("PlayNowPress", &NetworkManeger::PlayNowPress);
    ops.Bind("JokerNowPress", &NetworkManeger::JokerNowPress);
    ops.Bind("MuflisNowPress", &NetworkManeger::MuflisNowPress);
    ops.Bind("HukamNowPress", &NetworkManeger::HukamNowPress);
    ops.Bind("PrivateNowPress", &NetworkManeger::PrivateNowPress);
    ops.Bind("ConnectionErrorMsg", &NetworkManeger::ConnectionErrorMsg);
    ops.Bind("OffLineMode", &NetworkManeger::OffLineMode);
    ops.Bind("Canclebtn", &NetworkManeger::Canclebtn);
    ops.Bind("InRoomNetOff", &NetworkManeger::InRoomNetOff);
    ops.Bind("ShowRewardedVideo", &NetworkManeger::ShowRewardedVideo);
    ops.Bind("YesQuit", &NetworkManeger::YesQuit);
    ops.Bind("NoQuit", &NetworkManeger::NoQuit);
    ops.Bind("OnConnectedToMaster", &NetworkManeger::OnConnectedToMaster);
    ops.Bind("OnJoinedLobby", &NetworkManeger::OnJoinedLobby);
    ops.Bind("OnFailedToConnect", &NetworkManeger::OnFailedToConnect);
    ops.Bind("OnConnectionFail", &NetworkManeger::OnConnectionFail);
    ops.Bind("OnDisconnected", &NetworkManeger::OnDisconnected);
}

// ---- Boot ------------------------------------------------------------------------------

void NetworkManeger::Awake() {
    lobbyName = "FriendsLobby";
    link_ = tLinkFactory ? tLinkFactory(*this) : nullptr;
    if (!link_) link_ = std::make_unique<ClientServiceLink>(*this);
    SeedFirstRun();
    Send(SplashScreenObj, "StartSplash");
}

void NetworkManeger::Start() {
    TakeStartCash();
    if (!anim_script) anim_script = GameObject::FindWithTag("AnimAll");
    if (!Pinfo_Script) Pinfo_Script = GameObject::FindWithTag("PObj");
    roomchkType = "N123";
    StartSequence(WaitToConnect());
}

void NetworkManeger::Update() {
    if (engine::Input::GetKeyDown(engine::Key::Escape)) BackKey();
}

engine::Sequence NetworkManeger::WaitToConnect() {
    co_await engine::Wait(3.0f);
    TryToConnect();
}

// ---- Connection attempt ----------------------------------------------------------------

void NetworkManeger::TryToConnect() {
    if (!CheckNet()) {
        ShowPanel(ErrorMsgUi);
        return;
    }
    if (IsShowing(MenuObj)) {
        ConnectToService();
    } else if (PlayerPrefs::GetInt(keys::kFbll) == 1 && FbloginObj && FbloginObj->SendMessage("ChkFbLogin")) {
        // The social login part finishes the way to the menu (ChkFbLoginNow).
    } else {
        // Without a social login part to ask, the choice is the user's.
        OnSplash();
    }
    omni::isNotConnected = false;
}

bool NetworkManeger::CheckNet() {
    const Settings& settings = Settings::Current();
    web::WebRequest request;
    request.url = settings.GetString("internet.checkUrl", "http://127.0.0.1:8080/");
    // The check blocks the frame: keep it well under two seconds whatever the setting says.
    request.timeoutSeconds = std::clamp(settings.GetDouble("internet.checkTimeoutSeconds", 1.5), 0.1, 1.8);
    request.maxBodyBytes = 0;
    return web::WebClient::Get(request).ok;
}

void NetworkManeger::OnSplash() {
    HidePanel(GameLodingObj);
    if (!IsShowing(MenuObj)) ShowPanel(PlayasObj);
    Send(SplashScreenObj, "OffSplash");
}

void NetworkManeger::ConnectToService() {
    link_->Connect(kGameVersion);
    StopSequence(watchdog_);
    const float seconds = static_cast<float>(Settings::Current().GetDouble("relay.connectTimeoutSeconds", 6.0));
    watchdog_ = StartSequence(ConnectWatchdog(seconds));
}

void NetworkManeger::DisconnectService() {
    StopSequence(watchdog_);
    link_->Disconnect();
}

engine::Sequence NetworkManeger::ConnectWatchdog(float seconds) {
    co_await engine::Wait(seconds);
    if (!link_->insideLobby()) OnFailedToConnect();
}

// ---- Entry choice ----------------------------------------------------------------------

void NetworkManeger::ClickGuest() {
    ConnectToService();
    ShowPanel(GameLodingObj);
    EnterAsGuest();
    OnMenu();
}

void NetworkManeger::FbBtn() {
    // No social login object to answer: stay on the choice instead of waiting for nothing.
    if (!FbloginObj || !FbloginObj->SendMessage("ChkFbLogin")) return;
    ShowPanel(GameLodingObj);
    HidePanel(PlayasObj);
}

void NetworkManeger::ChkFbLoginNow() {
    if (!omni::fb_login) {
        OnSplash();
        return;
    }
    if (!link_->connectedAndReady()) ConnectToService();
    float wait = 2.5f;
    if (PlayerPrefs::GetInt(keys::kFirstLogin) == 1) {
        PlayerPrefs::SetInt(keys::kFirstLogin, 0);
        wait = 8.0f;
    }
    StartSequence(WaitThenMenu(wait));
}

engine::Sequence NetworkManeger::WaitThenMenu(float seconds) {
    co_await engine::Wait(seconds);
    OnMenu();
}

// ---- Main menu -------------------------------------------------------------------------

void NetworkManeger::OnMenu() {
    Send(SplashScreenObj, "On_Menu");
    HidePanel(PlayasObj);
    if (gamePlayObj) HidePanel(gamePlayObj->child(0));
    OnMenuNow();
}

void NetworkManeger::OnMenuNow() {
    HidePanel(FbIconLogin);
    HidePanel(FbNIconLogin);
    ShowPanel(MainMenuCon);
    ShowPanel(MenuObj);
    Send(MenuObj, "SoundOn");
    HidePanel(PlayerInfo3d);
    if (MenuObj && MenuObj->child(0)) {
        if (auto* chips = MenuObj->child(0)->child(0) ? MenuObj->child(0)->child(0)->GetComponent<engine::Text>() : nullptr)
            chips->text = "$ " + AmountText(OnlineBalance());
    }
    if (!IsShowing(LodingObj)) Send(MainMenuCon, "WhenOnMenu");
    HidePanel(PlayasObj);
    Send(anim_script, "ResetPosi");
}

// ---- Online buttons --------------------------------------------------------------------

void NetworkManeger::PlayNowPress() { QuickPlay(); }
void NetworkManeger::JokerNowPress() { QuickPlay(); }
void NetworkManeger::MuflisNowPress() { QuickPlay(); }
void NetworkManeger::HukamNowPress() { QuickPlay(); }

void NetworkManeger::QuickPlay() {
    if (omni::isNotConnected) return;
    // Before the lobby is reached the press only (re)connects; the user presses again once
    // it is. The room search inside the lobby comes with the multiplayer client.
    if (!link_->insideLobby()) ConnectToService();
}

void NetworkManeger::PrivateNowPress() {
    // Creating the private room needs the lobby; before it the press (re)connects.
    if (omni::isNotConnected) return;
    if (!link_->insideLobby()) ConnectToService();
}

// ---- Failures and offline mode ---------------------------------------------------------

void NetworkManeger::ConnectionErrorMsg() {
    Send(anim_script, "OffGamePlayObj");
    HidePanel(ErrorMsgUi);
    if (!omni::isNotConnected) {
        TryToConnect();
    } else if (IsShowing(gamePlayObj)) {
        HidePanel(gamePlayObj);
        OffLineMode();
    } else if (!omni::pun_roomjoined) {
        OffLineMode();
    }
    omni::isNotConnected = true;
}

void NetworkManeger::OffLineMode() {
    omni::fb_login = false;
    omni::pun_connected = false;
    omni::pun_roomjoined = false;
    nowDisServer = true;
    // Giving up on the service: a late watchdog must not bring the error panel back.
    StopSequence(watchdog_);
    HideTableScreen();
    Send(MainMenuCon, "OffMenuBtn");
    HidePanel(ErrorMsgUi);
    HidePanel(PlayasObj);
    HidePanel(GameLodingObj);
    HidePanel(LodingObj);
    OnMenuNow();
    Send(SplashScreenObj, "OffSplash");
}

void NetworkManeger::HideTableScreen() {
    if (!IsShowing(gamePlayObj)) return;
    HidePanel(BackMenu);
    HidePanel(BackHelp);
    HidePanel(BackChat);
    HidePanel(gamePlayObj);
}

void NetworkManeger::Canclebtn() {
    Send(anim_script, "OffGamePlayObj");
    ShowPanel(GameLodingObj);
    HideTableScreen();
    OffLineMode();
}

void NetworkManeger::InRoomNetOff() {
    Send(anim_script, "OffPlayer");
    Canclebtn();
}

void NetworkManeger::ShowRewardedVideo() { OnShowAdsCall.Invoke(4); }

void NetworkManeger::YesQuit() {
    if (auto* engine = engine::Engine::Current()) engine->RequestQuit();
}

// Closes the dialog on every platform; ending the process from a "no" button left desktop
// users with a dialog they could not close.
void NetworkManeger::NoQuit() { HidePanel(QuitObj); }

void NetworkManeger::BackKey() {
    if (IsShowing(ErrorMsgUi) || !IsShowing(MenuObj)) return;
    if (IsShowing(SelectCharacter)) {
        HidePanel(SelectCharacter);
        HidePanel(Model3D);
    } else if (IsShowing(SettingObj)) {
        HidePanel(SettingObj);
    } else if (IsShowing(BonusObj)) {
        HidePanel(BonusObj);
    } else if (IsShowing(WLObj) || IsShowing(ShareObj)) {
        HidePanel(WLObj);
    } else if (IsShowing(EnoughcashErr)) {
        HidePanel(EnoughcashErr);
    } else if (IsShowing(QuitObj)) {
        // Already asking.
    } else {
        OnShowAdsCall.Invoke(5);
        ShowPanel(QuitObj);
    }
}

// ---- Service callbacks -----------------------------------------------------------------

void NetworkManeger::OnConnectedToMaster() { link_->JoinLobby(lobbyName); }

void NetworkManeger::OnJoinedLobby() {
    StopSequence(watchdog_);
    if (link_->connected()) omni::pun_connected = true;
    HidePanel(FbIconLogin);
    HidePanel(FbNIconLogin);
    HidePanel(GameLodingObj);
    omni::isNotConnected = false;
    if (omni::isLeaveCall) {
        omni::isLeaveCall = false;
        OnShowAdsCall.Invoke(1);
    }
}

void NetworkManeger::OnFailedToConnect() {
    StopSequence(watchdog_);
    ShowPanel(ErrorMsgUi);
}

void NetworkManeger::OnConnectionFail() {
    StopSequence(watchdog_);
    ShowPanel(ErrorMsgUi);
    nowDisServer = true;
}

void NetworkManeger::OnDisconnected() {
    omni::pun_connected = false;
    omni::pun_roomjoined = false;
    nowDisServer = true;
}

}  // namespace tp
