// libFuzzer target: any answer body reads as entries or as "not JSON", never a crash or a throw.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "online/NewsDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    captive::NewsDocument::IsMaintenance(text);
    if (auto entries = captive::NewsDocument::Parse(text)) {
        for (const captive::NewsEntry& e : *entries)
            if (e.code && !captive::NewsDocument::IsSeen(", " + *e.code, *e.code)) __builtin_trap();
    }
    return 0;
}
