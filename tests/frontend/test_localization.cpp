// The language file: lookups through the kept text, the start-up load from a folder or a URL,
// the download, and the three consumers (widgets, the in-game message table, the failure box).
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "frontend/DisplayMessageController.h"
#include "frontend/Localization.h"
#include "frontend/MessageBoxController.h"
#include "frontend/TextLocalization.h"
#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/ui/UIText.h"
#include "platform/web/WebSystem.h"

using namespace captive;
using engine::GameObject;

namespace {

// Shown when the start-up read fails. The tests compare the box's text with it letter by letter,
// so it must change together with the message in the code.
constexpr const char* kLoadFailed = "Failed to load languages!! Try restarting game";
// Shown when GetLanguageData() fails. Its wording differs from the start-up message, which lets a
// test tell the two failures apart.
constexpr const char* kDownloadFailed =
    "Error retriving language data!! Please check you connection and restart the game.";

// English has an entry for every key used with it, while French has only Title and GunFull. The
// tests lean on that gap: Play and WellNeed are the keys French lacks.
const std::string kDocument = R"({
  "EN": {"Title": "Captive", "Play": "Play", "GunFull": "Gun full", "WellNeed": "Need a bucket",
         "HeliEscapeFail": "Heli", "SewerEscapeFail": "Sewer", "DoorEscapeFail": "Door", "GunNeed": "Gun",
         "NeedAmmo": "Ammo", "InspectorGone": "Out for 30 s"},
  "FR": {"Title": "Captif", "GunFull": "Pistolet plein"}
})";

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "captive-texts-XXXXXX").string();
        // mkdtemp writes the chosen letters over the X's in the buffer it is given, which is why
        // the template is a string of its own and not a literal.
        path = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        // The form with an error code does not throw on a file-system error, as a destructor must
        // not.
        std::filesystem::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
};

// The stream is a temporary that closes at the end of the statement, so the whole text is on disk
// before the next line runs. Binary mode keeps the bytes as given, and an existing file is
// replaced.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Collects log lines from its construction to its destruction, so its place in a test decides
// which lines are counted.
struct LogLines {
    std::vector<std::string> lines;
    // Declared after `lines`, so the list exists before the first message can arrive. The listener
    // holds `this`, so the object must stay where it was made.
    int id = engine::Log::AddListener([this](engine::LogLevel, const std::string& m) { lines.push_back(m); });
    ~LogLines() { engine::Log::RemoveListener(id); }
    // Matches a whole line, not a part of one.
    bool Has(const std::string& line) const {
        for (auto& l : lines)
            if (l == line) return true;
        return false;
    }
};

