/*
 * Wraps the dynamic loader's calls for the header's templates and words the messages for a failed
 * load or look-up.
 */
#include "engine/platform/SharedLibrary.h"

#include <dlfcn.h>
#include <fmt/format.h>

namespace engine {

void* SharedLibrary::open(const char* soname, std::string& error) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror() clears its message as it returns it, so it is called once and the result kept.
        const char* why = dlerror();
        error = fmt::format("cannot load {}: {}", soname, why != nullptr ? why : "unknown error");
    }
    return handle;
}

void* SharedLibrary::symbol(void* handle, const char* name) { return dlsym(handle, name); }

std::string SharedLibrary::missing(const char* soname, const char* name) { return fmt::format("{} has no {}", soname, name); }

}  // namespace engine
