// The social network as a part of the server process: on its own port beside the relay and
// the web host, its store in the data directory, and left out with one line when it is
// optional and its port is taken.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "server/app/ServerProcess.h"
#include "support/TestPorts.h"

namespace tp::server {
namespace {

namespace fs = std::filesystem;

class SocialPartTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("tp_social_part_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        o.host = "127.0.0.1";
        o.relayPort = 0;
        o.webPort = test::FreePort();
        o.socialPort = test::FreePort();
        o.dataDir = dir.string();
        o.logConnections = false;
        o.social.pwhashOps = 1;
        o.social.pwhashMemory = 8192;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    ServerOptions o;
};

TEST_F(SocialPartTest, TheServerRunsTheSocialNetworkOnItsPort) {
    ServerProcess server(o);
    server.Start();
    httplib::Client c("127.0.0.1", o.socialPort);
    auto page = c.Get("/login");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_TRUE(fs::exists(dir / "social.db"));
    // Picture addresses in graph replies name the port clients reach.
    auto pic = c.Get("/100000000000001/picture?redirect=false");
    ASSERT_EQ(pic->status, 200);
    EXPECT_NE(pic->body.find("http://127.0.0.1:" + std::to_string(o.socialPort) + "/"),
              std::string::npos);
    // Its counters are on the web host's status page.
    auto refused = c.Get("/me?fields=name,id", {{"Authorization", "Bearer not-a-token"}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    httplib::Client web("127.0.0.1", o.webPort);
    auto status = web.Get("/status");
    ASSERT_TRUE(status);
    const auto j = nlohmann::json::parse(status->body);
    ASSERT_TRUE(j.contains("social")) << status->body;
    EXPECT_EQ(j["social"].value("tokensRefused", -1.0), 1);
    EXPECT_EQ(j["social"].value("signups", -1.0), 0);
}

TEST_F(SocialPartTest, ATakenPortStopsTheServerUnlessTheSocialNetworkIsOptional) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(o.socialPort));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    {
        ServerProcess server(o);
        EXPECT_THROW(server.Start(), std::runtime_error);
    }
    o.socialOptional = true;
    ServerProcess server(o);
    ::testing::internal::CaptureStderr();
    server.Start();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ::close(fd);
    EXPECT_NE(err.find("social not started"), std::string::npos) << err;
    httplib::Client web("127.0.0.1", o.webPort);
    EXPECT_TRUE(web.Get("/"));  // the rest runs
}

}  // namespace
}  // namespace tp::server
