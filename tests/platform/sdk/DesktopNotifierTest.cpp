// The libnotify notifier against a notification server of the test's own on a private
// session bus (dbus-daemon): a notification shows with its title and text, and the server's
// "default" action (the user clicked it) runs what the notifier was handed, on its thread.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sdk/DesktopNotifier.h"
#include "support/ProcessTests.h"

namespace tp::sdk {
namespace {

// GDBus checks calls and replies against this description, so its types must agree with what Call
// unpacks and answers. A changed argument of Notify has to change in both places.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>)";

// A notification server that records what it is asked to show and clicks it at once.
struct FakeServer {
    // Guards summary, body and hasDefault, which Call writes on the loop's thread and the test
    // reads on its own.
    std::mutex m;
    std::string summary, body;
    bool hasDefault = false;
    GDBusConnection* connection = nullptr;

    // Runs on the thread that runs the main loop, with the FakeServer as self. Each branch answers
    // its invocation exactly once, because returning a value also gives the invocation up.
    static void Call(GDBusConnection* c, const char*, const char*, const char*, const char* method,
                     GVariant* params, GDBusMethodInvocation* call, gpointer self) {
        auto* s = static_cast<FakeServer*>(self);
        const std::string name = method;
        if (name == "GetCapabilities") {
            // The ^as format reads up to the null pointer, so the array must end with one.
            const char* caps[] = {"actions", "body", nullptr};
            g_dbus_method_invocation_return_value(call, g_variant_new("(^as)", caps));
        } else if (name == "GetServerInformation") {
            g_dbus_method_invocation_return_value(
                call, g_variant_new("(ssss)", "fake", "tp", "1", "1.2"));
        } else if (name == "CloseNotification") {
            // The method has no out arguments, and a null value stands for that empty reply.
            g_dbus_method_invocation_return_value(call, nullptr);
        } else if (name == "Notify") {
            const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
            guint32 replaces = 0;
            gint32 timeout = 0;
            GVariantIter* actions = nullptr;
            GVariant* hints = nullptr;
            // The & formats lend pointers into params, so the texts are copied into strings below.
            // The iterator and the hints are handed over to the caller and must be released here.
            g_variant_get(params, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body,
                          &actions, &hints, &timeout);
            {
                std::lock_guard lock(s->m);
                s->summary = summary;
                s->body = body;
                const char* action = nullptr;
                // Actions come as one flat list of id and label in turn, for example "default"
                // followed by its button text.
                while (g_variant_iter_next(actions, "&s", &action))
                    if (std::string(action) == "default") s->hasDefault = true;
            }
            g_variant_iter_free(actions);
            g_variant_unref(hints);
            // The reply goes out before the signal, and both carry 7: libnotify matches a click to
            // a notification by the id that Notify answered, so a click sent earlier or with
            // another number would find nothing to run.
            g_dbus_method_invocation_return_value(call, g_variant_new("(u)", 7u));
            // The user clicks it.
            g_dbus_connection_emit_signal(c, nullptr, "/org/freedesktop/Notifications",
                                          "org.freedesktop.Notifications", "ActionInvoked",
                                          g_variant_new("(us)", 7u, "default"), nullptr);
        }
    }
};

// Brings up the bus, then the fake server, then the notifier, since each needs the one before it.
// The bus address is set in the environment only after the server is ready, and steers libnotify
// away from the desktop's real session.
TEST(DesktopNotifier, AShownNotificationThatIsClickedRunsItsChoice) {
    const auto dir = testsupport::FreshTestDir("tp-notify");
    const std::string address = "unix:path=" + (dir / "bus").string();
    // The daemon prints its process id to the pipe. The id is needed at the end, because pclose
    // waits for a process that does not stop until it is killed.
    const std::string command =
        "dbus-daemon --session --nofork --address=" + address + " --print-pid=1 2>/dev/null";
    FILE* daemon = ::popen(command.c_str(), "r");
    if (!daemon) GTEST_SKIP() << "no dbus-daemon";
    long pid = 0;
    // A missing dbus-daemon ends up here: popen only starts a shell, so it succeeds, and the read
    // then meets the end of the output.
    if (std::fscanf(daemon, "%ld", &pid) != 1) {
        ::pclose(daemon);
        GTEST_SKIP() << "dbus-daemon did not start";
    }

    GError* error = nullptr;
    // The message bus flag makes GDBus introduce itself to the daemon and get a unique name;
    // without that the daemon would refuse the calls below.
    GDBusConnection* server = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    ASSERT_NE(server, nullptr) << (error ? error->message : "");
    FakeServer fake;
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    // The null entries are the property getter and setter; the interface has no properties.
    const GDBusInterfaceVTable vtable{&FakeServer::Call, nullptr, nullptr, {}};
    // The object is registered before the name is taken, so a call to that name cannot arrive with
    // nothing there to answer it. An id of 0 would mean failure.
    ASSERT_GT(
        g_dbus_connection_register_object(server, "/org/freedesktop/Notifications",
                                          info->interfaces[0], &vtable, &fake, nullptr, nullptr),
        0u);
    GVariant* owned = g_dbus_connection_call_sync(
        server, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", 0u), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    ASSERT_NE(owned, nullptr) << (error ? error->message : "");
    g_variant_unref(owned);
    // The server's calls are dispatched by the default context, run here.
    GMainLoop* serving = g_main_loop_new(nullptr, FALSE);
    // The test's own thread is busy waiting for the click below, so the calls need another one to
    // be dispatched on.
    std::thread loop([serving] { g_main_loop_run(serving); });

    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    // Atomic because the callback sets it on the notifier's thread while this one polls it. It is
    // declared outside the block so that it outlives the notifier, whose callback holds a
    // reference to it.
    std::atomic<bool> chosen{false};
    {
        auto notifier = MakeDesktopNotifier("Teen Patti");
        ASSERT_NE(notifier, nullptr);
        notifier->Show("Teen Patti", "Asha Invite you.\nTab to Join ", [&] { chosen = true; });
        EXPECT_TRUE(testsupport::Within(10, [&] { return chosen.load(); }));
    }
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    {
        // Notify stored these before it sent the click, so once chosen is true they are complete.
        std::lock_guard lock(fake.m);
        EXPECT_EQ(fake.summary, "Teen Patti");
        EXPECT_EQ(fake.body, "Asha Invite you.\nTab to Join ");
        EXPECT_TRUE(fake.hasDefault);
    }
    // The loop is stopped and joined before anything Call may use is released. The directory goes
    // last, since the daemon's socket is in it.
    g_main_loop_quit(serving);
    loop.join();
    g_main_loop_unref(serving);
    g_dbus_node_info_unref(info);
    g_object_unref(server);
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    ::pclose(daemon);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tp::sdk
