/*
 * Brings up a surfaceless EGL display on a background thread. The constructor starts the thread,
 * which resolves four EGL entry points, checks for the platform's extension and, on success,
 * leaves the display in display_. The destructor joins the thread before it reads display_, and
 * that join is what makes the unlocked field safe to share.
 */
#include "engine/render/GlDriverPreload.h"

#include "engine/platform/Log.h"
#include "engine/platform/SharedLibrary.h"

#include <epoxy/egl.h>

#include <string_view>

namespace engine {
namespace {

constexpr const char* kSoname = "libEGL.so.1";

// The EGL calls the preload makes, from the library itself: epoxy would pick its EGL on the first
// call, from whichever thread made it.
struct Egl {
    PFNEGLQUERYSTRINGPROC queryString = nullptr;
    PFNEGLGETPLATFORMDISPLAYPROC getPlatformDisplay = nullptr;
    PFNEGLINITIALIZEPROC initialize = nullptr;
    PFNEGLTERMINATEPROC terminate = nullptr;
};

const Egl* egl() {
    std::string error;
    const Egl* calls = SharedLibrary::table<Egl>(kSoname, error, [](void* handle, Egl& e, std::string& why) {
        const auto need = [&](const char* name, auto& out) { return SharedLibrary::resolve(handle, kSoname, name, out, why); };
        return need("eglQueryString", e.queryString) && need("eglGetPlatformDisplay", e.getPlatformDisplay) &&
               need("eglInitialize", e.initialize) && need("eglTerminate", e.terminate);
    });
    if (calls == nullptr) Log::debug("window: no driver preload ({})", error);
    return calls;
}

// Compares whole space-separated words, since a substring search would also accept a longer name
// containing this one. A null list, which eglQueryString returns where client extensions are
// unsupported, counts as empty.
bool hasExtension(const char* list, std::string_view name) {
    std::string_view rest = list != nullptr ? list : "";
    while (!rest.empty()) {
        const std::size_t end = rest.find(' ');
        if (rest.substr(0, end) == name) return true;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return false;
}

}  // namespace

GlDriverPreload::GlDriverPreload() {
    loading_ = std::thread([this] {
        const Egl* e = egl();
        if (e == nullptr || !hasExtension(e->queryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless"))
            return;
        EGLDisplay display = e->getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY) return;
        EGLint major = 0;
        EGLint minor = 0;
        // Stored only once initialized, so after an early return or a failure display_ stays null
        // and the destructor skips terminate.
        if (e->initialize(display, &major, &minor) == EGL_TRUE) display_ = display;
    });
}

GlDriverPreload::~GlDriverPreload() {
    loading_.join();
    if (display_ != nullptr) egl()->terminate(display_);
}

}  // namespace engine
