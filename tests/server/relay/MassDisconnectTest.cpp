// Many clients dropping at once: each costs the node what one would. The open sessions' table
// finds a leaver in one look, and the relay logic's work per leaver is bounded by its room,
// not by how many clients the node holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "proto/FrameCodec.h"
#include "server/relay/RelayCore.h"
#include "server/relay/SlotTable.h"

namespace tp::test {
namespace {

constexpr int kClients = 20'000;

struct Item {
    int id = 0;
    size_t slot = 0;
};

TEST(SlotTable, TwentyThousandLeavingInAnyOrderCostOneLookEach) {
    server::SlotTable<Item> table;
    std::vector<std::shared_ptr<Item>> items;
    for (int i = 0; i < kClients; ++i) {
        items.push_back(std::make_shared<Item>(Item{i, 0}));
        table.Insert(items.back());
    }
    std::vector<Item*> order;
    for (auto& i : items) order.push_back(i.get());
    std::shuffle(order.begin(), order.end(), std::mt19937(18));
    std::set<int> left;
    for (auto& i : items) left.insert(i->id);
    for (size_t k = 0; k < order.size(); ++k) {
        ASSERT_TRUE(table.Erase(order[k]));
        left.erase(order[k]->id);
        if (k % 4999 == 0) {  // what stays is exactly what has not left, each findable
            std::set<int> in;
            for (auto& i : table) {
                in.insert(i->id);
                EXPECT_TRUE(table.Contains(i.get()));
            }
            ASSERT_EQ(in, left);
        }
    }
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.probes(), static_cast<uint64_t>(kClients));
    // Leaving twice, or never having been in, is refused.
    EXPECT_FALSE(table.Erase(order[0]));
    Item stranger;
    EXPECT_FALSE(table.Erase(&stranger));
}

class CountingPeer final : public server::Peer {
public:
    void SendFrame(std::string_view) override { ++*frames; }
    void Close(proto::DisconnectCause, const std::string&) override {}
    const std::string& Describe() const override { return name; }
    std::string name = "peer";
    long* frames = nullptr;
};

TEST(MassDisconnect, TwentyThousandClientsLeavingAtOnceCostEachOnlyItsRoom) {
    constexpr int kPerRoom = 5;
    server::RelayConfig config;
    config.logConnections = false;
    server::RelayCore core(config, server::MakeMemoryDirectory());
    long frames = 0;
    std::vector<CountingPeer> peers(kClients);
    std::vector<server::RelayCore::Client*> clients;
    for (int i = 0; i < kClients; ++i) {
        peers[i].frames = &frames;
        auto* c = core.Attach(peers[i]);
        clients.push_back(c);
        proto::ClientMessage hello;
        hello.mutable_hello()->set_game_version("v");
        core.OnMessage(c, hello);
        proto::ClientMessage m;
        const std::string room = "r" + std::to_string(i / kPerRoom);
        if (i % kPerRoom == 0) {
            auto* cr = m.mutable_create_room();
            cr->set_name(room);
            cr->mutable_options()->set_max_players(kPerRoom);
            cr->mutable_options()->set_is_open(true);
        } else {
            m.mutable_join_room()->set_name(room);
        }
        core.OnMessage(c, m);
        ASSERT_EQ(c->room != nullptr, true) << "client " << i << " did not reach its room";
    }
    ASSERT_EQ(core.roomCount(), static_cast<size_t>(kClients / kPerRoom));

    frames = 0;
    std::shuffle(clients.begin(), clients.end(), std::mt19937(5));
    for (auto* c : clients) core.Detach(c);
    // Each leaver is told to the ones still in its room (4 + 3 + 2 + 1 a room), nothing more.
    EXPECT_EQ(frames, static_cast<long>(kClients / kPerRoom) * (4 + 3 + 2 + 1));
    EXPECT_EQ(core.clientCount(), 0u);
    EXPECT_EQ(core.roomCount(), 0u);
}

}  // namespace
}  // namespace tp::test
