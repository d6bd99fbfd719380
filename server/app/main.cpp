// teenpatti-server: the multiplayer service and the game's other outside services in one
// process. Stops cleanly on SIGTERM or SIGINT.
#include <pthread.h>
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "server/app/ServerProcess.h"

namespace {

// The limits each part holds against outside peers; the defaults suit a shared deployment.
void AddLimitOptions(CLI::App& app, tp::server::ServerOptions& o) {
    // Each option is bound to its field by reference, so o must still exist when main parses. The
    // default shown in --help is what the field holds at this point.
    auto& r = o.relay;
    auto& w = o.web;
    // main copies this list to the web settings after the parse, so an address named once is
    // exempt on both sides.
    app.add_option("--unlimited-address", r.unlimitedAddresses,
                   "an address exempt from the per-address caps, e.g. a proxy in front "
                   "(repeatable; loopback is capped like any other address)");
    app.add_option("--max-connections-per-address", r.maxConnectionsPerAddress,
                   "relay connections from one address (0: no cap)")
        ->capture_default_str();
    app.add_option("--rate-limit", r.rateLimit, "relay messages a second per connection")
        ->capture_default_str();
    app.add_option("--rate-burst", r.rateBurst, "relay messages a connection may send at once")
        ->capture_default_str();
    app.add_option("--idle-timeout", r.idleTimeout,
                   "seconds without a byte from a relay client before it is dropped")
        ->capture_default_str();
    app.add_option("--send-queue-seconds", r.sendQueueSeconds,
                   "a relay client's send queue holds this many seconds of its room's traffic")
        ->capture_default_str();
    app.add_option("--min-send-queue", r.minSendQueue, "the least a send queue holds (bytes)")
        ->capture_default_str();
    app.add_option("--max-send-queue", r.maxSendQueue,
                   "the most a send queue holds before its client is dropped (bytes)")
        ->capture_default_str();
    app.add_option("--send-stall-timeout", r.sendStallTimeout,
                   "seconds a relay client may leave its queue unread before it is dropped")
        ->capture_default_str();
    app.add_option("--send-budget", r.sendBudget,
                   "bytes queued for all relay clients together; past it the longest queues "
                   "are dropped")
        ->capture_default_str();
    app.add_option("--socket-send-buffer", r.socketSendBuffer,
                   "kernel send buffer of each relay client socket (bytes; 0: the system's)")
        ->capture_default_str();
    // At least one worker is required: 0 or 257 fails the parse before anything starts.
    app.add_option("--web-workers", w.workers, "threads answering web requests")
        ->capture_default_str()
        ->check(CLI::Range(1, 256));
    app.add_option("--web-backlog", w.backlog, "listen backlog of the web port")
        ->capture_default_str();
    app.add_option("--web-max-connections", w.maxConnections,
                   "open web connections in all (0: no cap)")
        ->capture_default_str();
    app.add_option("--web-max-connections-per-address", w.maxConnectionsPerAddress,
                   "open web connections from one address (0: no cap)")
        ->capture_default_str();
    app.add_option("--web-request-timeout", w.requestTimeout,
                   "seconds for a whole web request to arrive (also the keep-alive idle time)")
        ->capture_default_str();
    app.add_option("--web-write-timeout", w.writeTimeout, "seconds to write a web answer")
        ->capture_default_str();
    app.add_option("--web-max-request-bytes", w.maxRequestBytes,
                   "web request line, headers and body together (bytes)")
        ->capture_default_str();
    auto& s = o.social;
    app.add_option("--social-max-failed-logins", s.maxFailedPerAccount,
                   "failed log-ins per account within the window before more are refused")
        ->capture_default_str();
    app.add_option("--social-max-failed-per-address", s.maxFailedPerAddress,
                   "failed log-ins per address within the window before more are refused")
        ->capture_default_str();
    app.add_option("--social-login-window", s.loginWindowSeconds,
                   "seconds over which failed log-ins are counted")
        ->capture_default_str();
    app.add_option("--social-token-seconds", s.tokenSeconds, "lifetime of an access token")
        ->capture_default_str();
    app.add_option("--social-max-picture-bytes", s.maxPictureBytes,
                   "largest picture upload (bytes)")
        ->capture_default_str();
    auto& p = o.push;
    app.add_option("--push-hold-seconds", p.holdSeconds,
                   "seconds a notification waits for a device that is not connected")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    // Zero is refused here, while the hold time above accepts it.
    app.add_option("--push-keepalive-seconds", p.keepAliveSeconds,
                   "seconds between keep-alive comments on a push stream")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--push-streams-per-address", p.streamsPerAddress,
                   "open push streams from one address (0: no cap)")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_option("--invites-per-minute", o.invitesPerMinute,
                   "invitations one sender may send in a minute (0: no limit)")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
}