// Gives each test its own folder, which serves as data folder and preferences folder at once, and
// an engine with just the web system added. A test writes its language file there or sets the kept
// text directly.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The kept text is static and outlives a scene and an engine. Left over from another test,
        // it would stop the start-up load from reading the file.
        Localization::jsonString.clear();
        engine::App::SetDataPath(dir_.path.string());
        engine::App::SetPersistentDataPath(dir_.path.string());
        // The preferences go into the test's own folder too, and are emptied so that no language
        // is chosen at the start.
        engine::Prefs::Open(dir_.File("prefs.json"));
        engine::Prefs::DeleteAll();
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{});
        web_ = engine_->AddSystem(std::make_unique<engine::WebSystem>());
        engine_->scenes().NewScene("texts");
    }
    void TearDown() override {
        // The engine goes first, so the scene's components are gone before the text and the paths
        // they use change.
        engine_.reset();
        Localization::jsonString.clear();
        engine::App::SetDataPath(CAPTIVE_SOURCE_DATA_DIR);
        engine::Prefs::Flush();  // nothing left for the exit flush to write into the removed folder
    }
    // Sixty frames are one second of game time, however long they really take.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Step(1.0f / 60);
    }
    void NewScene() { engine_->scenes().NewScene("texts again"); }

    // A message box like the menu's: a panel, hidden, with its line.
    MessageBoxController* Box() {
        GameObject* panel = engine::CreateGameObject("MessageBox");
        auto* line = panel->AddComponent<engine::UIText>();
        // Hidden at the start, so a test can take an active panel as the sign that a message was
        // shown. The controller sits on an object of its own and stays active while the panel is
        // hidden.
        panel->SetActive(false);
        auto* box = engine::CreateGameObject("MessageBoxController")->AddComponent<MessageBoxController>();
        box->messageBox = panel;
        box->messageBoxText = line;
        return box;
    }
    // Makes a label with its authored text and a key for the lookup. Call it before Loc(), which
    // gathers the widgets that exist as it comes to life.
    engine::UIText* Widget(const std::string& name, const std::string& key, const std::string& authored) {
        GameObject* go = engine::CreateGameObject(name);
        auto* text = go->AddComponent<engine::UIText>();
        text->SetText(authored);
        go->AddComponent<TextLocalization>()->TextKey = key;
        return text;
    }
    // Brings the loader to life, and with it the start-up read when no text is kept yet. Set the
    // kept text or write the file before calling. In its list English is index 0 and French index
    // 1.
    Localization* Loc() {
        auto* l = engine::CreateGameObject("Localization")->AddComponent<Localization>();
        l->langAsset.Languages = {{"English", true, "EN", "DejaVuSans"}, {"French", true, "FR", "DejaVuSans"}};
        return l;
    }
    std::string FileUrl(const std::string& path) const { return "file://" + path; }

    TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
    engine::WebSystem* web_ = nullptr;
};

// --- lookups -------------------------------------------------------------------------------

struct LookupCase {
    const char* what;
    // Becomes the entire kept text for its row, so a row can hold a broken document without
    // harming the others.
    std::string document;
    const char* code;
    const char* key;
    const char* expected;
};

// Every shape of damage must give an empty string and not an exception. The neighbour row shows
// that one bad entry does not spoil the rest of its language.
TEST_F(LocalizationTest, a_lookup_yields_the_string_or_no_text_and_never_fails) {
    const LookupCase cases[] = {
        {"present", kDocument, "FR", "Title", "Captif"},
        {"key the language lacks", kDocument, "FR", "Play", ""},
        {"language the file lacks", kDocument, "DE", "Title", ""},
        {"codes match with case", kDocument, "fr", "Title", ""},
        {"empty kept text", "", "EN", "Title", ""},
        {"not JSON", "{\"EN\": {\"Title\": ", "EN", "Title", ""},
        {"root not an object", R"(["EN"])", "EN", "Title", ""},
        {"language member not an object", R"({"EN": ["Title"]})", "EN", "Title", ""},
        {"text not a string", R"({"EN": {"Title": 5, "Play": "Play"}})", "EN", "Title", ""},
        {"text not a string, its neighbour still read", R"({"EN": {"Title": 5, "Play": "Play"}})", "EN", "Play",
         "Play"},
        {"UTF-8 text", R"({"RU": {"Play": "Играть"}})", "RU", "Play", "Играть"},
    };
    for (const LookupCase& c : cases) {
        // Setting the kept text is all a row needs, since the next lookup goes by the new content.
        Localization::jsonString = c.document;
        EXPECT_EQ(Localization::GetText(c.code, c.key), c.expected) << c.what;
    }
}

// The language file's own lines (the settings may speak up when first read).
std::vector<std::string> Texts(const LogLines& log) {
    // Keeps the order and the full wording, so the size is the number of warnings and an element
    // can be searched for its parts.
    std::vector<std::string> out;
    for (auto& l : log.lines)
        if (l.starts_with("Localization:")) out.push_back(l);
    return out;
}

