// LanguageAsset.cpp -- scene fields of the language list.
#include "frontend/LanguageAsset.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace captive {

// Binds the language list and its entries to scene data, and gives checked access by position.
void LanguageInfo::reflect(engine::Reflector& r) {
    r.Field("LanguageName", LanguageName);
    r.Field("AllowLanguage", AllowLanguage);
    r.Field("languageCode", languageCode);
    r.Field("languageFont", languageFont);
}

void LanguageAsset::reflect(engine::Reflector& r) { r.Field("Languages", Languages); }

const LanguageInfo* LanguageAsset::At(int index) const {
    // With three entries, 0 to 2 pass, while -1 and 3 warn and give null.
    if (index < 0 || static_cast<size_t>(index) >= Languages.size()) {
        engine::Log::Warning("LanguageAsset: no language at index " + std::to_string(index) + " (the list has " +
                             std::to_string(Languages.size()) + ")");
        return nullptr;
    }
    // Points into the vector, so it must not be kept across a change to Languages.
    return &Languages[static_cast<size_t>(index)];
}

}  // namespace captive
