// fuzz_anim.cpp -- the JSON record reader of animation clips and animator controllers.
#include "platform/anim/AnimationAssets.h"
#include "platform/core/DataLimits.h"
#include "tests/fuzz/FuzzUtil.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    auto doc = ParseJson(fuzz::Text(data, size), nullptr, DataLimits{}.json());
    if (!doc) return 0;
    AnimationAssets::ParseClip(*doc, "fuzz clip");
    AnimationAssets::ParseController(*doc, "fuzz controller");
    return 0;
}