// A gap in the file falls back to English on screen; the author is told once per language and key.
TEST_F(LocalizationTest, a_missing_mistyped_or_empty_entry_warns_once_per_language_and_key) {
    // No other test here uses the Gap keys, so a warning given elsewhere cannot use up the one
    // expected for them. Each FR entry has a different defect, and IT is a list where an object
    // belongs.
    Localization::jsonString = R"({"EN": {"Gap1": "a", "Gap2": "b", "Gap3": "c"},
                                   "FR": {"Gap2": 5, "Gap3": ""}, "IT": ["Gap1"]})";
    struct Case {
        const char* code;
        const char* key;
        const char* warning;
    };
    const Case cases[] = {
        {"FR", "Gap1", "FR/Gap1 is missing; showing the fallback"},
        {"FR", "Gap2", "FR/Gap2 is not text; showing the fallback"},
        {"FR", "Gap3", "FR/Gap3 is empty; showing the fallback"},
        {"DE", "Gap1", "DE/Gap1 has no such language; showing the fallback"},
        {"IT", "Gap1", "IT/Gap1 is not an object of texts; showing the fallback"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        // A new listener for each row, so the count below covers this row's two lookups and
        // nothing earlier.
        LogLines log;
        EXPECT_EQ(Localization::GetText(c.code, c.key), "");
        // The same lookup again: it still gives no text, but must not add a second warning.
        EXPECT_EQ(Localization::GetText(c.code, c.key), "");
        ASSERT_EQ(Texts(log).size(), 1u);
        EXPECT_NE(Texts(log)[0].find(c.warning), std::string::npos) << Texts(log)[0];
        EXPECT_NE(Texts(log)[0].find("MV_Language.json"), std::string::npos);
    }
    // Neither an entry that is found nor an empty language code counts as a gap, so this listener
    // must stay without a language line.
    LogLines log;
    EXPECT_EQ(Localization::GetText("EN", "Gap1"), "a");
    EXPECT_EQ(Localization::GetText("", "Gap1"), "") << "no language chosen yet";
    EXPECT_TRUE(Texts(log).empty());
}

TEST_F(LocalizationTest, every_lookup_sees_the_kept_text_as_it_is_now) {
    Localization::jsonString = kDocument;
    EXPECT_EQ(Localization::GetText("EN", "Title"), "Captive");
    std::string edited = kDocument;
    // The nine characters are the seven letters and their two quotes. The new word has the same
    // length, so a check by size alone would miss the change.
    edited.replace(edited.find("\"Captive\""), 9, "\"Capture\"");
    Localization::jsonString = edited;  // same length: only the content tells them apart
    EXPECT_EQ(Localization::GetText("EN", "Title"), "Capture");
    EXPECT_TRUE(Localization::LanguageJSON()->is_object());
    Localization::jsonString = "not json";
    // Text that cannot be parsed gives a JSON null that can still be asked about its type, and the
    // document parsed earlier must not live on behind it.
    EXPECT_TRUE(Localization::LanguageJSON()->is_null());
    EXPECT_EQ(Localization::GetText("EN", "Title"), "");
}

// --- widgets -------------------------------------------------------------------------------

TEST_F(LocalizationTest, widgets_with_a_text_change_and_the_others_keep_their_authored_text) {
    Localization::jsonString = kDocument;
    engine::Prefs::SetString("Language", "FR");
    engine::Prefs::SetInt("LanguageIndex", 1);
    engine::UIText* title = Widget("Title", "Title", "authored title");
    engine::UIText* play = Widget("Play", "Play", "authored play");
    engine::UIText* hidden = Widget("Hidden", "GunFull", "authored gun");
    // Hidden before Loc() runs, to show that inactive widgets are gathered and translated as well.
    hidden->gameObject().SetActive(false);
    Localization* loc = Loc();
    ASSERT_EQ(loc->localizedItems.size(), 3u) << "active and inactive widgets are collected";
    EXPECT_EQ(Localization::instance.get(), loc);

    loc->UpdateLanguage();
    EXPECT_EQ(title->text(), "Captif");
    // French has no Play entry, so the label keeps what it had and is not blanked.
    EXPECT_EQ(play->text(), "authored play");
    EXPECT_EQ(hidden->text(), "Pistolet plein");

    engine::Prefs::SetString("Language", "DE");
    // Put back by hand, because the label still reads "Captif" from the refresh above and an
    // unchanged text would otherwise prove little.
    title->SetText("authored title");
    loc->UpdateLanguage();
    EXPECT_EQ(title->text(), "authored title") << "a language the file lacks changes nothing";
}

