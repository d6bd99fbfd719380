// The social network as the game sees it: initialise, the login with read permissions,
// graph GET requests with a JSON or a picture reply, the graph path of a picture at a size,
// and share. Every answer reaches its callback in the network phase of a later frame, never
// inside the call, so no request holds a frame. The real client (GraphSdk) is installed by
// the app; scene tests install a fake of this interface.
// Thread rule: main thread (one SDK per engine thread); callbacks run there too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tp::sdk {

struct LoginResult {
    enum class Kind {
        None,       // no result (the login was dropped before it ended)
        Success,    // logged in: a token is held
        Cancelled,  // the user refused, or the browser never came back in time
        Error,      // the flow failed (the reply says why, for logs)
    };
    Kind kind = Kind::None;
    std::string error;
    // The text the network answered with; empty counts as no answer.
    std::string rawResult;
};

struct GraphResult {
    bool ok = false;
    int status = 0;
    std::string error;  // the graph's error message, or why the request failed
    std::string text;   // a JSON reply
    // A picture reply: the bytes as they came (PNG or JPEG), decoded by the caller.
    std::vector<uint8_t> picture;
    bool isPicture() const { return !picture.empty(); }
};

class ISocialSdk {
public:
    virtual ~ISocialSdk() = default;

    // Reads the stored login; done runs once that is over.
    virtual void Init(std::function<void()> done) = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsLoggedIn() const = 0;
    // Opens the network's login in the system browser and waits for it off the frame.
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(const LoginResult&)> done) = 0;
    // A graph GET ("/me?fields=name,id", "/me/picture", "/{id}/picture?width=..").
    virtual void API(const std::string& query, std::function<void(const GraphResult&)> done) = 0;
    // Opens the share dialog for a link; done says whether it could be opened.
    virtual void ShareLink(const std::string& contentUrl, const std::string& title,
                           const std::string& description, const std::string& pictureUrl,
                           std::function<void(bool)> done) = 0;
    virtual void LogOut() = 0;
    // The user's access token while logged in (the game server's invitation endpoint asks
    // for it); empty otherwise.
    virtual std::string AccessToken() const { return {}; }
};

// The graph path of a user's picture at a size: "/ID/picture?width=W&height=H".
std::string PictureQuery(const std::string& id, int width, int height);

// The thread's SDK; nullptr until the app or a test installs one.
class SocialSdk {
public:
    static ISocialSdk* Current();
    static void Use(std::shared_ptr<ISocialSdk> sdk);
};

}  // namespace tp::sdk
