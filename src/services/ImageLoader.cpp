#include "services/ImageLoader.h"

#include "engine/platform/Log.h"

namespace zentro::sdk {

ImageLoader& ImageLoader::Instance() {
    static ImageLoader instance;
    return instance;
}

void ImageLoader::loadImage(const std::string& url, int width, int height, engine::Component& /*owner*/,
                            std::function<void(const std::string& picture)> /*done*/) {
    engine::Log::sdk("loadImage {} {}x{}: no picture cache yet", url, width, height);
}

}  // namespace zentro::sdk
