#pragma once

#include <string>
#include <string_view>

namespace engine {

// Hands web and store links to the desktop's opener, xdg-open. It is started without a shell and
// never waited for: a browser may take seconds to come up and no tick may wait that long. A thread
// of its own waits for the opener to end, so no finished child stays behind, and logs a failure.
class LinkOpener {
public:
    // http, https and market links holding no whitespace or control character. Links come from
    // remote data, and anything else (a file, a command, an option for the opener) is not the
    // desktop's to open.
    static bool isOpenable(std::string_view url);

    // Starts xdg-open (found on PATH) with the link as its one argument. False when isOpenable
    // refuses the link, which the caller, knowing where it came from, reports; or when the opener
    // could not be started, which is logged.
    static bool open(const std::string& url);
};

}  // namespace engine
