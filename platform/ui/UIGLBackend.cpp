// UIGLBackend.cpp -- the OpenGL 3 backend of Dear ImGui, used inside the renderer's overlay.
#include "platform/ui/UIGLBackend.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include "platform/core/Log.h"

namespace engine::UIGLBackend {

bool Init() {
    if (!ImGui_ImplOpenGL3_Init("#version 330")) {
        Log::Error("UI: the OpenGL 3 renderer failed to start; the UI will not be drawn");
        return false;
    }
    return true;
}

void NewFrame() { ImGui_ImplOpenGL3_NewFrame(); }

void Render(ImDrawData* data) { ImGui_ImplOpenGL3_RenderDrawData(data); }

void Shutdown() { ImGui_ImplOpenGL3_Shutdown(); }

}  // namespace engine::UIGLBackend
