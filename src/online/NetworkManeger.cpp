#include "online/NetworkManeger.h"

#include <algorithm>
#include <chrono>

#include "levels/CheckRoomInfo.h"
#include "levels/PrivateRoomInfo.h"
#include "online/ControleTurn.h"
#include "online/TableControlPrefab.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/MenuPanel.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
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

// The thread's multiplayer client, at the address the settings give. The client is taken on
// the first connection, so a menu that never goes online starts no network.
class ClientServiceLink : public ServiceLink, public net::ConnectionCallbacks {
public:
    explicit ClientServiceLink(NetworkManeger& owner) : owner_(owner) {}

    void Connect(const std::string& gameVersion) override {
        net::Client& client = Take();
        // Already connected (the menu scene loaded again): go on from where the client is.
        if (client.IsConnected()) {
            if (client.InsideLobby())
                owner_.OnJoinedLobby();
            else if (client.State() == net::ClientState::ConnectedToMaster)
                owner_.OnConnectedToMaster();
            return;
        }
        const Settings& settings = Settings::Current();
        client.Connect(settings.GetString("relay.host", "127.0.0.1"),
                       settings.GetInt("relay.port", 5055), gameVersion);
    }
    void Disconnect() override {
        if (client_) client_->Disconnect();
    }
    void JoinLobby(const std::string& lobbyName) override { Take().JoinLobby(lobbyName); }
    bool connected() const override { return client_ && client_->IsConnected(); }
    bool connectedAndReady() const override { return client_ && client_->IsConnectedAndReady(); }
    bool insideLobby() const override { return client_ && client_->InsideLobby(); }

    bool JoinRandomRoom(const net::Properties& expected, int maxPlayers) override {
        return Take().JoinRandomRoom(expected, maxPlayers);
    }
    bool CreateRoom(const std::string& name, const net::RoomOptions& options,
                    const std::string& lobby) override {
        return Take().CreateRoom(name, options, lobby);
    }
    bool JoinRoom(const std::string& name) override { return Take().JoinRoom(name); }
    bool LeaveRoom() override { return client_ && client_->LeaveRoom(); }
    bool inRoom() const override { return client_ && client_->InRoom(); }
    std::string webUrl(double askSeconds) override {
        const net::Client* client = client_ ? client_ : net::Client::CurrentOrNull();
        if (client && !client->WebUrl().empty()) return client->WebUrl();
        if (asked_.empty()) {
            const Settings& settings = Settings::Current();
            asked_ = net::AskWebUrl(settings.GetString("relay.host", "127.0.0.1"),
                                    settings.GetInt("relay.port", 5055), askSeconds);
        }
        return asked_;
    }
    std::string roomName() const override {
        const net::RoomInfo* room = client_ ? client_->CurrentRoom() : nullptr;
        return room ? room->name : std::string();
    }

    void OnConnectedToMaster() override { owner_.OnConnectedToMaster(); }
    void OnJoinedLobby() override { owner_.OnJoinedLobby(); }
    void OnRoomListUpdate(const std::vector<net::RoomInfo>& rooms) override {
        owner_.OnRoomListUpdate(rooms);
    }
    void OnJoinedRoom() override { owner_.OnJoinedRoom(); }
    void OnLeftRoom() override { owner_.OnLeftRoom(); }
    void OnJoinRandomFailed(net::FailureCode, const std::string&) override {
        owner_.OnJoinRandomFailed();
    }
    void OnJoinRoomFailed(net::FailureCode, const std::string&) override {
        owner_.OnJoinRoomFailed();
    }
    void OnCreateRoomFailed(net::FailureCode, const std::string&) override {
        owner_.OnCreateRoomFailed();
    }
    void OnDisconnected(net::DisconnectCause cause, const std::string&) override {
        switch (cause) {
            case net::DisconnectCause::FailedToConnect:
                owner_.OnFailedToConnect();
                break;
            case net::DisconnectCause::Timeout:
            case net::DisconnectCause::ClosedByServer:
                owner_.OnConnectionFail();
                break;
            default:
                break;
        }
        owner_.OnDisconnected();
    }

private:
    net::Client& Take() {
        if (!client_) {
            client_ = &net::Client::Current();
            listening_ = client_->Subscribe(*this);
        }
        return *client_;
    }

