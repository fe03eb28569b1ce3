/*
 * Fills a table of libcurl function pointers from the shared library at run time, then starts
 * libcurl through that same table. The lambda given to SharedLibrary::table does both steps and
 * reports failure by returning false with the reason in `why`.
 */
#include "engine/net/CurlLibrary.h"

#include "engine/platform/SharedLibrary.h"

#include <fmt/format.h>

namespace engine {
namespace {

// The soname of libcurl's ABI 4, unchanged since 2006; the development link libcurl.so is not on
// a player's machine.
constexpr const char* kSoname = "libcurl.so.4";

}  // namespace

const CurlLibrary* CurlLibrary::get(std::string& error) {
    // libcurl's global state and its TLS library's atexit handlers live until the end.
    return SharedLibrary::table<CurlLibrary>(kSoname, error, [](void* handle, CurlLibrary& c, std::string& why) {
        const auto need = [&](const char* name, auto& out) { return SharedLibrary::resolve(handle, kSoname, name, out, why); };
        // `need` stands to the left of `&&`, so each name is looked up even after an earlier one
        // was missing. With `all` on the left, the first miss would skip the remaining lookups.
        bool all = need("curl_global_init", c.globalInit);
        all = need("curl_easy_init", c.easyInit) && all;
        all = need("curl_easy_setopt", c.easySetopt) && all;
        all = need("curl_easy_getinfo", c.easyGetinfo) && all;
        all = need("curl_easy_cleanup", c.easyCleanup) && all;
        all = need("curl_easy_strerror", c.easyStrerror) && all;
        all = need("curl_slist_append", c.slistAppend) && all;
        all = need("curl_slist_free_all", c.slistFreeAll) && all;
        all = need("curl_multi_init", c.multiInit) && all;
        all = need("curl_multi_setopt", c.multiSetopt) && all;
        all = need("curl_multi_add_handle", c.multiAddHandle) && all;
        all = need("curl_multi_remove_handle", c.multiRemoveHandle) && all;
        all = need("curl_multi_perform", c.multiPerform) && all;
        all = need("curl_multi_poll", c.multiPoll) && all;
        all = need("curl_multi_info_read", c.multiInfoRead) && all;
        all = need("curl_multi_cleanup", c.multiCleanup) && all;
        if (!all) return false;
        // This must follow the check above: both the start and the text of its error are called
        // through pointers that are null until resolved.
        if (const CURLcode code = c.globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
            why = fmt::format("{} could not start: {}", kSoname, c.easyStrerror(code));
            return false;
        }
        return true;
    });
}

}  // namespace engine
