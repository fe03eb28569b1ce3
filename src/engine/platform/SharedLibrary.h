#pragma once

#include <string>

namespace engine {

// A shared library loaded while the program runs, rather than by the loader at start, and kept
// loaded for the rest of the run: what a library sets up at load time (global state, atexit
// handlers) then stays valid to the end.
class SharedLibrary {
public:
    // Loads `soname` with every symbol bound now; null with the loader's reason in `error`.
    static void* open(const char* soname, std::string& error);

    // Looks `name` up in a library open() loaded. False, with the first missing call named in
    // `error`, when the library lacks it; `error` keeps an earlier reason, so a run of look-ups
    // reports the first one missing.
    template <typename Function>
    static bool resolve(void* handle, const char* soname, const char* name, Function& out, std::string& error) {
        // POSIX guarantees that a pointer from dlsym converts to a function pointer.
        out = reinterpret_cast<Function>(symbol(handle, name));
        if (out == nullptr && error.empty()) error = missing(soname, name);
        return out != nullptr;
    }

    // A table of calls into `soname`, made on the first call (from any thread) and kept for the
    // run: the library is loaded and `fill(handle, table, error)` looks the calls up (and starts
    // the library, if it must be), saying whether the table can be used. Null, with the reason in
    // `error`, when it cannot; later calls give the same answer. `fill` is the same at every call.
    template <typename Table, typename Fill>
    static const Table* table(const char* soname, std::string& error, Fill fill) {
        struct Loaded {
            Table table;
            std::string error;
            bool usable = false;
        };
        static const Loaded loaded = [&] {
            Loaded l;
            // Never closed: what the library set up at load stays valid to the end.
            if (void* handle = open(soname, l.error)) l.usable = fill(handle, l.table, l.error);
            return l;
        }();
        if (!loaded.usable) {
            error = loaded.error;
            return nullptr;
        }
        return &loaded.table;
    }

private:
    static void* symbol(void* handle, const char* name);
    static std::string missing(const char* soname, const char* name);
};

}  // namespace engine
