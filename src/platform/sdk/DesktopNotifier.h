// Desktop notifications for what arrives while the game is behind other windows: a title,
// a text, and what to do when the user picks it. The real one speaks to the desktop's
// notification server over the session bus (libnotify); without a session bus (CI, a
// headless bot) there is none, and nothing is shown.
// Thread rule: Show from any thread; chosen runs on the notifier's own thread, so it must
// only hand its work on.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tp::sdk {

class IDesktopNotifier {
public:
    virtual ~IDesktopNotifier() = default;
    // Fails quietly: the game goes on without the display.
    virtual void Show(const std::string& title, const std::string& body,
                      std::function<void()> chosen) = 0;
};

// The libnotify notifier, or nullptr when this session has no bus to reach a server on.
std::unique_ptr<IDesktopNotifier> MakeDesktopNotifier(const std::string& appName);

}  // namespace tp::sdk
