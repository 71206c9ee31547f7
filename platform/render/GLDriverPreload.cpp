// GLDriverPreload.cpp -- a surfaceless EGL display, made and dropped on a worker thread.
#include "platform/render/GLDriverPreload.h"

#if defined(__EMSCRIPTEN__)

namespace engine::GLDriverPreload {
void Start() {}
void Wait() {}
void Release() {}
}  // namespace engine::GLDriverPreload

#else

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include <cstring>
#include <mutex>
#include <thread>

namespace engine::GLDriverPreload {

namespace {

struct State {
    std::mutex mutex;
    std::thread worker;
    bool started = false;
    void* lib = nullptr;
    EGLDisplay display = EGL_NO_DISPLAY;
    PFNEGLTERMINATEPROC terminate = nullptr;
    ~State() {
        if (worker.joinable()) worker.join();
    }
};

State& S() {
    static State s;
    return s;
}

// The worker: libEGL by its soname (as SDL opens it), a display on the surfaceless platform and
// its initialisation, which loads and starts the driver.
void Load(State& s) {
    void* lib = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    auto getProc = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(dlsym(lib, "eglGetProcAddress"));
    auto query = reinterpret_cast<PFNEGLQUERYSTRINGPROC>(dlsym(lib, "eglQueryString"));
    auto init = reinterpret_cast<PFNEGLINITIALIZEPROC>(dlsym(lib, "eglInitialize"));
    auto terminate = reinterpret_cast<PFNEGLTERMINATEPROC>(dlsym(lib, "eglTerminate"));
    if (!getProc || !query || !init || !terminate) return;
    const char* ext = query(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!ext || !std::strstr(ext, "EGL_MESA_platform_surfaceless")) return;
    auto platformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(getProc("eglGetPlatformDisplayEXT"));
    if (!platformDisplay) return;
    EGLDisplay d = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d == EGL_NO_DISPLAY) return;
    EGLint major = 0, minor = 0;
    if (!init(d, &major, &minor)) return;
    std::lock_guard<std::mutex> l(s.mutex);
    s.lib = lib;
    s.display = d;
    s.terminate = terminate;
}

}  // namespace

void Start() {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    if (s.started) return;
    s.started = true;
    s.worker = std::thread([&s] { Load(s); });
}

void Wait() {
    State& s = S();
    std::unique_lock<std::mutex> l(s.mutex);
    if (!s.worker.joinable()) return;
    std::thread w = std::move(s.worker);
    l.unlock();
    w.join();
}

void Release() {
    Wait();
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    if (s.display != EGL_NO_DISPLAY && s.terminate) s.terminate(s.display);
    s.display = EGL_NO_DISPLAY;
    // libEGL stays loaded: the window's context uses it.
}

}  // namespace engine::GLDriverPreload

#endif
