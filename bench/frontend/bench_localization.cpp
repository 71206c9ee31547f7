// Language lookups: one key from the shipped file (the budget is 20 us), from a file the size
// of a full seven-language one, and the cost of a fresh parse that the lookup avoids repeating.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "frontend/Localization.h"
#include "platform/core/Json.h"

using captive::Localization;

namespace {

std::string ShippedFile() {
    std::ifstream in(std::string(CAPTIVE_SOURCE_DATA_DIR) + "/MV_Language.json", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Seven languages of 150 keys with sentence-long texts: about the size the translated file reaches.
std::string FullSizeFile() {
    engine::Json root = engine::Json::object();
    for (const char* code : {"EN", "FR", "SP", "IT", "PT", "RU", "TR"}) {
        engine::Json lang = engine::Json::object();
        for (int k = 0; k < 150; ++k)
            lang["Key" + std::to_string(k)] = std::string(code) + " text of key " + std::to_string(k) +
                                              ", a sentence as long as a typical in-game message.";
        root[code] = std::move(lang);
    }
    return root.dump(2);
}

void BM_LookupShippedFile(benchmark::State& state) {
    Localization::jsonString = ShippedFile();
    if (Localization::jsonString.empty()) state.SkipWithError("data/MV_Language.json not found");
    for (auto _ : state) benchmark::DoNotOptimize(Localization::GetText("EN", "GunFull"));
    state.SetLabel(std::to_string(Localization::jsonString.size()) + " bytes");
    Localization::jsonString.clear();
}
BENCHMARK(BM_LookupShippedFile);

void BM_LookupFullSizeFile(benchmark::State& state) {
    Localization::jsonString = FullSizeFile();
    for (auto _ : state) benchmark::DoNotOptimize(Localization::GetText("TR", "Key149"));
    state.SetLabel(std::to_string(Localization::jsonString.size()) + " bytes");
    Localization::jsonString.clear();
}
BENCHMARK(BM_LookupFullSizeFile);

// The kept text replaced by an equal copy before every lookup: the reuse compares content, not identity.
void BM_LookupAfterTheTextWasRewritten(benchmark::State& state) {
    const std::string text = FullSizeFile();
    for (auto _ : state) {
        Localization::jsonString = text;
        benchmark::DoNotOptimize(Localization::GetText("TR", "Key149"));
    }
    Localization::jsonString.clear();
}
BENCHMARK(BM_LookupAfterTheTextWasRewritten);

void BM_FreshParseFullSizeFile(benchmark::State& state) {
    const std::string text = FullSizeFile();
    for (auto _ : state) benchmark::DoNotOptimize(engine::ParseJson(text));
    state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_FreshParseFullSizeFile);

}  // namespace

BENCHMARK_MAIN();
