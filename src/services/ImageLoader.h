#pragma once

#include <functional>
#include <string>

namespace engine {
class Component;
}

namespace zentro::sdk {

// Loads pictures by address for the promotion button. Pictures are fetched and cached with the
// cross-promotion; until then no picture ever arrives, which callers treat as "not loaded".
class ImageLoader {
public:
    static ImageLoader& Instance();

    // `done` receives the loaded picture's name, only while `owner` lives.
    void loadImage(const std::string& url, int width, int height, engine::Component& owner,
                   std::function<void(const std::string& picture)> done);
};

}  // namespace zentro::sdk
