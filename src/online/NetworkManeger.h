// The boot and connection object of the menu scene (on the object "maneger"): first run,
// the splash and the connection attempt with the internet check, the entry choice, the main
// menu, the back key and the quit dialog, the connection error panel and offline mode; and
// the rooms: quick play by the room kind key, private rooms, a friend's room by name,
// leaving and switching tables, and the table control object of each room joined.
// The multiplayer service sits behind ServiceLink (by default the thread's net::Client); a
// connection that does not reach the lobby in time counts as failed, so every online path
// ends in the connection error panel, then offline mode, even when the service never answers.
// Settings: "internet.checkUrl" (the internet check's page; by default the web host the game
// server names in its welcome, asked of it before the first connection, else port 8080 of
// the relay's host),
// "internet.checkTimeoutSeconds" (1.5, never above 1.8: the check blocks the frame),
// "relay.host" and "relay.port" (127.0.0.1, 5055), "relay.connectTimeoutSeconds" (6).
// Thread rule: main thread; service callbacks arrive there too.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/net/Client.h"

namespace tp {

class NetworkManeger;
class ControleTurn;

// The multiplayer service as the connection object uses it. A link answers through the
// NetworkManeger callbacks (OnConnectedToMaster, OnJoinedLobby, OnFailedToConnect,
// OnConnectionFail, OnDisconnected, and for rooms OnRoomListUpdate, OnJoinedRoom,
// OnLeftRoom, OnJoinRandomFailed, OnJoinRoomFailed, OnCreateRoomFailed), on the main thread.
// The room operations answer false and do nothing on a link without rooms.
class ServiceLink {
public:
    virtual ~ServiceLink() = default;
    virtual void Connect(const std::string& gameVersion) = 0;
    virtual void Disconnect() = 0;
    virtual void JoinLobby(const std::string& lobbyName) = 0;
    virtual bool connected() const = 0;
    virtual bool connectedAndReady() const = 0;
    virtual bool insideLobby() const = 0;

    virtual bool JoinRandomRoom(const net::Properties& /*expected*/, int /*maxPlayers*/) {
        return false;
    }
    virtual bool CreateRoom(const std::string& /*name*/, const net::RoomOptions& /*options*/,
                            const std::string& /*lobby*/) {
        return false;
    }
    virtual bool JoinRoom(const std::string& /*name*/) { return false; }
    virtual bool LeaveRoom() { return false; }
    virtual bool inRoom() const { return false; }
    // The current room's name; empty outside a room.
    virtual std::string roomName() const { return {}; }
    // The web host the service names: from the connection's welcome, else asked of the service
    // (blocking for at most askSeconds). Empty when it is not known.
    virtual std::string webUrl(double /*askSeconds*/) { return {}; }
};

// Makes the link of one connection object; the default links the thread's net::Client.
using ServiceLinkFactory = std::function<std::unique_ptr<ServiceLink>(NetworkManeger&)>;

class NetworkManeger : public engine::Component {
public:
    // Scene objects (set in the scene; any may be missing).
    engine::GameObject* ErrorMsgUi = nullptr;
    engine::GameObject* MainMenuCon = nullptr;
    engine::GameObject* FbIconLogin = nullptr;
    engine::GameObject* FbNIconLogin = nullptr;
    engine::GameObject* FbNotLoginMenu = nullptr;
    engine::GameObject* FbloginObj = nullptr;
    engine::GameObject* MenuObj = nullptr;
    engine::GameObject* SplashScreenObj = nullptr;
    engine::GameObject* PlayasObj = nullptr;
    engine::GameObject* QuitObj = nullptr;
    engine::GameObject* LodingObj = nullptr;
    engine::GameObject* GameLodingObj = nullptr;
    engine::GameObject* SettingObj = nullptr;
    engine::GameObject* BonusObj = nullptr;
    engine::GameObject* WLObj = nullptr;
    engine::GameObject* ShareObj = nullptr;
    engine::GameObject* EnoughcashErr = nullptr;
    engine::GameObject* BackMenu = nullptr;
    engine::GameObject* BackHelp = nullptr;
    engine::GameObject* BackChat = nullptr;
    engine::GameObject* gamePlayObj = nullptr;
    engine::GameObject* PlayerInfo3d = nullptr;
    engine::GameObject* SelectCharacter = nullptr;
    engine::GameObject* Model3D = nullptr;
    // Other menu panels the back key hides when they are in front (the log-in notice, the
    // store, the private table), set in the scene.
    std::vector<engine::GameObject*> BackClosable;

