// UIGLBackend.h -- (private to platform/ui) Dear ImGui's OpenGL 3 renderer behind plain calls.
#pragma once

struct ImDrawData;

namespace engine::UIGLBackend {

// With the window's GL context current.
bool Init();
void NewFrame();
void Render(ImDrawData* data);
void Shutdown();

}  // namespace engine::UIGLBackend
