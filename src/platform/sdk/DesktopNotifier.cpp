/*
 * Shows desktop notifications through libnotify from a thread that runs its own GLib main loop.
 * Show may be called elsewhere: it packs its arguments in a Shown and queues ShowNow on that
 * loop's context, where the click and close signals arrive too. The destructor stops the loop
 * through the same queue and joins the thread before freeing the loop and context.
 */
#include "platform/sdk/DesktopNotifier.h"

#include <libnotify/notify.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace tp::sdk {

namespace {

// Without a session bus GLib would try to start one (or wait for one): no notifier at all.
bool HasSessionBus() {
    if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"); bus && *bus) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st {};
    // With no address in the environment, the bus counts as present only if the runtime directory
    // has a socket named bus.
    return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// One Show call's data, deleted at the end of ShowNow. The warned flag belongs to the notifier,
// whose destructor joins the thread before the flag goes.
struct Shown {
    std::string title, body;
    std::function<void()> chosen;
    std::atomic<bool>* warned;
};

void OnAction(NotifyNotification* n, char*, gpointer data) {
    auto* chosen = static_cast<std::function<void()>*>(data);
    if (*chosen) (*chosen)();
    notify_notification_close(n, nullptr);
}

void FreeChosen(gpointer data) {
    delete static_cast<std::function<void()>*>(data);
}

// Drops the reference ShowNow kept so that the notification could still receive clicks while on
// screen.
void OnClosed(NotifyNotification* n, gpointer) {
    g_object_unref(n);
}

// Runs on the notifier's thread: libnotify's calls and its action signals stay there.
gboolean ShowNow(gpointer data) {
    Shown* s = static_cast<Shown*>(data);
    NotifyNotification* n = notify_notification_new(s->title.c_str(), s->body.c_str(), nullptr);
    notify_notification_set_urgency(n, NOTIFY_URGENCY_NORMAL);
    // "default" is the click on the notification itself; the named action is for servers
    // that show buttons only.
    notify_notification_add_action(n, "default", "Open", OnAction,
                                   new std::function<void()>(s->chosen), FreeChosen);
    // Each action gets its own copy of the callback, because FreeChosen runs once for each; a
    // shared one would be deleted twice.
    notify_notification_add_action(n, "open", "Open", OnAction,
                                   new std::function<void()>(s->chosen), FreeChosen);
    g_signal_connect(n, "closed", G_CALLBACK(OnClosed), nullptr);
    GError* error = nullptr;
    if (!notify_notification_show(n, &error)) {
        // exchange answers the old value, so only the first failure of this notifier is printed.
        if (!s->warned->exchange(true))
            std::fprintf(stderr, "teenpatti: desktop notifications unavailable: %s\n",
                         error ? error->message : "no notification server");
        if (error) g_error_free(error);
        g_object_unref(n);
    }
    delete s;
    return G_SOURCE_REMOVE;
}

class LibnotifyNotifier : public IDesktopNotifier {
public:
    explicit LibnotifyNotifier(std::string appName)
        : context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)) {
        thread_ = std::thread([this, appName = std::move(appName)] {
            // Makes this context the one where D-Bus signals for objects made on this thread are
            // delivered; without it they would go to the default context, which this loop does not
            // run.
            g_main_context_push_thread_default(context_);
            notify_init(appName.c_str());
            g_main_loop_run(loop_);
            notify_uninit();
            g_main_context_pop_thread_default(context_);
        });
    }

    ~LibnotifyNotifier() override {
        // The quit is queued instead of called directly: a quit that came before g_main_loop_run
        // would be lost, and the join below would wait forever.
        g_main_context_invoke(
            context_,
            [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            loop_);
        // The notifier must not be destroyed from inside chosen, as the thread would then be
        // joining itself.
        thread_.join();
        g_main_loop_unref(loop_);
        g_main_context_unref(context_);
    }

    void Show(const std::string& title, const std::string& body,
              std::function<void()> chosen) override {
        g_main_context_invoke(context_, ShowNow,
                              new Shown{title, body, std::move(chosen), &warned_});
    }

private:
    GMainContext* context_;
    GMainLoop* loop_;
    std::atomic<bool> warned_{false};
    std::thread thread_;
};

}  // namespace

std::unique_ptr<IDesktopNotifier> MakeDesktopNotifier(const std::string& appName) {
    if (!HasSessionBus()) return nullptr;
    return std::make_unique<LibnotifyNotifier>(appName);
}

}  // namespace tp::sdk