TEST_F(LocalizationTest, a_language_preference_of_the_wrong_type_reads_as_its_default) {
    Localization::jsonString = kDocument;
    // Each preference is stored with the other's type: a number where the code is read, a word
    // where the index is read.
    engine::Prefs::SetInt("Language", 3);
    engine::Prefs::SetString("LanguageIndex", "one");
    engine::UIText* title = Widget("Title", "Title", "authored");
    Localization* loc = Loc();
    loc->UpdateLanguage();
    EXPECT_EQ(title->text(), "authored") << "widgets default to no language";

    auto* table = engine::CreateGameObject("GameManager")->AddComponent<DisplayMessageController>();
    // Widgets and table fall back differently for the same bad preference: no language for the
    // widgets, English for the table.
    EXPECT_EQ(table->GunFullFinal, "Gun full") << "the message table defaults to EN";
}

TEST_F(LocalizationTest, a_language_index_past_the_list_still_refreshes_the_texts) {
    Localization::jsonString = kDocument;
    engine::Prefs::SetString("Language", "EN");
    // The list made by Loc() has two entries, so 9 points past its end. The texts go by the
    // language code and not by this index, and must still change.
    engine::Prefs::SetInt("LanguageIndex", 9);
    engine::UIText* title = Widget("Title", "Title", "authored");
    LogLines log;
    Loc()->UpdateLanguage();
    EXPECT_EQ(title->text(), "Captive");
    // Something must be logged, but the wording is left open.
    EXPECT_FALSE(log.lines.empty());
}

// --- the in-game message table ---------------------------------------------------------------

TEST_F(LocalizationTest, the_message_table_is_filled_once_when_it_comes_to_life) {
    Localization::jsonString = kDocument;
    engine::Prefs::SetString("Language", "EN");
    // The table fills its fields while the component is being added. They are checked below before
    // any frame has run.
    auto* t = engine::CreateGameObject("GameManager")->AddComponent<DisplayMessageController>();
    EXPECT_EQ(t->HeliEscapeFinal, "Heli");
    EXPECT_EQ(t->SewerEscapeFinal, "Sewer");
    EXPECT_EQ(t->LockedDoorFinal, "Door");
    EXPECT_EQ(t->GunNeedFinal, "Gun");
    EXPECT_EQ(t->GunFullFinal, "Gun full");
    EXPECT_EQ(t->NeedAmmoFinal, "Ammo");
    EXPECT_EQ(t->WellFinal, "Need a bucket");
    EXPECT_EQ(t->InspectGoneFinal, "Out for 30 s");

    engine::Prefs::SetString("Language", "FR");
    // Two frames under the new preference: the table must not look it up again while its scene
    // runs.
    Frames(2);
    EXPECT_EQ(t->GunFullFinal, "Gun full") << "a running scene keeps its messages";
    // The table made above goes with its scene, so `t` must not be used from here on.
    NewScene();
    auto* next = engine::CreateGameObject("GameManager")->AddComponent<DisplayMessageController>();
    EXPECT_EQ(next->GunFullFinal, "Pistolet plein");
    EXPECT_EQ(next->WellFinal, "") << "a key French lacks gives an empty message";
}

TEST_F(LocalizationTest, an_unknown_language_leaves_every_message_empty) {
    Localization::jsonString = kDocument;
    engine::Prefs::SetString("Language", "XX");
    auto* t = engine::CreateGameObject("GameManager")->AddComponent<DisplayMessageController>();
    // All eight fields are listed by address. A message added to the table needs its field here
    // too.
    for (const std::string* f : {&t->HeliEscapeFinal, &t->SewerEscapeFinal, &t->LockedDoorFinal, &t->GunNeedFinal,
                                 &t->GunFullFinal, &t->NeedAmmoFinal, &t->WellFinal, &t->InspectGoneFinal})
        EXPECT_EQ(*f, "");
}

