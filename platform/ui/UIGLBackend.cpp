// UIGLBackend.cpp -- the OpenGL 3 backend of Dear ImGui, used inside the renderer's overlay.
#include "platform/ui/UIGLBackend.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <cstdint>

#include "platform/core/Log.h"
#include "platform/render/GLApi.h"

namespace engine::UIGLBackend {

bool Init() {
    if (!ImGui_ImplOpenGL3_Init(engine::gl::kImGuiGlslVersion)) {
        Log::Error("UI: the OpenGL 3 renderer failed to start; the UI will not be drawn");
        return false;
    }
    return true;
}

void NewFrame() { ImGui_ImplOpenGL3_NewFrame(); }

void Render(ImDrawData* data) { ImGui_ImplOpenGL3_RenderDrawData(data); }

void Shutdown() { ImGui_ImplOpenGL3_Shutdown(); }

void* CreateTexture(int width, int height, const unsigned char* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return nullptr;
    // The binding is saved here and put back after the upload, so creating a sprite mid-frame does
    // not change the texture that surrounding GL code has bound.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Only level 0 is uploaded. GL's default minifying filter expects mipmaps, and without this
    // line the texture would be incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are tightly packed at width * 4 bytes. With an alignment of 8, a 3-pixel row of 12
    // bytes would be read as 16, skewing the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    // ImGui's GL3 backend reads the texture name back out of the pointer.
    return reinterpret_cast<void*>(static_cast<intptr_t>(tex));
}

// Reverses the cast made by CreateTexture. A null handle turns into name 0 and is ignored.
void DestroyTexture(void* texture) {
    GLuint tex = static_cast<GLuint>(reinterpret_cast<intptr_t>(texture));
    if (tex) glDeleteTextures(1, &tex);
}

}  // namespace engine::UIGLBackend
