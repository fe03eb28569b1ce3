#pragma once

// Replaces the global allocation functions of the binary that includes it, so that a test or a
// benchmark can count the heap allocations made while it asks: malloc, calloc and realloc, which
// C libraries (Bullet, SQLite) call directly, and operator new on top of malloc. Include it in
// exactly one source file of a binary: the replacements are definitions, and a binary may hold
// only one of each. Under AddressSanitizer, which owns malloc, only operator new is counted.

#include <atomic>
#include <cstdlib>
#include <new>

namespace allocation_counter {

// Only the thread that made a Scope is counted: the writer threads of the log, the store and the
// analytics, and a test's own servers, allocate at their own pace while it asks.
inline thread_local bool counting = false;
inline std::atomic<long> count{0};

inline void note() {
    if (counting) count.fetch_add(1, std::memory_order_relaxed);
}

// Counts the allocations its own thread makes from its construction to its end.
class Scope {
public:
    Scope() {
        count = 0;
        counting = true;
    }
    ~Scope() { counting = false; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    long allocations() const { return count.load(); }
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCountsMalloc = false;
#else
constexpr bool kCountsMalloc = true;
#endif

// operator new counts itself only where malloc, which it calls, does not.
inline void noteNew() {
    if constexpr (!kCountsMalloc) note();
}

}  // namespace allocation_counter

#if !defined(__SANITIZE_ADDRESS__)
// glibc's own entry points, which its malloc forwards to: interposing malloc in the binary routes
// every shared library's calls through these definitions.
extern "C" {
void* __libc_malloc(std::size_t size);                     // NOLINT(bugprone-reserved-identifier)
void* __libc_calloc(std::size_t count, std::size_t size);  // NOLINT(bugprone-reserved-identifier)
void* __libc_realloc(void* p, std::size_t size);           // NOLINT(bugprone-reserved-identifier)

void* malloc(std::size_t size) {
    allocation_counter::note();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    allocation_counter::note();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    allocation_counter::note();
    return __libc_realloc(p, size);
}
}
#endif

void* operator new(std::size_t size) {
    allocation_counter::noteNew();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// Every form that can pair with a replaced one is replaced too, so sanitizers see matching calls.
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
    allocation_counter::noteNew();
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// Kept out of line: inlined into a caller, GCC may pair the free with the library's operator new
// and a sanitizer then reports a mismatch.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t /*size*/) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t& /*tag*/) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t /*size*/) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t& /*tag*/) noexcept { std::free(p); }
