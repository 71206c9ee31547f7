// Wiring.h -- which systems the game runs and which components scene files may name.
#pragma once

#include <string>

#include "app/CommandLine.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"

namespace app {

// Every subsystem's register...Components, engine and game alike.
void RegisterAllComponents(engine::ComponentRegistry& registry);
// The backends, in the order the loop calls them within a phase. False with a message when
// a required device (the window) cannot be had.
bool AddSystems(engine::Engine& engine, const Options& options, std::string& error);
// Renders the current frame to a PNG (window runs only).
bool SaveScreenshot(engine::Engine& engine, const std::string& path);

}  // namespace app