    NetworkManeger& owner_;
    net::Client* client_ = nullptr;
    engine::Subscription listening_;
    std::string asked_;  // the web host the service named when asked before connecting
};

thread_local ServiceLinkFactory tLinkFactory;

void Send(GameObject* obj, const char* operation) {
    if (obj) obj->SendMessage(operation);
}

}  // namespace

void NetworkManeger::UseServiceLink(ServiceLinkFactory factory) {
    tLinkFactory = std::move(factory);
}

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
    ops.Bind("SetCustomRoom", &NetworkManeger::SetCustomRoom);
    ops.Bind("SetPrivateRoom", &NetworkManeger::SetPrivateRoom);
    ops.Bind("CreateNewRoom", &NetworkManeger::CreateNewRoom);
    ops.Bind("join_room", &NetworkManeger::join_room);
    ops.Bind("change_room", &NetworkManeger::change_room);
    ops.Bind("SwitchRoom", &NetworkManeger::SwitchRoom);
}

// ---- Boot ------------------------------------------------------------------------------

void NetworkManeger::Awake() {
    lobbyName = "FriendsLobby";
    if (RoomControlObj.empty()) RoomControlObj = kTableControlPrefab;
    if (!engine::SceneManager::HasPrefab(RoomControlObj)) RegisterTableControlPrefab();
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
    } else if (PlayerPrefs::GetInt(keys::kFbll) == 1 && FbloginObj &&
               FbloginObj->SendMessage("ChkFbLogin")) {
        // The social login part finishes the way to the menu (ChkFbLoginNow).
    } else if (omni::playAsGuest) {
        // Back from the offline table: the guest chose already this run, so straight to the
        // menu as that guest.
        ClickGuest();
    } else {
        // Without a social login part to ask, the choice is the user's.
        OnSplash();
    }
    omni::isNotConnected = false;
}

bool NetworkManeger::CheckNet() {
    using Clock = std::chrono::steady_clock;
    const Settings& settings = Settings::Current();
    // The check blocks the frame: keep it well under two seconds whatever the setting says.
    double budget = std::clamp(settings.GetDouble("internet.checkTimeoutSeconds", 1.5), 0.1, 1.8);
    web::WebRequest request;
    request.url = settings.GetString("internet.checkUrl", "");
    if (request.url.empty()) {
        const auto asked = Clock::now();
        request.url = WebHostUrl(budget / 2) + "/";
        budget -= std::chrono::duration<double>(Clock::now() - asked).count();
    }
    request.timeoutSeconds = std::max(0.1, budget);
    request.maxBodyBytes = 0;
    return web::WebClient::Get(request).ok;
}

std::string NetworkManeger::WebHostUrl(double askSeconds) {
    // The game server's own web host, wherever the game points (its port need not be 8080).
    std::string url = link_->webUrl(askSeconds);
    if (url.empty())
        url = "http://" + Settings::Current().GetString("relay.host", "127.0.0.1") + ":8080";
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

void NetworkManeger::OnSplash() {
    HidePanel(GameLodingObj);
    if (!IsShowing(MenuObj)) ShowPanel(PlayasObj);
    Send(SplashScreenObj, "OffSplash");
}

void NetworkManeger::ConnectToService() {
    link_->Connect(kGameVersion);
    StopSequence(watchdog_);
    const float seconds =
        static_cast<float>(Settings::Current().GetDouble("relay.connectTimeoutSeconds", 6.0));
    watchdog_ = StartSequence(ConnectWatchdog(seconds));
}

void NetworkManeger::DisconnectService() {
    StopSequence(watchdog_);
    link_->Disconnect();
}

engine::Sequence NetworkManeger::ConnectWatchdog(float seconds) {
    co_await engine::Wait(seconds);
    // At a table already (a connect asked again while there): nothing failed.
    if (!link_->insideLobby() && !link_->inRoom()) OnFailedToConnect();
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
        if (auto* chips = MenuObj->child(0)->child(0)
                              ? MenuObj->child(0)->child(0)->GetComponent<engine::Text>()
                              : nullptr)
            chips->text = DollarAmountText(OnlineBalance());
    }
    // The loading cover sits on the table screen, which OnMenu has just hidden: its own flag
    // tells a table switch under way, when the won/lost line must wait for the real return.
    if (!LodingObj || !LodingObj->activeSelf()) Send(MainMenuCon, "WhenOnMenu");
    HidePanel(PlayasObj);
    Send(anim_script, "ResetPosi");
}

