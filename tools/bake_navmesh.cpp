// bake_navmesh.cpp -- writes the walkable mesh of every scene in the build list that has one to
// data/navmesh/<scene>.navbake, built by Recast from the scene's geometry (any old bake ignored).
//
//   bake_navmesh [OUT_DIR]        (default: data/navmesh of the source tree)
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/Wiring.h"
#include "platform/core/App.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/navigation/NavBake.h"
#include "platform/navigation/NavigationSystem.h"

using namespace engine;

// Loads each build-list scene into a headless engine wired with the game's own systems and writes
// out the mesh that load leaves in the navigation system. The first failure ends the run with 1,
// leaving bakes already written in place; 1 also comes back when no scene had a mesh.
int main(int argc, char** argv) {
    const std::string data = CAPTIVE_SOURCE_DATA_DIR;
    const std::string outDir = argc > 1 ? argv[1] : data + "/navmesh";
    Log::SetLevel(LogLevel::Warning);
    // Preferences go to a scratch folder, emptied first, so the run neither picks up nor changes a
    // player's own.
    const std::string user = (std::filesystem::temp_directory_path() / "captive_bake_navmesh").string();
    std::filesystem::remove_all(user);
    std::filesystem::create_directories(user);
    App::SetDataPath(data);
    App::SetPersistentDataPath(user);
    Settings::Reload();
    Prefs::Open(user + "/prefs.json");
    app::Options o;
    o.headless = true;
    auto e = std::make_unique<Engine>(EngineConfig{.headless = true});
    app::RegisterAllComponents(ComponentRegistry::Get());
    std::string error;
    if (!app::AddSystems(*e, o, error) || !e->scenes().LoadBuildList(data + "/scenes/build.json", &error)) {
        std::fprintf(stderr, "bake_navmesh: %s\n", error.c_str());
        return 1;
    }
    auto* nav = e->GetSystem<NavigationSystem>();
    if (!nav) {
        std::fprintf(stderr, "bake_navmesh: no navigation system in the program's wiring\n");
        return 1;
    }
    // Has to come before the first load: with bakes on, an old file could be read and written
    // straight back.
    nav->SetUseBakes(false);
    int written = 0;
    for (int i = 0; i < e->scenes().sceneCountInBuildSettings(); ++i) {
        if (!e->scenes().LoadSceneNow(i)) {
            std::fprintf(stderr, "bake_navmesh: scene %d did not load\n", i);
            return 1;
        }
        if (!nav->hasMesh()) continue;
        const std::string scenePath = e->scenes().activeScene()->path();
        // Keeps just the file name of the scene's usual bake path, so OUT_DIR replaces its folder.
        const std::string out = outDir + "/" + std::filesystem::path(NavBake::PathForScene(scenePath)).filename().string();
        if (!nav->WriteBake(out, &error)) {
            std::fprintf(stderr, "bake_navmesh: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s: %d polygons\n", out.c_str(), nav->polygonCount());
        ++written;
    }
    // The engine goes first, so preferences its systems change while shutting down still land in
    // the scratch file; the folder goes last because Save writes into it.
    e.reset();
    Prefs::Save();
    std::filesystem::remove_all(user);
    return written > 0 ? 0 : 1;
}
