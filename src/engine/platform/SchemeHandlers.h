#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Whether the desktop has an application registered for a link scheme, as its opener would find
// one: the MIME associations (mimeapps.list, defaults.list) and the applications' cache
// (mimeinfo.cache) in the user's and the system's XDG folders. A store link with no such handler
// would only make the opener show an error dialog.
class SchemeHandlers {
public:
    static bool has(std::string_view scheme);
    // The files looked at, most personal first.
    static std::vector<std::string> associationFiles();
    // Whether one file's text names a handler for "x-scheme-handler/<scheme>".
    static bool textNames(std::string_view text, std::string_view scheme);
};

}  // namespace engine