// The keys scene objects name: a widget's `TextKey`, an item's or a lock's `languageKey`, the
// menu's drop-down `difficultyOptionKeys`.
void CollectSceneKeys(const engine::Json& node, std::set<std::string>& keys) {
    // Walks the whole tree and does not ask which component a member belongs to, so the member
    // name alone decides. Empty keys are passed over, since they name no text.
    if (node.is_object()) {
        for (const char* member : {"TextKey", "languageKey"}) {
            auto it = node.find(member);
            if (it != node.end() && it->is_string() && !it->get<std::string>().empty()) keys.insert(it->get<std::string>());
        }
        auto options = node.find("difficultyOptionKeys");
        if (options != node.end() && options->is_array())
            for (const engine::Json& k : *options)
                if (k.is_string()) keys.insert(k.get<std::string>());
    }
    // True for objects and lists alike. Looping over an object visits its values, so nested
    // components are reached at any depth.
    if (node.is_structured())
        for (const engine::Json& child : node) CollectSceneKeys(child, keys);
}

std::string ReadWhole(const std::filesystem::path& path) {
    // A file that cannot be opened gives an empty string and no error, so the callers check what
    // the parse returns.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ShippedLanguageFile, every_language_holds_every_key_the_code_reads_and_the_scenes_name) {
    const std::filesystem::path data = CAPTIVE_SOURCE_DATA_DIR;
    // The eight keys the in-game message table reads. A new lookup there needs its key here, as
    // the scenes do not name it.
    std::set<std::string> keys = {"HeliEscapeFail", "SewerEscapeFail", "DoorEscapeFail", "GunNeed",
                                  "GunFull",        "NeedAmmo",        "WellNeed",       "InspectorGone"};
    size_t sceneFiles = 0;
    for (const std::filesystem::path& dir : {data / "scenes", data / "prefabs", data / ".." / "tests" / "scenes"}) {
        // Looks only at files directly in the folder, not in subfolders. A folder that does not
        // exist throws and so fails the test.
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().extension() != ".json") continue;
            std::optional<engine::Json> scene = engine::ParseJson(ReadWhole(entry.path()));
            ASSERT_TRUE(scene) << entry.path();
            CollectSceneKeys(*scene, keys);
            ++sceneFiles;
        }
    }
    // Without this, folders holding no scene file would let the test pass with nothing checked.
    ASSERT_GT(sceneFiles, 0u);
    // The set starts with eight keys, so at least one more must have come from a scene.
    ASSERT_GT(keys.size(), 8u) << "the fixture scenes name keys of their own";

    std::optional<engine::Json> root = engine::ParseJson(ReadWhole(data / "MV_Language.json"));
    ASSERT_TRUE(root && root->is_object());
    ASSERT_TRUE(root->contains("EN"));
    for (const auto& [code, texts] : root->items()) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(texts.is_object());
        for (const std::string& key : keys) {
            // An absent key, an entry of another type and an empty string all fail here, the same
            // gaps for which a lookup gives no text.
            auto text = texts.find(key);
            EXPECT_TRUE(text != texts.end() && text->is_string() && !text->get<std::string>().empty()) << key;
        }
        if (texts.contains("InspectorGone") && texts["InspectorGone"].is_string()) {
            // The gun swaps this number for the one of the difficulty, for example 60 on Hard. A
            // translation without it would leave the player with no time or a wrong one.
            EXPECT_NE(texts["InspectorGone"].get<std::string>().find("30"), std::string::npos)
                << "the knock-out time the gun replaces";
        }
    }
}

// A language button stores "index,CODE": the code must name a block of the language file (else
// no text changes), and the index must point at that same code in the menu's language list
// (else the wrong font and analytics name go with it).
void CollectLanguageButtons(const engine::Json& node, std::vector<std::string>& args,
                            std::vector<std::string>& listCodes) {
    if (node.is_object()) {
        auto method = node.find("method");
        auto arg = node.find("arg");
        if (method != node.end() && *method == "onClick_ChangeLanguage" && arg != node.end() && arg->is_string())
            args.push_back(arg->get<std::string>());
        auto languages = node.find("Languages");
        // The first non-empty list met on the walk is kept and later ones are ignored. An entry
        // without a code adds an empty string, so the positions still match the indexes on the
        // buttons.
        if (languages != node.end() && languages->is_array() && listCodes.empty())
            for (const engine::Json& info : *languages) listCodes.push_back(info.value("languageCode", ""));
    }
    if (node.is_structured())
        for (const engine::Json& child : node) CollectLanguageButtons(child, args, listCodes);
}

