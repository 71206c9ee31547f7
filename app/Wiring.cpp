// Wiring.cpp -- the explicit component registry and the systems of a game run.
#include "app/Wiring.h"

namespace app {

void RegisterAllComponents(engine::ComponentRegistry& registry) {
    (void)registry;
}

bool AddSystems(engine::Engine& engine, const Options& options, std::string& error) {
    (void)engine;
    (void)options;
    (void)error;
    return true;
}

}  // namespace app

namespace app {

void PaceFrame(engine::Engine& engine, std::chrono::steady_clock::time_point frameStart) {
    (void)engine;
    (void)frameStart;
}

bool SaveScreenshot(engine::Engine& engine, const std::string& path) {
    (void)engine;
    (void)path;
    return false;
}

}  // namespace app
