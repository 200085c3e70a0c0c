// The skin fuzz target's starting inputs, each run as the target runs it (the page built without
// and with a parent, the resource index read over the program's own): a fuzzing run spends this
// on every input, so each should take milliseconds, in the sanitized trees too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"

namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void RunInput(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(SELA_SOURCE_DIR "/fuzz/corpus/skin_xml"))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    for (const auto& path : inputs) {
        benchmark::RegisterBenchmark(("BM_SkinXmlInput/" + path.stem().string()).c_str(), RunInput, Read(path))
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