TEST(ShippedLanguageFile, every_language_button_of_the_menu_names_a_language_of_the_file) {
    const std::filesystem::path data = CAPTIVE_SOURCE_DATA_DIR;
    std::optional<engine::Json> menu = engine::ParseJson(ReadWhole(data / "scenes" / "menu.json"));
    std::optional<engine::Json> root = engine::ParseJson(ReadWhole(data / "MV_Language.json"));
    ASSERT_TRUE(menu && root && root->is_object());
    std::vector<std::string> args, listCodes;
    CollectLanguageButtons(*menu, args, listCodes);
    std::set<std::string> offered;
    for (const std::string& arg : args) {
        SCOPED_TRACE(arg);
        const size_t comma = arg.find(',');
        ASSERT_NE(comma, std::string::npos);
        // For "1,FR" the comma is at position 1, the code is "FR" and the index 1, so the second
        // entry of the language list must be FR too.
        const std::string code = arg.substr(comma + 1);
        const size_t index = std::stoul(arg.substr(0, comma));
        offered.insert(code);
        EXPECT_TRUE(root->contains(code));
        // An ASSERT, because the next line uses the index as a subscript.
        ASSERT_LT(index, listCodes.size());
        EXPECT_EQ(listCodes[index], code);
    }
    // These seven must be on offer, and others may join them. The check also fails if the walk
    // found no buttons at all, in which case the loop above would have checked nothing.
    for (const char* code : {"EN", "FR", "SP", "IT", "PT", "RU", "TR"}) EXPECT_TRUE(offered.count(code)) << code;
}

// Records the names a component reflects, in the order it reflects them.
class FieldNames final : public engine::Reflector {
public:
    // A name is added for each field, array or record the component hands over. The values are
    // neither read nor changed.
    std::vector<std::string> names;
    void Field(const char* n, bool&) override { names.emplace_back(n); }
    void Field(const char* n, int&) override { names.emplace_back(n); }
    void Field(const char* n, float&) override { names.emplace_back(n); }
    void Field(const char* n, std::string&) override { names.emplace_back(n); }
    void Field(const char* n, engine::Vec2&) override { names.emplace_back(n); }
    void Field(const char* n, engine::Vec3&) override { names.emplace_back(n); }
    void Field(const char* n, engine::Quat&) override { names.emplace_back(n); }
    void Field(const char* n, engine::Color&) override { names.emplace_back(n); }
    void EnumField(const char* n, int&, const char* const*, int) override { names.emplace_back(n); }
    void RefField(const char* n, engine::Handle&, const engine::RefKind&) override { names.emplace_back(n); }
    // Notes the name, then returns false through the comma, so an array counts as one name without
    // its elements. Records below do the same.
    bool BeginArray(const char* n, size_t&) override { return names.emplace_back(n), false; }
    void BeginElement(size_t) override {}
    void EndElement() override {}
    void EndArray() override {}
    bool BeginRecord(const char* n) override { return names.emplace_back(n), false; }
    void EndRecord() override {}
};

TEST_F(LocalizationTest, the_authored_message_texts_are_laid_out_language_by_language) {
    // Six languages of eight texts make 48 names, from HeliEscapeTextEN to InspectGoneIT. The
    // language is the outer loop, so all the English names come before the first French one.
    std::vector<std::string> expected;
    for (const char* lang : {"EN", "FR", "UR", "HN", "SP", "IT"})
        for (const char* text : {"HeliEscapeText", "SewerEscapeText", "LockedDoorText", "GunNeedText", "GunFullText",
                                 "NeedAmmoText", "WellText", "InspectGone"})
            expected.push_back(std::string(text) + lang);
    auto* table = engine::CreateGameObject("GameManager")->AddComponent<DisplayMessageController>();
    FieldNames fields;
    table->reflect(fields);
    // Compares the two lists in order, so a field that is missing, added or moved fails the test.
    EXPECT_EQ(fields.names, expected);
}

