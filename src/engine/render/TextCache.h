#pragma once

#include "engine/ui/Text.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;  // NOLINT: SDL_ttf's own opaque type

namespace engine {

// Rendered strings as GL textures (white glyphs with coverage in alpha, tinted when drawn), kept
// while they are drawn so an unchanged label costs no rendering. A string not drawn for
// kKeepFrames frames is dropped, which bounds memory when numbers count up or a popup's text grows
// through every size as it scales in. One font is open, set to each size as text is rendered (a face
// per size would hold about a megabyte for one screen's sizes), and closed while nothing is rendered
// for as long. Past kByteBudget of textures, the strings drawn longest ago go first, but never one
// drawn in the frame just ended: a frame that needs more than the budget keeps it, rather than render
// it all again. Needs a current GL context for its whole life; SDL_ttf is started and stopped with it.
class TextCache {
public:
    static constexpr std::uint64_t kKeepFrames = 120;
    static constexpr std::size_t kByteBudget = std::size_t{16} << 20;

    // Scaled text is drawn at sizes other than its own and gets mipmaps, so it stays smooth when
    // shrunk; text drawn at its own size needs none.
    enum class Filter { Exact, Scaled };

    struct Entry {
        GLuint texture = 0;
        // The text block's size in pixels.
        glm::ivec2 size{0};
        // Exact text sits in the top left of a texture with no side a power of two, so its pixels map one
        // to one to the texture's when drawn textureSize large. The software renderer compiles its fragment
        // shaders again for each mix of power-of-two sides among the textures they read, and the text's
        // widths and heights would run through all four. Scaled text has the block's size.
        glm::ivec2 textureSize{0};
    };

    // A string as it will be asked for.
    struct Request {
        std::string text;
        int pixelSize = 0;
        Text::Horizontal align = Text::Horizontal::Left;
        Filter filter = Filter::Exact;
        friend bool operator==(const Request&, const Request&) = default;
    };
    // A string rendered without GL, to be uploaded by adopt().
    struct Prepared {
        Request request;
        glm::ivec2 size{0};
        // Rows textureSizeFor(size) apart.
        std::vector<std::uint8_t> coverage;
    };

    // Renders `requests` with a font of its own, on any thread, beside a cache in use on another:
    // the first frame's strings can so be rendered while the GL context is still being made. Empty
    // strings and those that cannot be rendered are left out.
    static std::vector<Prepared> prepare(const std::filesystem::path& fontFile, const std::vector<Request>& requests);

    // Null with a reason when SDL_ttf cannot start or the font file cannot be opened.
    static std::unique_ptr<TextCache> open(const std::filesystem::path& fontFile, std::string& error);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Lines split at '\n', each aligned within the block; null for an empty string or a failure.
    const Entry* get(const std::string& text, int pixelSize, Text::Horizontal align, Filter filter = Filter::Exact);
    // Takes strings prepare() rendered into the cache as if get() had rendered them; those cached
    // already are dropped. Entries not asked for go as any unused one does.
    void adopt(std::vector<Prepared> prepared);
    // Ages entries and drops those left unused or over the budget; call once per drawn frame.
    void endFrame();
    std::size_t size() const { return entries_.size(); }
    // Texture memory of the cached strings, mipmaps included.
    std::size_t bytes() const { return bytes_; }
    std::size_t fontCount() const { return font_.font != nullptr ? 1 : 0; }
    // Strings rendered since the cache opened; drawing a string again from the cache adds nothing.
    std::uint64_t renderCount() const { return renders_; }

private:
    using Key = Request;
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Slot {
        Entry entry;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };
    struct FontSlot {
        TTF_Font* font = nullptr;
        int pixelSize = 0;
        std::uint64_t lastUsed = 0;
    };

    TextCache() = default;
    TTF_Font* font(int pixelSize);
    bool render(const Key& key, Slot& out);
    // The coverage of `key`'s block in `font`, set to its size; false when nothing is drawn.
    static bool rasterise(TTF_Font* font, const Key& key, glm::ivec2& size, std::vector<std::uint8_t>& coverage);
    // SDL_ttf's start and stop and FreeType's faces' making and freeing, which another thread
    // preparing strings may be doing at the same time.
    static TTF_Font* openFont(const std::filesystem::path& file, int pixelSize);
    static void closeFont(TTF_Font* font);
    // The smallest texture at least `size` large that text of `filter` is kept in.
    static glm::ivec2 textureSizeFor(glm::ivec2 size, Filter filter);
    // White glyphs of a block `size` large, whose coverage is `coverage`, rows textureSizeFor() apart.
    static Entry upload(const std::vector<std::uint8_t>& coverage, glm::ivec2 size, Filter filter);
    void drop(const Slot& slot);
    void keepWithinBudget();

    std::filesystem::path fontFile_;
    FontSlot font_;
    std::unordered_map<Key, Slot, KeyHash> entries_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0;
    std::uint64_t renders_ = 0;
};

}  // namespace engine
