// The comparison's cost: one two-hand comparison, and a five-seat showdown, over a fixed set
// of seeded deals so every class and tie path is taken.
#include <benchmark/benchmark.h>

#include <vector>

#include "cards/ModeBaseCards.h"
#include "cards/patti3Simple.h"
#include "platform/engine/Random.h"
#include "profile/omni.h"

namespace {

constexpr int kSeats = 5;
constexpr int kTables = 256;

struct Table {
    tp::SharedGrid g1, g2, g3;
};

std::vector<Table> DealTables() {
    tp::engine::Random::Seed(42);
    tp::ModeBaseCards cards;
    std::vector<Table> tables;
    for (int t = 0; t < kTables; ++t) {
        Table table{tp::MakeCardGrid(kSeats), tp::MakeCardGrid(kSeats), tp::MakeCardGrid(kSeats)};
        for (int s = 0; s < kSeats; ++s)
            tp::PutHand(*table.g1, *table.g2, *table.g3, s, cards.SimpleMode());
        tables.push_back(table);
    }
    return tables;
}

void BM_Chk2Cards(benchmark::State& state) {
    tp::omni::Game_Mode = static_cast<int>(state.range(0));
    const auto tables = DealTables();
    std::vector<tp::patti3Simple> referees(kTables);
    for (int t = 0; t < kTables; ++t)
        referees[static_cast<size_t>(t)].CardsAssign(
            tables[static_cast<size_t>(t)].g1, tables[static_cast<size_t>(t)].g2,
            tables[static_cast<size_t>(t)].g3, {1, 2, 3, 4, 5});
    size_t i = 0;
    for (auto _ : state) {
        auto& p = referees[i % kTables];
        benchmark::DoNotOptimize(
            p.Chk2Cards(static_cast<int>(i % kSeats), static_cast<int>((i + 1) % kSeats)));
        ++i;
    }
    tp::omni::Game_Mode = 0;
}
BENCHMARK(BM_Chk2Cards)->Arg(1)->Arg(4)->ArgName("mode");

void BM_CheckAllCardsFiveSeats(benchmark::State& state) {
    tp::omni::Game_Mode = static_cast<int>(state.range(0));
    const auto tables = DealTables();
    std::vector<tp::patti3Simple> referees(kTables);
    const std::vector<int> everyone{1, 2, 3, 4, 5};
    for (int t = 0; t < kTables; ++t) {
        const auto& table = tables[static_cast<size_t>(t)];
        referees[static_cast<size_t>(t)].CardsAssign(table.g1, table.g2, table.g3, everyone);
    }
    size_t i = 0;
    for (auto _ : state) {
        auto& p = referees[i % kTables];
        // Tie records belong to the round; start each showdown without the last one's.
        p.total_equal = -1;
        p.equal_card = false;
        benchmark::DoNotOptimize(p.CheckAllCards(everyone).data());
        ++i;
    }
    tp::omni::Game_Mode = 0;
}
BENCHMARK(BM_CheckAllCardsFiveSeats)->Arg(1)->Arg(4)->ArgName("mode");

// A round as a table plays it: reset, hand over the grids, showdown.
void BM_RoundResetAndShowdown(benchmark::State& state) {
    tp::omni::Game_Mode = 1;
    const auto tables = DealTables();
    tp::patti3Simple p;
    const std::vector<int> everyone{1, 2, 3, 4, 5};
    size_t i = 0;
    for (auto _ : state) {
        const auto& t = tables[i % kTables];
        p.CardStartAgain();
        p.CardsAssign(t.g1, t.g2, t.g3, everyone);
        benchmark::DoNotOptimize(p.CheckAllCards(everyone).data());
        ++i;
    }
    tp::omni::Game_Mode = 0;
}
BENCHMARK(BM_RoundResetAndShowdown);

}  // namespace
