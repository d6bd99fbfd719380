#include "server/app/LocalServer.h"

#include <asio.hpp>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "proto/FrameCodec.h"
#include "relay.pb.h"
#include "server/app/ServerProcess.h"

namespace tp::server {

bool ServiceAnswers(const std::string& host, int port, double timeoutSeconds) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    asio::error_code ec;
    auto address = asio::ip::make_address(host == "0.0.0.0" ? "127.0.0.1" : host, ec);
    if (ec) return false;
    bool ok = false;
    std::string out;
    proto::ClientMessage hello;
    hello.mutable_hello()->set_game_version("probe");
    proto::AppendFrame(hello, out);
    char buf[512];
    proto::FrameReader reader;
    std::function<void()> readMore;
    readMore = [&] {
        socket.async_read_some(asio::buffer(buf), [&](asio::error_code e, size_t n) {
            if (e) return;
            reader.Feed(buf, n);
            std::string_view body;
            if (reader.Next(body) == proto::FrameReader::Status::Frame) {
                proto::ServerMessage msg;
                ok = msg.ParseFromArray(body.data(), static_cast<int>(body.size())) &&
                     msg.has_welcome();
                io.stop();
                return;
            }
            readMore();
        });
    };
    socket.async_connect({address, static_cast<unsigned short>(port)}, [&](asio::error_code e) {
        if (e) {
            io.stop();
            return;
        }
        asio::async_write(socket, asio::buffer(out), [&](asio::error_code, size_t) {});
        readMore();
    });
    io.run_for(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(timeoutSeconds)));
    return ok;
}

std::unique_ptr<ServerProcess> EnsureLocalServer(const std::string& host, int port,
                                                 ServerOptions options) {
    if (ServiceAnswers(host, port)) return nullptr;
    options.host = host;
    options.relayPort = port;
    auto process = std::make_unique<ServerProcess>(options);
    try {
        process->Start();
        return process;
    } catch (const std::exception& e) {
        // Someone else may have bound the port a moment ago; give it a moment to answer.
        for (int i = 0; i < 10; ++i) {
            if (ServiceAnswers(host, port)) return nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        throw std::runtime_error(std::string("no multiplayer service and none could be started: ") +
                                 e.what());
    }
}

}  // namespace tp::server
