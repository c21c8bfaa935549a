// The largest entry of the asset table served as the app's scheme serves it (decompressed, and
// for HTML pages with a fresh nonce and policy), beside reading the same file from web/dist.
#include "assets/asset_table.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <iostream>
#include <iterator>

namespace {

const tessam::AssetTable& table() {
    static const tessam::AssetTable t(tessam::builtInAssets());
    return t;
}

std::string largestKey() {
    size_t best = 0;
    for (size_t i = 1; i < table().size(); ++i) {
        if (table().entry(i).size > table().entry(best).size) best = i;
    }
    return table().entry(best).key;
}

void ServeFromTable(benchmark::State& state) {
    const tessam::AssetServer server(table(), "localhost");
    const std::string key = largestKey();
    for (auto _ : state) {
        auto served = server.serve(key);
        benchmark::DoNotOptimize(served);
    }
    state.SetLabel(key);
}

void ReadFromDisk(benchmark::State& state) {
    const std::string path = std::string(TESSAM_WEB_DIST) + largestKey();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        benchmark::DoNotOptimize(content);
    }
}

BENCHMARK(ServeFromTable)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFromDisk)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (table().size() == 0) {
        std::cerr << "the asset table is empty; build web/dist first\n";
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