    std::string lobbyName;
    std::string currRoomName;
    bool nowDisServer = false;
    std::string roomchkType;
    bool isFindTable = false;
    bool CallFromSwitch = false;
    engine::GameObject* anim_script = nullptr;   // the table view, tagged "AnimAll"
    engine::GameObject* Pinfo_Script = nullptr;  // the private table panel, tagged "PObj"

    // Rooms. ContScript is the turn engine of the room's table control object (tag "turn");
    // RoomControlObj names the object's template.
    engine::Ref<ControleTurn> ContScript;
    std::optional<std::vector<net::RoomInfo>> roomsList;  // none until the first list arrives
    net::RoomOptions roomOptions;
    std::string RoomControlObj;

    // Ad requests: 1 interstitial after a table, 4 rewarded video, 5 when the quit dialog opens.
    static inline thread_local engine::Event<int> OnShowAdsCall;

    static constexpr const char* kGameVersion = "0.1";

    TP_OPERATIONS(NetworkManeger)

public:
    void Awake() override;
    void Start() override;
    void Update() override;

    // Connection attempt and the internet check.
    void TryToConnect();
    bool CheckNet();
    void OnSplash();
    // The game server's web host, "http://host:port" without a closing slash: the one the
    // service named, else port 8080 of the relay's host. Asking the service before the first
    // connection blocks for at most askSeconds; once connected it is known at once.
    std::string WebHostUrl(double askSeconds);

    // Entry choice.
    void ClickGuest();
    void FbBtn();
    void ChkFbLoginNow();

    // Main menu.
    void OnMenu();
    void OnMenuNow();

    // Online buttons of the menu: quick play in the chosen mode, a private table.
    void PlayNowPress();
    void JokerNowPress();
    void MuflisNowPress();
    void HukamNowPress();
    void PrivateNowPress();

    // Rooms: the property scheme, creation, a friend's room, leaving and switching tables.
    void SetCustomRoom();
    void SetPrivateRoom();
    void CreateNewRoom();
    void join_room();
    void change_room(bool isSwitchCall);
    void SwitchRoom();
    // The room kind key of a mode and level ("Joker" and 4 give "Joker4"); nullopt for a
    // mode without a label.
    static std::optional<std::string> RoomKindKey(int gameMode, int roomType);

    // Failures and offline mode.
    void ConnectionErrorMsg();
    void OffLineMode();
    void Canclebtn();
    void InRoomNetOff();
    void ShowRewardedVideo();
    void YesQuit();
    void NoQuit();

    // Service callbacks.
    void OnConnectedToMaster();
    void OnJoinedLobby();
    void OnFailedToConnect();
    void OnConnectionFail();
    void OnDisconnected();
    void OnRoomListUpdate(const std::vector<net::RoomInfo>& rooms);
    void OnJoinedRoom();
    void OnLeftRoom();
    void OnJoinRandomFailed();
    void OnJoinRoomFailed();
    void OnCreateRoomFailed();

    ServiceLink& link() { return *link_; }
    // Connects with the game version and arms the watchdog that reports a failure when the
    // lobby is not reached in time.
    void ConnectToService();
    // Leaves the service (the offline table) and disarms the watchdog.
    void DisconnectService();

    // Installs the thread's link factory (tests); nullptr restores the default link.
    static void UseServiceLink(ServiceLinkFactory factory);

private:
    engine::Sequence WaitToConnect();
    engine::Sequence ConnectWatchdog(float seconds);
    engine::Sequence WaitThenMenu(float seconds);
    void QuickPlay();
    void HideTableScreen();
    void BackKey();
    void JoinRandomForKey();
    engine::Sequence JoinFriendRoom();
    engine::Sequence LeaveRoomLater(bool isSwitchCall);

    std::unique_ptr<ServiceLink> link_;
    engine::SequenceHandle watchdog_;
    // The room a table switch found: joined once the client is back in the lobby, since the
    // leave it follows is still under way when the switch finds it.
    std::string switchTarget_;
};

}  // namespace tp
