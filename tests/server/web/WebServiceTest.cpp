// The game web host over real HTTP on a free loopback port.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>
#include <vector>

#include "WebTestUtil.h"
#include "server/app/ServerProcess.h"
#include "server/web/ServerDate.h"
#include "server/web/WebService.h"

namespace tp::web::test {
namespace {

using nlohmann::json;
using Clock = std::chrono::system_clock;

// 2024-03-09 07:05:03 UTC.
const Clock::time_point kFixedNow = Clock::from_time_t(1709967903);

// Pins the whole test process to UTC before its first test runs, so the date texts expected below
// hold on a machine set to another zone.
class UtcZone : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        // The C library may keep the zone it read earlier; tzset makes it read the TZ value set on
        // the line above.
        tzset();
    }
};
// Registration has to come before the test run starts, so it rides on the initialiser of a
// namespace-scope constant. googletest owns the environment and deletes it; the pointer is kept
// just to give the call a place.
const auto* const kUtc = ::testing::AddGlobalTestEnvironment(new UtcZone);

// Port 0 lets the system pick a free port, so runs side by side don't collide. The real number is
// known after Start, through port().
WebConfig LoopbackOptions() {
    WebConfig o;
    o.host = "127.0.0.1";
    o.port = 0;
    o.relayPort = 5055;
    o.nodeId = "web-test";
    o.logConnections = false;
    return o;
}

// Each test calls StartService first, since service and client are null until then. The sink
// records what it is handed in sent, and the mutex guards that list because requests are answered
// while the test's own thread goes on.
class WebServiceTest : public ::testing::Test {
protected:
    // The clock is frozen at kFixedNow so that date answers can be compared exactly. The sink,
    // when wanted, is set before Start, so no request can arrive ahead of it; without one the
    // service has no push relay.
    void StartService(WebConfig o = LoopbackOptions(), bool withSink = false) {
        service = std::make_unique<WebService>(o, [] { return kFixedNow; });
        if (withSink) {
            service->SetInvitationSink([this](const InvitationRequest& r) {
                std::lock_guard lock(mutex);
                sent.push_back(r.invitation);
                // The 2 is the count the client reads back as "sent" in the JSON answer.
                return InvitationAnswer{200, "", 2};
            });
        }
        service->Start();
        ASSERT_GT(service->port(), 0);
        client = std::make_unique<httplib::Client>("127.0.0.1", service->port());
        // Short timeouts turn a host that doesn't answer into a failed request instead of a stuck
        // run.
        client->set_connection_timeout(2);
        client->set_read_timeout(2);
    }
    // Returns a copy made under the lock, so the caller can inspect it while the sink is free to
    // append.
    std::vector<Invitation> Sent() {
        std::lock_guard lock(mutex);
        return sent;
    }

    std::unique_ptr<WebService> service;
    std::unique_ptr<httplib::Client> client;
    std::mutex mutex;
    std::vector<Invitation> sent;
};

