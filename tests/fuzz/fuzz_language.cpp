// fuzz_language.cpp -- the language file: parsed and looked up as the menus do.
#include "frontend/Localization.h"
#include "tests/fuzz/FuzzUtil.h"

using captive::Localization;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    Localization::jsonString.assign(reinterpret_cast<const char*>(data), size);
    for (const char* lang : {"EN", "FR", "RU", ""})
        for (const char* key : {"Play", "LockedNeedItem", "HeliEscapeFail", ""}) (void)Localization::GetText(lang, key);
    return 0;
}