// --- start-up load ---------------------------------------------------------------------------

TEST_F(LocalizationTest, the_file_is_read_once_per_run_and_kept_across_scenes) {
    // Written before Loc(), because a plain folder is read while the component is being added.
    WriteFile(dir_.File("MV_Language.json"), kDocument);
    MessageBoxController* box = Box();
    Loc();
    EXPECT_EQ(Localization::jsonString, kDocument) << "read at once, in the frame it came to life";
    Frames(2);
    EXPECT_FALSE(box->messageBox->activeSelf());

    // The file now differs from the kept text, so the title seen at the end tells which of the two
    // the second loader used.
    WriteFile(dir_.File("MV_Language.json"), R"({"EN": {"Title": "changed"}})");
    NewScene();
    engine::Prefs::SetString("Language", "EN");
    engine::UIText* title = Widget("Title", "Title", "authored");
    Loc()->UpdateLanguage();
    EXPECT_EQ(title->text(), "Captive") << "the kept document, not the file";
}

TEST_F(LocalizationTest, an_empty_or_missing_file_shows_the_failure_every_time_a_localization_comes_to_life) {
    for (bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty file" : "no file");
        // Both rounds share the test's folder, so the file from the round before is removed first.
        std::filesystem::remove(dir_.File("MV_Language.json"));
        if (empty) WriteFile(dir_.File("MV_Language.json"), "");
        // A failed read leaves the kept text empty, so the loader of the second scene tries again
        // and must report again.
        for (int scene = 0; scene < 2; ++scene) {
            NewScene();
            engine::Prefs::SetString("Language", "EN");
            engine::UIText* title = Widget("Title", "Title", "authored");
            Loc()->UpdateLanguage();
            // The box comes to life after the loader here: the message still reaches it.
            MessageBoxController* box = Box();
            // The message is not shown inside Loc() itself. These frames let it reach a box made
            // after the loader.
            Frames(2);
            EXPECT_TRUE(box->messageBox->activeSelf()) << "scene " << scene;
            EXPECT_EQ(box->messageBoxText->text(), kLoadFailed);
            EXPECT_EQ(title->text(), "authored");
            EXPECT_EQ(Localization::jsonString, "");
            // 182 frames are a little over three seconds, enough for the box to close again.
            Frames(3 * 60 + 2);
            EXPECT_FALSE(box->messageBox->activeSelf()) << "shown for 3 seconds";
        }
    }
}

TEST_F(LocalizationTest, a_data_folder_given_as_a_url_is_read_over_frames) {
    WriteFile(dir_.File("MV_Language.json"), kDocument);
    // The same folder given as a file URL, which sends the start-up read through the web system
    // and needs no network.
    engine::App::SetDataPath(FileUrl(dir_.path.string()));
    engine::Prefs::SetString("Language", "FR");
    MessageBoxController* box = Box();
    engine::UIText* title = Widget("Title", "Title", "authored");
    Localization* loc = Loc();
    loc->UpdateLanguage();  // the menu's first refresh, before the read is in
    EXPECT_EQ(Localization::jsonString, "") << "a web read finishes in a later frame";
    EXPECT_EQ(title->text(), "authored");
    // Stops as soon as the text is in, and gives up after 120 frames so that a lost read fails the
    // test and does not hang it.
    for (int i = 0; i < 120 && Localization::jsonString.empty(); ++i) Frames(1);
    EXPECT_EQ(Localization::jsonString, kDocument);
    // The test has not called UpdateLanguage() again since the read began, so the loader must have
    // refreshed the label itself.
    EXPECT_EQ(title->text(), "Captif") << "the finished read refreshes the texts";
    EXPECT_FALSE(box->messageBox->activeSelf());
}

