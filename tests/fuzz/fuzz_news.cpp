// fuzz_news.cpp -- the makers' news answer, as the news panel reads it.
#include "online/NewsDocument.h"
#include "tests/fuzz/FuzzUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    if (auto entries = captive::NewsDocument::Parse(text))
        for (const auto& e : *entries)
            if (e.code) (void)captive::NewsDocument::IsSeen(text, *e.code);
    (void)captive::NewsDocument::IsMaintenance(text);
    return 0;
}