// ---- Online buttons --------------------------------------------------------------------

void NetworkManeger::PlayNowPress() {
    QuickPlay();
}
void NetworkManeger::JokerNowPress() {
    QuickPlay();
}
void NetworkManeger::MuflisNowPress() {
    QuickPlay();
}
void NetworkManeger::HukamNowPress() {
    QuickPlay();
}

void NetworkManeger::QuickPlay() {
    if (omni::isNotConnected) return;
    // Before the lobby and its room list the press only (re)connects; the user presses again
    // once the lobby is joined.
    if (!roomsList || !link_->insideLobby()) {
        ConnectToService();
        return;
    }
    ShowPanel(GameLodingObj);
    CallFromSwitch = false;
    if (link_->connected()) JoinRandomForKey();
}

void NetworkManeger::JoinRandomForKey() {
    SetCustomRoom();
    link_->JoinRandomRoom({{roomchkType, 1}}, 5);
}

void NetworkManeger::PrivateNowPress() {
    // Creating the private room needs the lobby; before it the press (re)connects.
    if (omni::isNotConnected) return;
    if (!link_->insideLobby()) {
        ConnectToService();
        return;
    }
    ShowPanel(GameLodingObj);
    if (link_->connected()) CreateNewRoom();
}

// ---- Rooms -----------------------------------------------------------------------------

std::optional<std::string> NetworkManeger::RoomKindKey(int gameMode, int roomType) {
    const char* label = gameMode == 1   ? "Simple"
                        : gameMode == 2 ? "Joker"
                        : gameMode == 4 ? "Muflis"
                        : gameMode == 5 ? "Hukam"
                                        : nullptr;
    if (!label) return std::nullopt;
    return label + std::to_string(roomType);
}

void NetworkManeger::SetCustomRoom() {
    gameObject().SendMessage("funtionRoomInfo");
    // Any other mode keeps the key of the previous search.
    if (auto key = RoomKindKey(omni::Game_Mode, omni::RoomType)) roomchkType = *key;
    roomOptions = net::RoomOptions{};
    roomOptions.maxPlayers = 5;
    roomOptions.isOpen = true;
    roomOptions.isVisible = true;
    roomOptions.customProperties = {{roomchkType, 1}};
    roomOptions.lobbyProperties = {roomchkType, "ai"};
}

void NetworkManeger::SetPrivateRoom() {
    roomchkType = "Private";
    roomOptions = net::RoomOptions{};
    roomOptions.maxPlayers = 5;
    roomOptions.isOpen = true;
    roomOptions.isVisible = false;
    roomOptions.customProperties = {{"Private", 1}};
    roomOptions.lobbyProperties = {"Private", "ai"};
}

void NetworkManeger::CreateNewRoom() {
    if (!link_->connected()) return;
    if (omni::private_GameMode == 10) {
        SetPrivateRoom();
    } else if (RoomKindKey(omni::Game_Mode, omni::RoomType)) {
        SetCustomRoom();
    }
    link_->CreateRoom("", roomOptions, lobbyName);
}

