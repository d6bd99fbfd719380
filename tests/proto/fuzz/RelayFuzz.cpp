// libFuzzer target: raw bytes through the frame reader, the message decoder and the relay's
// dispatch, from three clients that share rooms, as a hostile peer would send them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "proto/FrameCodec.h"
#include "server/relay/RelayCore.h"

namespace {

class FuzzPeer final : public tp::server::Peer {
public:
    void SendFrame(std::string_view frame) override {
        // Every frame the server sends must itself be readable.
        reader.Feed(frame.data(), frame.size());
        std::string_view body;
        while (reader.Next(body) == tp::proto::FrameReader::Status::Frame) {
            tp::proto::ServerMessage m;
            if (!m.ParseFromArray(body.data(), static_cast<int>(body.size()))) __builtin_trap();
        }
    }
    void Close(tp::proto::DisconnectCause, const std::string&) override { closed = true; }
    const std::string& Describe() const override { return name; }

    std::string name = "fuzz";
    bool closed = false;
    tp::proto::FrameReader reader{1 << 20};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tp::server::RelayConfig config;
    config.logConnections = false;
    tp::server::RelayCore core(config, tp::server::MakeMemoryDirectory());
    FuzzPeer peers[3];
    tp::server::RelayCore::Client* clients[3];
    tp::proto::FrameReader readers[3];
    for (int i = 0; i < 3; ++i) {
        clients[i] = core.Attach(peers[i]);
        // Two of them start welcomed and in a room, so the input reaches room dispatch too.
        if (i < 2) {
            tp::proto::ClientMessage hello;
            hello.mutable_hello()->set_game_version("0.1");
            core.OnMessage(clients[i], hello);
            tp::proto::ClientMessage join;
            if (i == 0) {
                join.mutable_create_room()->set_name("r");
                join.mutable_create_room()->mutable_options()->set_max_players(5);
                join.mutable_create_room()->mutable_options()->set_is_open(true);
            } else {
                join.mutable_join_room()->set_name("r");
            }
            core.OnMessage(clients[i], join);
        }
    }
    // Each chunk: one byte picks the client and the length of what follows.
    size_t at = 0;
    while (at < size) {
        uint8_t head = data[at++];
        int who = head % 3;
        size_t len = std::min<size_t>(size - at, 1 + (head >> 2) * 4);
        if (peers[who].closed) {
            at += len;
            continue;
        }
        readers[who].Feed(reinterpret_cast<const char*>(data + at), len);
        at += len;
        std::string_view body;
        for (;;) {
            auto st = readers[who].Next(body);
            if (st == tp::proto::FrameReader::Status::NeedMore) break;
            if (st == tp::proto::FrameReader::Status::TooLarge) {
                peers[who].closed = true;
                break;
            }
            core.OnFrame(clients[who], body);
        }
        core.Tick(static_cast<double>(at));
    }
    // Unframed: the whole input as one message body.
    core.OnFrame(clients[2], std::string_view(reinterpret_cast<const char*>(data), size));
    for (auto* c : clients) core.Detach(c);
    return 0;
}
