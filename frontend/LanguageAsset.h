// LanguageAsset.h -- the authored language list: one entry per language, its position the stored index.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Reflector;
}

namespace captive {

struct LanguageInfo {
    std::string LanguageName;  // reported to analytics on a language change
    bool AllowLanguage = false;
    std::string languageCode;
    std::string languageFont;  // font name under data/fonts; handed to TextLocalization::UpdateText

    void reflect(engine::Reflector& r);
};

struct LanguageAsset {
    std::vector<LanguageInfo> Languages;  // index = the value stored under "LanguageIndex"

    void reflect(engine::Reflector& r);
    // The entry at `index`, or null (with a warning) when the list has none there.
    const LanguageInfo* At(int index) const;
};

}  // namespace captive