// The first case has a single digit in month, day, hour, minute and second, so each needs its
// leading zero. The next two are one second apart across a year's end, and the last is the leap
// day of a century year.
TEST(ServerDate, DateFirstFixedWidth) {
    const struct {
        std::time_t t;
        const char* text;
    } cases[] = {
        {1709967903, "2024-03-09 07:05:03"},
        {1704067199, "2023-12-31 23:59:59"},
        {1704067200, "2024-01-01 00:00:00"},
        {951782400, "2000-02-29 00:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatServerDate(Clock::from_time_t(c.t)), c.text) << c.t;
}

// The near misses matter as much as the hits: "/sdateXphp" would match if the dot in the route
// were taken as a pattern's wildcard, "/sdate.php/x" if a prefix were enough, and
// "/status/../sdate.php" if dot segments were resolved. A known path with the wrong method is 404
// as well.
TEST_F(WebServiceTest, AnswersItsPathsAndNotFoundForEverythingElse) {
    StartService();
    const struct {
        const char* method;
        const char* path;
        int status;
        const char* type;
        const char* body;  // a part the body must hold
    } cases[] = {
        {"GET", "/", 200, "text/html", "Teen Patti game server"},
        {"GET", "/?from=check", 200, "text/html", "Teen Patti game server"},
        {"GET", "/sdate.php", 200, "text/plain", "2024-03-09 07:05:03"},
        {"GET", "/status", 200, "application/json", "\"node\":\"web-test\""},
        {"GET", "/teenpatti.php", 400, "application/json", "missing tago"},
        {"GET", "/index.html", 404, "application/json", "not found"},
        {"GET", "/sdate.php/x", 404, "application/json", "not found"},
        {"GET", "/sdateXphp", 404, "application/json", "not found"},
        {"GET", "/teenpattiXphp?tago=1", 404, "application/json", "not found"},
        {"GET", "/status/../sdate.php", 404, "application/json", "not found"},
        {"POST", "/sdate.php", 404, "application/json", "not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        // Wrapped in std::string because == on two C strings would compare their addresses.
        httplib::Result r = std::string(c.method) == "GET" ? client->Get(c.path)
                                                           : client->Post(c.path, "", "text/plain");
        ASSERT_TRUE(r) << httplib::to_string(r.error());
        EXPECT_EQ(r->status, c.status);
        // rfind from position 0 can match at the start alone, so this is a prefix test that lets a
        // charset follow the type.
        EXPECT_EQ(r->get_header_value("Content-Type").rfind(c.type, 0), 0u)
            << r->get_header_value("Content-Type");
        EXPECT_NE(r->body.find(c.body), std::string::npos) << r->body;
    }
}

TEST_F(WebServiceTest, DateIsTheSystemClocksWhenNoneIsGiven) {
    WebConfig o = LoopbackOptions();
    // Built here and not through StartService, which would pass in the frozen clock.
    WebService real(o);
    real.Start();
    httplib::Client c("127.0.0.1", real.port());
    httplib::Result r = c.Get("/sdate.php");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    ASSERT_TRUE(std::regex_match(r->body, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})")))
        << r->body;
    std::tm tm{};
    ASSERT_NE(strptime(r->body.c_str(), "%Y-%m-%d %H:%M:%S", &tm), nullptr);
    // timegm reads the fields as UTC, in line with the zone pinned for the process.
    const std::time_t answered = timegm(&tm);
    const std::time_t now = std::time(nullptr);
    // A minute either way absorbs a slow run, while a clock stuck at kFixedNow would be far
    // outside it.
    EXPECT_LE(std::abs(static_cast<long>(now - answered)), 60L) << r->body;
}

TEST_F(WebServiceTest, StatusReportsTheProcessWithoutTheDirectoryAddress) {
    WebConfig o = LoopbackOptions();
    o.relayPort = 6123;
    o.directory = "redis://:hunter2@10.0.0.7:6379";
    StartService(o);
    httplib::Result r = client->Get("/status");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    // Searches the raw body before parsing, so the password or address is caught in whatever field
    // it turns up. Of the whole directory setting just the scheme, "redis", may be shown.
    EXPECT_EQ(r->body.find("hunter2"), std::string::npos);
    EXPECT_EQ(r->body.find("10.0.0.7"), std::string::npos);
    const json j = json::parse(r->body);
    EXPECT_EQ(j.at("service"), "teenpatti-server");
    EXPECT_EQ(j.at("node"), "web-test");
    EXPECT_EQ(j.at("relayPort"), 6123);
    // The configured port was 0, so this proves that the status gives the port really bound.
    EXPECT_EQ(j.at("webPort"), service->port());
    EXPECT_EQ(j.at("directory"), "redis");
    EXPECT_EQ(j.at("serverTime"), "2024-03-09 07:05:03");
    // False because StartService was called without a sink.
    EXPECT_EQ(j.at("pushRelay"), false);
    EXPECT_GE(j.at("uptimeSeconds").get<double>(), 0.0);
}

// The query the game sends for an invitation from a public Joker table of level 4.
std::string GameInvitationQuery(const std::string& mago) {
    // Escape turns the line break into %0A and each space into %20 but leaves "_" alone, so the
    // host must decode the message while the separators in mago travel as they are.
    return "/teenpatti.php?tago=" + Escape("100042") +
           "&msgo=" + Escape("Asha Invite you.\nTab to Join ") +
           "&wtag=fbid&maqsad=1&mago=" + Escape(mago);
}

TEST_F(WebServiceTest, AValidInvitationReachesThePushRelayDecoded) {
    StartService(LoopbackOptions(), true);
    httplib::Result r = client->Get(GameInvitationQuery("100042_Asha_room-17_12000000_2_4_0"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body;
    EXPECT_EQ(json::parse(r->body).at("sent"), 2);
    const std::vector<Invitation> got = Sent();
    ASSERT_EQ(got.size(), 1u);
    // From here on each query value is matched to its field: tago to tag, msgo to message with its
    // line break and trailing space intact, wtag to tagName, maqsad to purpose as a number, and
    // mago to data, still joined.
    EXPECT_EQ(got[0].tag, "100042");
    EXPECT_EQ(got[0].message, "Asha Invite you.\nTab to Join ");
    EXPECT_EQ(got[0].tagName, "fbid");
    EXPECT_EQ(got[0].purpose, 1);
    EXPECT_EQ(got[0].data, "100042_Asha_room-17_12000000_2_4_0");
}

// The query is well formed, so the refusal must be 503 and not the 400 of a bad query. Its mago
// has two-digit numbers, unlike the one above.
TEST_F(WebServiceTest, WithoutAPushRelayAValidInvitationIsRefusedWith503) {
    StartService();
    httplib::Result r = client->Get(GameInvitationQuery("100042_Asha_room-17_12000000_10_10_3"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503);
    EXPECT_NE(json::parse(r->body).at("error").get<std::string>().find("push relay"),
              std::string::npos);
}

TEST_F(WebServiceTest, BadInvitationQueriesGet400AndSendNothing) {
    StartService(LoopbackOptions(), true);
    const std::string ok = "tago=7&msgo=hi&wtag=fbid&maqsad=1&mago=7_A_r_1_1_1_0";
    // The cases depart from the valid query in one respect each, and the reason must name the part
    // at fault. Fields of mago count from 0: "7_A__1_1_1_0" still has seven, with field 2, the
    // room name, empty, and "7_A_r_1_1_1_" ends in an empty field 6. The message of 1025 bytes is
    // one over the limit.
    const struct {
        std::string query;
        const char* error;  // a part of the reason
    } cases[] = {
        {"msgo=hi&wtag=fbid&maqsad=1&mago=7_A_r_1_1_1_0", "missing tago"},
        {"tago=7&msgo=hi&wtag=fbid&mago=7_A_r_1_1_1_0", "missing maqsad"},
        {ok + "&tago=8", "tago given more than once"},
        {"tago=&msgo=hi&wtag=fbid&maqsad=1&mago=7_A_r_1_1_1_0", "tago"},
        {"tago=7%0A8&msgo=hi&wtag=fbid&maqsad=1&mago=7_A_r_1_1_1_0", "tago"},
        {"tago=7&msgo=hi&wtag=fb%20id&maqsad=1&mago=7_A_r_1_1_1_0", "wtag"},
        {"tago=7&msgo=hi&wtag=fbid&maqsad=one&mago=7_A_r_1_1_1_0", "maqsad"},
        {"tago=7&msgo=hi&wtag=fbid&maqsad=-1&mago=7_A_r_1_1_1_0", "maqsad"},
        {"tago=7&msgo=hi%00there&wtag=fbid&maqsad=1&mago=7_A_r_1_1_1_0", "msgo"},
        {"tago=7&msgo=%FF%FE&wtag=fbid&maqsad=1&mago=7_A_r_1_1_1_0", "msgo"},
        {"tago=7&msgo=" + std::string(1025, 'x') + "&wtag=fbid&maqsad=1&mago=7_A_r_1_1_1_0",
         "msgo"},
        {"tago=7&msgo=hi&wtag=fbid&maqsad=1&mago=7_A_r_1_1_1", "7 fields"},
        {"tago=7&msgo=hi&wtag=fbid&maqsad=1&mago=7_A_r_1_1_1_0_9", "7 fields"},
        {"tago=7&msgo=hi&wtag=fbid&maqsad=1&mago=7_A__1_1_1_0", "room name"},
        {"tago=7&msgo=hi&wtag=fbid&maqsad=1&mago=7_A_r_lots_1_1_0", "field 3"},
        {"tago=7&msgo=hi&wtag=fbid&maqsad=1&mago=7_A_r_1_1_1_", "field 6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        httplib::Result r = client->Get("/teenpatti.php?" + c.query);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400);
        EXPECT_NE(json::parse(r->body).at("error").get<std::string>().find(c.error),
                  std::string::npos)
            << r->body;
    }
    // Checked before the valid query below, whose single entry then shows that the refusals left
    // nothing behind.
    EXPECT_TRUE(Sent().empty());
    // The same service still takes a good one.
    httplib::Result r = client->Get("/teenpatti.php?" + ok);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(WebServiceTest, StopsCleanlyAndAPortInUseIsAnError) {
    StartService();
    // Saved now because port() returns 0 once the service has stopped.
    const int port = service->port();
    WebConfig same = LoopbackOptions();
    same.port = port;
    WebService second(same);
    // The failed Start must leave the object usable, as the same one is started again below.
    EXPECT_THROW(second.Start(), std::runtime_error);

    service->Stop();
    EXPECT_EQ(service->port(), 0);
    httplib::Client after("127.0.0.1", port);
    after.set_connection_timeout(1);
    EXPECT_FALSE(after.Get("/"));
    // The port is free again for whoever comes next.
    second.Start();
    EXPECT_EQ(second.port(), port);
    second.Stop();
}

TEST(WebInServerProcess, TheServerProcessServesTheWebHostOnItsWebPortUntilStopped) {
    server::ServerOptions o;
    o.host = "127.0.0.1";
    o.nodeId = "web-test";
    o.logConnections = false;
    o.relayPort = 0;
    // Chosen in advance, since the client below is built from the option and not from the process.
    o.webPort = FreePort();
    server::ServerProcess process(o);
    process.Start();
    httplib::Client c("127.0.0.1", o.webPort);
    c.set_connection_timeout(2);
    httplib::Result r = c.Get("/status");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    // The relay was given port 0, so the status has to carry the port it really got.
    EXPECT_EQ(json::parse(r->body).at("relayPort"), process.relayPort());
    ASSERT_TRUE(c.Get("/sdate.php"));
    process.Stop();
    EXPECT_FALSE(c.Get("/"));
}

}  // namespace
}  // namespace tp::web::test