TEST_F(LocalizationTest, a_url_read_that_fails_shows_the_failure_and_keeps_the_text_as_it_was) {
    // A folder that was never made, so the URL is well formed but there is nothing to read behind
    // it.
    engine::App::SetDataPath(FileUrl(dir_.File("absent")));
    MessageBoxController* box = Box();
    Loc();
    for (int i = 0; i < 120 && !box->messageBox->activeSelf(); ++i) Frames(1);
    EXPECT_TRUE(box->messageBox->activeSelf());
    EXPECT_EQ(box->messageBoxText->text(), kLoadFailed);
    EXPECT_EQ(Localization::jsonString, "");
}

// --- download --------------------------------------------------------------------------------

class LanguageServer {
public:
    // Starts a small web server on this machine with one good answer and one error. When the
    // constructor returns the port is known, and the server has been given up to about five
    // seconds to begin listening.
    LanguageServer() {
        // Closing after each answer: a connection kept alive would hold stop() for its idle timeout.
        server_.set_keep_alive_max_count(1);
        server_.Get("/lang", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"EN": {"Title": "From the web"}})", "application/json");
        });
        server_.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        // The system picks a free port, so test runs side by side do not collide. Binding comes
        // before the thread starts, which makes the number ready for Url().
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Listening blocks until stop() is called, so it needs a thread of its own.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Stopping a server that is not listening yet would leave the thread in accept().
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LanguageServer() {
        // The order matters: stop() ends the listening call, and only then can join() return. A
        // thread destroyed without being joined would end the whole program.
        server_.stop();
        thread_.join();
    }
    // `path` must begin with a slash, since nothing is put between it and the port.
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(LocalizationTest, a_download_replaces_the_kept_text_and_refreshes_the_widgets) {
    // Made first, so it is destroyed last among the locals and is still there while the test uses
    // the others.
    LanguageServer server;
    Localization::jsonString = kDocument;
    engine::Prefs::SetString("Language", "EN");
    engine::UIText* title = Widget("Title", "Title", "authored");
    Localization* loc = Loc();
    // Set before the coroutine starts, since that is where it takes the address from.
    loc->webURL = server.Url("/lang");
    LogLines log;
    loc->StartCoroutine(loc->GetLanguageData());
    // The first frame already shows the kept text; the download then replaces it.
    for (int i = 0; i < 300 && title->text() != "From the web"; ++i) {
        Frames(1);
        // Game time runs faster than the real clock here. The short sleep gives the server real
        // time to answer between frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(title->text(), "From the web");
    // The body is kept exactly as it was sent, in place of the old document and not merged with
    // it.
    EXPECT_EQ(Localization::jsonString, R"({"EN": {"Title": "From the web"}})");
    EXPECT_TRUE(log.Has("Success"));
}

TEST_F(LocalizationTest, a_failed_download_empties_the_kept_text_and_says_so) {
    LanguageServer server;
    // One source that cannot be read at all, and one that answers with status 404 and a body. That
    // body must not end up as the kept text.
    const std::pair<const char*, std::string> failures[] = {
        {"missing file", FileUrl(dir_.File("absent.json"))},
        {"HTTP error status", server.Url("/gone")},
    };
    for (const auto& [what, url] : failures) {
        SCOPED_TRACE(what);
        NewScene();
        // Set again in each round, because the failure before has emptied it. With text already
        // kept, the loader has no start-up read to do, so the box can only show the download's
        // failure.
        Localization::jsonString = kDocument;
        MessageBoxController* box = Box();
        Localization* loc = Loc();
        loc->webURL = url;
        loc->StartCoroutine(loc->GetLanguageData());
        // Waits for the box and not for the empty text, since the message is what the player sees.
        // The limit of 300 rounds turns a missing message into a failed check below.
        for (int i = 0; i < 300 && !box->messageBox->activeSelf(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(box->messageBox->activeSelf());
        EXPECT_EQ(box->messageBoxText->text(), kDownloadFailed);
        EXPECT_EQ(Localization::jsonString, "");
    }
}

}  // namespace
