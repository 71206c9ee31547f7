// GLApi.h -- the OpenGL entry points for the build: GL 3.3 core through libepoxy on the
// desktop, OpenGL ES 3.0 (WebGL2) in the browser. Backend-private: only render/ and ui/.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#define CAPTIVE_GLES 1
#else
#include <epoxy/gl.h>
#define CAPTIVE_GLES 0
#endif

namespace engine::gl {

// The first lines of every shader: the version, and on ES the precisions GLSL ES leaves unset.
#if CAPTIVE_GLES
inline constexpr const char* kShaderHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
inline constexpr const char* kImGuiGlslVersion = "#version 300 es";
// ES has no BGRA upload: the desktop's BGRA order exists only for llvmpipe's copy path.
inline constexpr GLenum kTargetUploadFormat = GL_RGBA;
#else
inline constexpr const char* kShaderHeader = "#version 330 core\n";
inline constexpr const char* kImGuiGlslVersion = "#version 330";
inline constexpr GLenum kTargetUploadFormat = GL_BGRA;
#endif

// Several index ranges of the bound element buffer in one call where the API has it.
inline void MultiDrawElements(const GLsizei* counts, const void* const* offsets, GLsizei n) {
#if CAPTIVE_GLES
    for (GLsizei i = 0; i < n; ++i) glDrawElements(GL_TRIANGLES, counts[i], GL_UNSIGNED_INT, offsets[i]);
#else
    glMultiDrawElements(GL_TRIANGLES, counts, GL_UNSIGNED_INT, offsets, n);
#endif
}

}  // namespace engine::gl
