// The cost a frame pays to record an analytics event while the writer runs behind it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/core/Settings.h"
#include "platform/sdk/AnalyticsSdk.h"

using namespace engine;

static void BM_AnalyticsLogEvent(benchmark::State& state) {
    Settings::LoadFrom("", "");
    Settings::Override("analytics.flushSeconds", "0.05");
    Settings::Override("analytics.maxFileBytes", "1048576");
    auto dir = std::filesystem::temp_directory_path() / "captive_bench_analytics";
    std::filesystem::remove_all(dir);
    Analytics::Shutdown();
    Analytics::SetOutputFolder(dir.string());
    int i = 0;
    // The index runs 1 to 6, then 0, so the events carry seven distinct values.
    for (auto _ : state) Analytics::LogEvent("DaysPlayed", "Day", "day_" + std::to_string(++i % 7));
    Analytics::Shutdown();
    Analytics::SetOutputFolder("");
    std::filesystem::remove_all(dir);
    Settings::ClearOverrides();
}
BENCHMARK(BM_AnalyticsLogEvent);

BENCHMARK_MAIN();
