// UIGLBackend.h -- (private to platform/ui) Dear ImGui's OpenGL 3 renderer behind plain calls.
#pragma once

struct ImDrawData;

namespace engine::UIGLBackend {

// With the window's GL context current.
bool Init();
void NewFrame();
void Render(ImDrawData* data);
void Shutdown();
// An RGBA texture (rows top to bottom) for sprites; its handle as draw lists take it, or null.
void* CreateTexture(int width, int height, const unsigned char* rgba);
void DestroyTexture(void* texture);

}  // namespace engine::UIGLBackend
