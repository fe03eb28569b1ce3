#pragma once

#include <thread>

namespace engine {

// Loads the system's OpenGL driver on a thread of its own while SDL video starts on the calling
// one. Mesa's software renderer brings LLVM, whose loading takes some 30 ms; the window's EGL
// set-up would otherwise wait for all of it after SDL video is up. The driver is loaded by starting
// an EGL display that needs no window (Mesa's surfaceless platform), let go once the window's own
// context stands: the driver, which that context uses too, stays loaded. Where EGL or that
// platform is missing, nothing is done and the window loads its driver as before.
//
// The loader takes one lock for a library's whole loading, which starting a thread also needs:
// start the threads that work beside the opening before this, and let SDL take the loader for
// what it loads itself at its first subsystem.
class GlDriverPreload {
public:
    GlDriverPreload();
    // Waits for the loading, then lets the display go. Call it once the window's context exists.
    ~GlDriverPreload();
    GlDriverPreload(const GlDriverPreload&) = delete;
    GlDriverPreload& operator=(const GlDriverPreload&) = delete;

private:
    std::thread loading_;
    void* display_ = nullptr;  // an EGLDisplay, started by the thread
};

}  // namespace engine
