// fuzz_analytics.cpp -- the reader of recorded analytics events behind --analytics-report.
#include <sstream>

#include "platform/sdk/AnalyticsSdk.h"
#include "tests/fuzz/FuzzUtil.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(fuzz::Text(data, size)));
    AnalyticsCounts counts;
    CountAnalyticsLines(in, counts);
    (void)FormatAnalyticsReport(counts);
    return 0;
}
