// libFuzzer target: whatever arrives on the game client's relay connection, framed as the
// connection reads it, through the client's message handlers (lobby, room, players, master,
// objects, remote calls, errors), with a fresh client per input. Redirects are left out: a
// redirect opens a connection to the host it names, which a fuzz run must not do.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/net/ClientImpl.h"
#include "proto/FrameCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The library's line for each string that is not UTF-8 would drown the fuzzer's output.
    static const bool quiet = [] {
        google::protobuf::SetLogHandler(nullptr);
        return true;
    }();
    (void)quiet;
    auto client = std::make_shared<tp::net::Client::Impl>();
    client->state = tp::net::ClientState::ConnectedToMaster;
    tp::proto::FrameReader reader;
    reader.Feed(reinterpret_cast<const char*>(data), size);
    std::string_view body;
    while (reader.Next(body) == tp::proto::FrameReader::Status::Frame) {
        tp::proto::ServerMessage m;
        if (!m.ParseFromArray(body.data(), static_cast<int>(body.size()))) continue;
        if (m.body_case() == tp::proto::ServerMessage::kRedirect) continue;
        client->OnMessage(m);
        client->RunLocal();
    }
    return 0;
}
