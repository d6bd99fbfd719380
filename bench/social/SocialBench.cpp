// The social service's costly step, the password hash at the work the service runs with, and
// what it allows: whole log-ins (form fetched, posted, checked) over loopback HTTP.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "server/social/Secrets.h"
#include "server/social/SocialService.h"

namespace {

using namespace tp::social;

// Times hashing and checking a password directly, both with the default SocialConfig costs, then
// whole log-ins against a service started on first use. Comparing the three shows how much of a
// log-in is the hash.
void BM_PasswordHash(benchmark::State& state) {
    const SocialConfig c;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            HashPassword("a password of some length", c.pwhashOps, c.pwhashMemory));
}
BENCHMARK(BM_PasswordHash)->Unit(benchmark::kMillisecond);

void BM_PasswordCheck(benchmark::State& state) {
    const SocialConfig c;
    // Hashed once outside the loop, so only the check is timed.
    const std::string hash = HashPassword("a password of some length", c.pwhashOps, c.pwhashMemory);
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordMatches(hash, "a password of some length"));
}
BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond);

// One service for every thread of the log-in benchmark, on the built-in accounts.
SocialService& Service() {
    static const std::string dir = "/tmp/tp_social_bench_" + std::to_string(::getpid());
    // A local static is initialised once even when several benchmark threads arrive together; the
    // service is never deleted and lives until the process ends.
    static SocialService* service = [] {
        std::filesystem::remove_all(dir);
        SocialConfig c;
        c.http.host = "127.0.0.1";
        // Port 0 lets the system pick a free port, which clients read through port().
        c.http.port = 0;
        c.http.logConnections = false;
        c.maxFailedPerAddress = 0;
        auto* s = new SocialService(c, OpenSqliteStore(dir + ".db"));
        s->Start();
        return s;
    }();
    return *service;
}

void BM_LogIn(benchmark::State& state) {
    httplib::Client http("127.0.0.1", Service().port());
    const std::regex token("name=\"csrf\" value=\"([^\"]+)\"");
    for (auto _ : state) {
        auto page = http.Get("/login");
        std::smatch m;
        std::regex_search(page->body, m, token);
        const std::string cookie = page->get_header_value("Set-Cookie");
        // Only the name and value go back: "a=b; Path=/" becomes "a=b".
        httplib::Headers h{{"Cookie", cookie.substr(0, cookie.find(';'))}};
        auto r = http.Post(
            "/login", h,
            httplib::Params{
                {"name", "Asha"}, {"password", "asha-plays-local"}, {"csrf", m[1].str()}});
        // The client does not follow redirects by default, so a successful log-in is seen as the
        // 303 itself.
        if (!r || r->status != 303) state.SkipWithError("log-in refused");
    }
    state.SetItemsProcessed(state.iterations());
}
// Wall time is used because the hashing runs on the server's threads, not the benchmark's.
BENCHMARK(BM_LogIn)->Unit(benchmark::kMillisecond)->UseRealTime()->Threads(1)->Threads(4);

}  // namespace
