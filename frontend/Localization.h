// Localization.h -- the language file: loading it once per run, looking texts up, refreshing the widgets.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/LanguageAsset.h"
#include "platform/core/Json.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace captive {

class TextLocalization;

// The text of `key` in the stored "Language", or `english` where the file or that language has
// none: for the few sentences the game writes from code.
std::string LocalizedText(std::string_view key, std::string_view english);

class Localization final : public engine::Component {
    ENGINE_COMPONENT(Localization)
public:
    static constexpr const char* kFileName = "MV_Language.json";

    static inline engine::Ref<Localization> instance;
    // The whole language file as last loaded; empty until a load succeeds. Survives scene changes.
    static inline std::string jsonString;

    LanguageAsset langAsset;
    std::vector<engine::Ref<TextLocalization>> localizedItems;
    std::string webURL;

    // The root of `jsonString` as parsed now (null when it is not JSON). Behaves as a fresh parse on
    // every access; the parse is reused only while the kept text is exactly the one it came from.
    static std::shared_ptr<const engine::Json> LanguageJSON();
    // root[languageCode][key] when the file, that language object and a string text exist; else "".
    static std::string GetText(std::string_view languageCode, std::string_view key);

    void reflect(engine::Reflector& r) override;
    void Awake() override;
    // Every scene's texts in the stored language from its first frame: the menu refreshes them
    // itself, but nothing else would in a game scene, where the file was read long before.
    void Start() override;
    void OnDestroy() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    // Refreshes every collected widget in the language stored under "Language".
    void UpdateLanguage();
    // Reads the language file from the data folder (a web read when the folder is a URL).
    engine::Sequence LoadLocalizedText(std::function<void(bool)> success);
    // Downloads the language file from `webURL` instead.
    engine::Sequence GetLanguageData();

private:
    void OnStartupLoad(bool success);
    engine::Sequence ShowFailureWhenBoxExists();
};

}  // namespace captive
