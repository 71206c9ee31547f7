// fuzz_scene.cpp -- the scene loader on arbitrary bytes, as a scene file and as a template.
#include <filesystem>

#include "app/Wiring.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "tests/fuzz/FuzzUtil.h"

using namespace engine;

namespace {

Engine& TheEngine() {
    static Engine* e = [] {
        fuzz::QuietLog();
        auto* eng = new Engine();
        app::RegisterAllComponents(ComponentRegistry::Get());
        std::filesystem::create_directories(fuzz::TempFolder() / "prefabs");
        return eng;
    }();
    return *e;
}

void Build(const Json& doc) {
    Scene scene("fuzz", -1);
    std::vector<SceneError> errors;
    SceneLoader loader((fuzz::TempFolder() / "prefabs").string());
    loader.Build(doc, "fuzz.json", scene, errors);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TheEngine();
    // As a scene file, through the file reader the game uses.
    const std::string path = fuzz::WriteInput("scene.json", data, size);
    Json doc;
    std::vector<SceneError> errors;
    if (SceneLoader::ReadFile(path, doc, errors)) Build(doc);
    // As a template that a scene instantiates (and that may use itself).
    fuzz::WriteInput("prefabs/input.json", data, size);
    Build(Json::parse(R"({"objects": [{"template": "input", "name": "I"}, {"template": "input"}]})"));
    return 0;
}
