// GLDriverPreload.h -- loads the GL driver's libraries on a worker while the main thread sets up.
// Backend-private: only render/.
#pragma once

namespace engine::GLDriverPreload {

// Starts, once per process, a worker that brings up a display of its own through EGL: the
// driver's shared libraries (a software rasteriser's compiler among them: tens of milliseconds
// of relocations) are then in memory when the window's context asks for them. Nothing in the
// browser build, or where EGL cannot make a display without a window system.
void Start();
// Waits for the worker: the window's own driver start must not run beside it.
void Wait();
// Lets go of the worker's display once the window's context holds the driver.
void Release();

}  // namespace engine::GLDriverPreload