// The longest the process may take from the stop signal to its end. The detached thread at the end
// of main enforces it.
constexpr int kStopDeadlineSeconds = 10;

// A service of the server on its own port, with --NAME-port and --no-NAME. Asked for by
// port, it is part of the server; by default it yields its port to whatever holds it
// (another server on the machine, a test beside it).
class ServicePort {
public:
    // port and optional refer to fields of the caller's ServerOptions and are kept so that Settle
    // can rewrite them after the parse.
    ServicePort(CLI::App& app, const std::string& name, const std::string& what, int defaultPort,
                int& port, bool& optional, const std::string& whenOff = "")
        : port_(port), optional_(optional) {
        // Stored before add_option so that capture_default_str picks it up for --help, and so that
        // it stands when the option is not given.
        port = defaultPort;
        option_ = app.add_option("--" + name + "-port", port,
                                 what +
                                     " port (0: a free one); when not given and the default "
                                     "port is taken, the server runs without it")
                      ->capture_default_str();
        // The parse writes the flag into this object, so the object must stay at its address until
        // then; main keeps its ServicePorts as locals.
        app.add_flag("--no-" + name, off_, "run no " + what + whenOff);
    }
    // After parsing: -1 for a service turned off, and whether it may yield its port.
    void Settle() {
        // The flag wins over a given port: --ads-port 9000 --no-ads leaves -1.
        if (off_) port_ = -1;
        // What counts is whether the option was typed, not whether its value differs:
        // --social-port 8090 repeats the default and still gives false, so the service no longer
        // yields its port.
        optional_ = option_->count() == 0;
    }

private:
    int& port_;
    bool& optional_;
    // Owned by the CLI::App, which must therefore outlive the call to Settle.
    CLI::Option* option_ = nullptr;
    bool off_ = false;
};

}  // namespace

