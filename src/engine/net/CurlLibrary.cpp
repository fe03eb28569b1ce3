#include "engine/net/CurlLibrary.h"

#include <dlfcn.h>
#include <fmt/format.h>

namespace engine {
namespace {

// The soname of libcurl's ABI 4, unchanged since 2006; the development link libcurl.so is not on
// a player's machine.
constexpr const char* kSoname = "libcurl.so.4";

template <typename Function>
bool resolve(void* handle, const char* name, Function& out, std::string& error) {
    // POSIX guarantees a data pointer from dlsym converts to a function pointer.
    out = reinterpret_cast<Function>(dlsym(handle, name));
    if (out == nullptr && error.empty()) error = fmt::format("{} has no {}", kSoname, name);
    return out != nullptr;
}

struct Loaded {
    CurlLibrary library;
    std::string error;
    bool usable = false;

    Loaded() {
        // Never closed: libcurl's global state and its TLS library's atexit handlers live until the end.
        void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = dlerror();
            error = fmt::format("cannot load {}: {}", kSoname, why != nullptr ? why : "unknown error");
            return;
        }
        CurlLibrary& c = library;
        bool all = resolve(handle, "curl_global_init", c.globalInit, error);
        all = resolve(handle, "curl_easy_init", c.easyInit, error) && all;
        all = resolve(handle, "curl_easy_setopt", c.easySetopt, error) && all;
        all = resolve(handle, "curl_easy_getinfo", c.easyGetinfo, error) && all;
        all = resolve(handle, "curl_easy_cleanup", c.easyCleanup, error) && all;
        all = resolve(handle, "curl_easy_strerror", c.easyStrerror, error) && all;
        all = resolve(handle, "curl_slist_append", c.slistAppend, error) && all;
        all = resolve(handle, "curl_slist_free_all", c.slistFreeAll, error) && all;
        all = resolve(handle, "curl_multi_init", c.multiInit, error) && all;
        all = resolve(handle, "curl_multi_setopt", c.multiSetopt, error) && all;
        all = resolve(handle, "curl_multi_add_handle", c.multiAddHandle, error) && all;
        all = resolve(handle, "curl_multi_remove_handle", c.multiRemoveHandle, error) && all;
        all = resolve(handle, "curl_multi_perform", c.multiPerform, error) && all;
        all = resolve(handle, "curl_multi_poll", c.multiPoll, error) && all;
        all = resolve(handle, "curl_multi_info_read", c.multiInfoRead, error) && all;
        all = resolve(handle, "curl_multi_cleanup", c.multiCleanup, error) && all;
        if (!all) return;
        if (const CURLcode code = c.globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
            error = fmt::format("{} could not start: {}", kSoname, c.easyStrerror(code));
            return;
        }
        usable = true;
    }
};

}  // namespace

const CurlLibrary* CurlLibrary::get(std::string& error) {
    static const Loaded loaded;
    if (!loaded.usable) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.library;
}

}  // namespace engine
