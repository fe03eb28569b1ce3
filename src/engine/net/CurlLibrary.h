#pragma once

#include <curl/curl.h>

#include <string>

namespace engine {

// libcurl, loaded the first time a request is made rather than when the program starts. Linked,
// it brings some thirty libraries of its own (TLS, Kerberos, LDAP, SSH, IDN, compressors), whose
// loading and relocation took most of a headless run's start and quit; a run that never talks to
// the network now never loads them. Only the calls the HTTP client makes are here, with libcurl's
// own signatures.
struct CurlLibrary {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_setopt) multiSetopt = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;

    // The library, loaded and globally initialised on the first call and kept for the rest of the
    // run; null when it cannot be loaded or lacks a call, with the reason in `error` (the same
    // reason on every later call).
    static const CurlLibrary* get(std::string& error);
};

}  // namespace engine
