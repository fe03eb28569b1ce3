#pragma once

#include <climits>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The one way in for picture bytes from outside (a download, a file in the picture cache): PNG
// and JPEG only, told by their first bytes, and decoded by a build of stb_image that holds no
// other format's decoder, so a document dressed as another format never reaches code written
// for trusted files. Sizes are read from the header before anything is decoded. Safe on any
// thread: each call keeps its own state.
class PictureDecoder {
public:
    // A picture larger in either measure is refused before it is decoded.
    struct Limits {
        int maxSide = INT_MAX;
        long long maxPixels = 0;
    };

    struct FreePixels {
        void operator()(unsigned char* pixels) const;
    };

    // Four bytes a pixel, rows from the top.
    struct Picture {
        std::unique_ptr<unsigned char[], FreePixels> rgba;
        int width = 0;
        int height = 0;
    };

    // The picture in `bytes`, or nothing with the reason in `error`.
    static std::optional<Picture> decode(std::string_view bytes, const Limits& limits, std::string& error);

private:
    static bool isPng(std::string_view bytes);
    static bool isJpeg(std::string_view bytes);
    // What the decoder would mishandle in the layout of a PNG's chunks or a JPEG's segments
    // (Debian's stb_image is 2.27); "" when nothing.
    static std::string pngLayoutFault(std::string_view bytes);
    static std::string jpegLayoutFault(std::string_view bytes);
};

}  // namespace engine