void NetworkManeger::join_room() {
    if (omni::frndPrivteReq != 1) {
        auto* levels = gameObject().GetComponent<CheckRoomInfo>();
        const bool tooFew = levels ? levels->chkCashInfo(omni::simpleRoomVal)
                                   : HasTooFewChips(LeastBalanceForLevel(omni::simpleRoomVal));
        if (tooFew) {
            Send(MainMenuCon, "ShowChipsError");
            return;
        }
        omni::RoomType = omni::simpleRoomVal;
    } else {
        auto* panel = Pinfo_Script ? Pinfo_Script->GetComponent<PrivateRoomInfo>() : nullptr;
        const PrivatePosition* position = PrivatePositionAt(omni::privatTVal);
        const bool tooFew = panel ? panel->ChkCash(omni::privatTVal)
                                  : HasTooFewChips(position ? position->p_BootAmount : 0.0f);
        if (tooFew) {
            Send(MainMenuCon, "ShowChipsError");
            return;
        }
    }
    if (omni::pun_roomjoined) {
        Send(anim_script, "OffPlayer");
        link_->LeaveRoom();
    }
    StartSequence(JoinFriendRoom());
}

engine::Sequence NetworkManeger::JoinFriendRoom() {
    co_await engine::Wait(1.5f);
    link_->JoinRoom(omni::temp_join_frnd_room);
    co_await engine::Wait(1.0f);
    // Once more only when the first attempt is over without a room; asking while it is
    // still on its way would only be refused.
    if (!omni::pun_roomjoined && !link_->inRoom() && link_->connectedAndReady())
        link_->JoinRoom(omni::temp_join_frnd_room);
}

void NetworkManeger::change_room(bool isSwitchCall) {
    Send(anim_script, "OffPlayer");
    StartSequence(LeaveRoomLater(isSwitchCall));
}

engine::Sequence NetworkManeger::LeaveRoomLater(bool isSwitchCall) {
    co_await engine::Wait(1.5f);
    link_->LeaveRoom();
    isFindTable = false;
    CallFromSwitch = false;
    switchTarget_.clear();
    if (isSwitchCall) {
        CallFromSwitch = true;
        SwitchRoom();
    }
}

void NetworkManeger::SwitchRoom() {
    if (!roomsList) return;
    if (RoomKindKey(omni::Game_Mode, omni::RoomType)) SetCustomRoom();
    for (const auto& room : *roomsList) {
        if (!room.customProperties.count(roomchkType) || room.name == currRoomName) continue;
        switchTarget_ = room.name;
        isFindTable = true;
        break;
    }
}

void NetworkManeger::OnRoomListUpdate(const std::vector<net::RoomInfo>& rooms) {
    roomsList = rooms;
}

void NetworkManeger::OnJoinedRoom() {
    // The view chosen in the menu while the last table was in play is this table's.
    omni::TakeChosenView3D();
    omni::pun_roomjoined = true;
    omni::isNotConnected = false;
    Send(MenuObj, "SoundOff");
    HidePanel(MenuObj);
    const std::string name = link_->roomName();
    if (!omni::temp_join_frnd_room.empty() && omni::temp_join_frnd_room == name) {
        if (omni::frndPrivteReq == 1) {
            omni::private_GameMode = 10;
            if (Pinfo_Script) Pinfo_Script->SendMessage("FriendRqPStart", omni::privatTVal);
        } else {
            gameObject().SendMessage("GetFrndRoomInfo");
        }
    }
    HidePanel(GameLodingObj);
    // A table object left over from the last room must not answer this room's calls.
    for (auto* old : GameObject::FindGameObjectsWithTag("turn")) GameObject::Destroy(old);
    engine::SceneManager::Instantiate(RoomControlObj);
    GameObject* table = GameObject::FindWithTag("turn");
    ContScript = table ? table->GetComponent<ControleTurn>() : nullptr;
    if (ControleTurn* turn = ContScript.get()) {
        turn->is_Watch = false;
        turn->isWatchany = false;
    }
    currRoomName = name;
    omni::temp_room_name = name;
    if (!omni::playAsGuest || omni::fb_login) {
        ShowPanel(FbIconLogin);
        ShowPanel(FbNIconLogin);
    } else {
        ShowPanel(FbNotLoginMenu);
        ShowPanel(FbNIconLogin);
    }
    gameObject().SendMessage("RoomInoShow");
    HidePanel(LodingObj);
}