// Fills the options, parses, settles the service ports, prepares limits and signals, then starts
// the server and waits. The exit code is 0 after a normal stop, 1 when the start fails or the stop
// overruns its deadline, and 2 for a bad --directory; CLI11 picks its own for command line errors.
int main(int argc, char** argv) {
    tp::server::ServerOptions o;
    // Half the cores for socket threads (the logic thread and the kernel take the rest).
    o.ioThreads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, 4);
    CLI::App app{"Teen Patti server: multiplayer relay and web services"};
    app.add_option("--relay-port", o.relayPort, "relay (multiplayer) port")->capture_default_str();
    app.add_option("--web-port", o.webPort, "web endpoints port")->capture_default_str();
    app.add_option("--directory", o.directory, "room directory: memory or redis://HOST:PORT")
        ->capture_default_str();
    app.add_option("--node-id", o.nodeId, "unique id of this relay node")->capture_default_str();
    app.add_option("--advertise", o.advertise,
                   "HOST:PORT other nodes send clients to (default 127.0.0.1:relay-port)");
    app.add_option("--advertise-web", o.advertiseWeb,
                   "HOST:PORT clients reach the web host at (default the --advertise host "
                   "with --web-port)");
    app.add_option("--data-dir", o.dataDir, "data directory")->capture_default_str();
    app.add_option("--host", o.host, "address to listen on")->capture_default_str();
    app.add_option("--io-threads", o.ioThreads, "relay socket threads beside the logic thread")
        ->capture_default_str()
        ->check(CLI::Range(0, 64));
    ServicePort social(app, "social", "social-network service", 8090, o.socialPort,
                       o.socialOptional);
    app.add_option("--social-store", o.social.store,
                   "social accounts: sqlite (social.db in the data directory), sqlite:PATH or "
                   "postgres://USER@HOST:PORT/DB");
    app.add_option("--social-accounts", o.social.accountsFile,
                   "JSON of the accounts an empty social store starts with (default: the "
                   "built-in local-play set)");
    app.add_option("--social-url", o.social.publicUrl,
                   "http(s)://HOST:PORT clients reach the social service at (default "
                   "http://127.0.0.1:social-port)");
    ServicePort ads(app, "ads", "ad service", 8092, o.adsPort, o.adsOptional);
    app.add_option("--ads-fill-rate", o.ads.fillRate,
                   "share of ad requests that get an ad (0 to 1; below 1 some answer no fill)")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--ads-latency", o.ads.latencySeconds,
                   "seconds each ad request is answered late (a slow ad network)")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 30.0));
    app.add_option("--ads-video-seconds", o.ads.videoSeconds, "length of the video ads")
        ->capture_default_str()
        ->check(CLI::Range(1.0, 120.0));
    app.add_option("--ads-reward-key", o.ads.rewardKeyHex,
                   "64 hex digits rewarded views are signed with (default: the one kept in "
                   "ads-reward.key in the data directory)");
    app.add_option("--ads-reward", o.ads.rewardChips, "chips a rewarded view pays")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000000));
    ServicePort push(app, "push", "push service", 8091, o.pushPort, o.pushOptional,
                     " (/teenpatti.php then answers 503)");
    app.add_option("--push-app-id", o.push.appId, "the push application id devices register with")
        ->capture_default_str()
        ->check([](const std::string& v) {
            return v.size() == 36 ? std::string() : std::string("must be 36 characters");
        });
    bool quiet = false;
    app.add_flag("--quiet", quiet, "no connection log lines");
    AddLimitOptions(app, o);
    // The macro returns from main on --help or a bad command line, so nothing below runs in those
    // cases.
    CLI11_PARSE(app, argc, argv);
    o.logConnections = !quiet;
    // Must follow the parse. Before it no option has been counted and no flag is set, so every
    // service would come out as optional and none as turned off.
    social.Settle();
    ads.Settle();
    push.Settle();
    o.web.unlimitedAddresses = o.relay.unlimitedAddresses;
    // rfind with position 0 matches only at the start of the string, so this tests the prefix; the
    // host and port after it are not examined here.
    if (o.directory != "memory" && o.directory.rfind("redis://", 0) != 0) {
        std::fprintf(stderr, "teenpatti-server: --directory must be memory or redis://HOST:PORT\n");
        return 2;
    }
    std::error_code ec;
    // With ec passed, a failure does not throw here, and a directory that already exists is no
    // error.
    std::filesystem::create_directories(o.dataDir, ec);
    // One descriptor per connection: take what the system allows.
    rlimit lim{};
    // Raises the soft limit to the hard one, which needs no privilege: a soft limit of 1024 under
    // a hard limit of 4096 becomes 4096. If either call fails, the server goes on with the limit
    // it has.
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }

    // Block the stop signals in every thread; the main thread waits for them.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    // A new thread inherits the mask of the thread that creates it, so this must come before the
    // server starts its threads. Otherwise a stop signal could reach a thread that has it
    // unblocked, and its default action would end the process without server.Stop.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // Writing to a socket whose peer has closed raises SIGPIPE, which by default ends the process.
    // Ignored, the write fails with EPIPE instead and only that connection is affected.
    std::signal(SIGPIPE, SIG_IGN);

    tp::server::ServerProcess server(o);
    // A failed start is reported by exception and becomes one line on stderr and exit code 1,
    // before the process begins to wait for a signal.
    try {
        server.Start();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "teenpatti-server: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "teenpatti-server: relay on port %d, node %s\n", server.relayPort(),
                 o.nodeId.c_str());
    int sig = 0;
    // sigwait needs the signals blocked, as done above. One that arrives while the server is still
    // starting stays pending and is taken here, so the stop then follows the start at once.
    sigwait(&set, &sig);
    std::fprintf(stderr, "teenpatti-server: signal %d, stopping\n", sig);
    // The stop is bounded (sessions get the relay's grace, then are closed); should a part
    // still hang, the process ends anyway rather than outlive its signal.
    std::thread([] {
        // Counts down beside server.Stop below. If Stop returns first, main returns and the
        // process ends while this thread still sleeps, so the message never appears.
        std::this_thread::sleep_for(std::chrono::seconds(kStopDeadlineSeconds));
        std::fprintf(stderr, "teenpatti-server: stop took over %d s; exiting\n",
                     kStopDeadlineSeconds);
        // Ends the process without running destructors or exit handlers, since those could wait
        // for the very part that hangs. The code 1 tells a supervisor that the stop was forced.
        std::_Exit(1);
    }).detach();
    server.Stop();
    return 0;
}