void NetworkManeger::OnLeftRoom() {
    omni::pun_roomjoined = false;
    omni::TakeChosenView3D();
    omni::temp_room_name.clear();
    omni::private_GameMode = 0;
    OnMenu();
    HidePanel(FbIconLogin);
    HidePanel(FbNIconLogin);
    // The turn engine removes its table object when the room is left; this makes sure of it.
    for (auto* table : GameObject::FindGameObjectsWithTag("turn")) GameObject::Destroy(table);
    ContScript = nullptr;
}

void NetworkManeger::OnJoinRandomFailed() {
    CreateNewRoom();
}

void NetworkManeger::OnJoinRoomFailed() {
    omni::pun_roomjoined = false;
    // A failed join after a leave leaves the client on the master side outside the lobby,
    // where the next search could not start: go back to the lobby.
    if (link_->connectedAndReady() && !link_->insideLobby() && !link_->inRoom())
        link_->JoinLobby(lobbyName);
}

void NetworkManeger::OnCreateRoomFailed() {
    // Nothing was joined: do not leave the user waiting behind the indicator.
    HidePanel(GameLodingObj);
    HidePanel(LodingObj);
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

void NetworkManeger::ShowRewardedVideo() {
    OnShowAdsCall.Invoke(4);
}

void NetworkManeger::YesQuit() {
    if (auto* engine = engine::Engine::Current()) engine->RequestQuit();
}

// Closes the dialog on every platform; ending the process from a "no" button left desktop
// users with a dialog they could not close.
void NetworkManeger::NoQuit() {
    HidePanel(QuitObj);
}

void NetworkManeger::BackKey() {
    if (IsShowing(ErrorMsgUi) || !IsShowing(MenuObj) || IsShowing(QuitObj)) return;
    // The panel in front closes first, so a panel opened over another never hides a quit
    // dialog behind it; with none open, the quit dialog opens.
    std::vector<engine::BackStep> steps{
        {SelectCharacter, IsShowing(SelectCharacter),
         [this] {
             HidePanel(SelectCharacter);
             HidePanel(Model3D);
         }},
        {SettingObj, IsShowing(SettingObj), [this] { HidePanel(SettingObj); }},
        // The bonus is paid as it closes, so the back key closes it the same way.
        {BonusObj, IsShowing(BonusObj), [this] { Send(MainMenuCon, "closs"); }},
        {WLObj, IsShowing(WLObj), [this] { HidePanel(WLObj); }},
        {ShareObj, IsShowing(ShareObj), [this] { HidePanel(WLObj); }},
        {EnoughcashErr, IsShowing(EnoughcashErr), [this] { HidePanel(EnoughcashErr); }},
    };
    for (GameObject* panel : BackClosable)
        steps.push_back({panel, IsShowing(panel), [panel] { HidePanel(panel); }});
    if (engine::CloseTopmost(steps)) return;
    OnShowAdsCall.Invoke(5);
    ShowPanel(QuitObj);
}

// ---- Service callbacks -----------------------------------------------------------------

void NetworkManeger::OnConnectedToMaster() {
    link_->JoinLobby(lobbyName);
}

void NetworkManeger::OnJoinedLobby() {
    StopSequence(watchdog_);
    if (isFindTable && !switchTarget_.empty()) {
        // Back on the master side after the switch's leave: now the found room can be joined.
        link_->JoinRoom(switchTarget_);
        switchTarget_.clear();
    } else if (!isFindTable && CallFromSwitch) {
        if (link_->connected())
            JoinRandomForKey();
        else
            HidePanel(LodingObj);
    }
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
