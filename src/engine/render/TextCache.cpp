/*
 * Renders strings with SDL_ttf into one byte of coverage per pixel, uploads them as textures and
 * keeps them by text, size, alignment and filter. get() does this on a miss; prepare() does the
 * part without GL, possibly on another thread, and adopt() uploads its results later. Both paths
 * go through rasterise(), upload() and blockBytes(), so their entries are alike and bytes_ counts
 * them the same way. endFrame() advances frame_, the clock that the lastUsed stamps are measured
 * against, and then drops what is old or over the budget.
 */
#include "engine/render/TextCache.h"

#include "engine/render/MipChain.h"
#include "engine/render/TextPlacement.h"
#include "engine/render/TtfLibrary.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Shared by the whole process, and not recursive: openFont() and closeFont() take it themselves,
// so nobody may call them while holding it.
std::mutex& libraryLock() {
    static std::mutex lock;
    return lock;
}

// A full chain of mipmaps adds a third.
std::size_t blockBytes(std::size_t coverageBytes, TextCache::Filter filter) {
    // The levels add 1/4 + 1/16 + ..., close to 1/3: a scaled block of 12000 bytes counts as
    // 16000.
    return coverageBytes + (filter == TextCache::Filter::Scaled ? coverageBytes / 3 : 0);
}

// Loads SDL_ttf once and starts it (SDL_ttf counts its starts); false with the reason.
bool startTtf(std::string& error) {
    // Each success owes one quit(): the destructor pays for open(), and prepare() pays for its own
    // at its end.
    const TtfLibrary* library = TtfLibrary::get(error);
    if (library == nullptr) return false;
    if (library->init() == 0) return true;
    error = TTF_GetError();
    return false;
}

// SDL_ttf, once started: nothing else here runs before open() or prepare() has started it.
const TtfLibrary& ttf() {
    std::string unused;
    return *TtfLibrary::get(unused);
}

}  // namespace

// Packs size, alignment and filter into one number before mixing it with the text's hash: size 32,
// alignment value 1 and Scaled give (32 * 4 + 1) * 2 + 1 = 259. Keys that collide are still told
// apart by Request's operator==.
std::size_t TextCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<std::string>()(k.text);
    const int rest = (k.pixelSize * 4 + static_cast<int>(k.align)) * 2 + static_cast<int>(k.filter);
    h ^= std::hash<int>()(rest) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

std::unique_ptr<TextCache> TextCache::open(const std::filesystem::path& fontFile, std::string& error) {
    {
        // Held for this block only, since font() below takes the same lock through openFont().
        const std::lock_guard lock(libraryLock());
        std::string why;
        if (!startTtf(why)) {
            error = fmt::format("SDL_ttf: {}", why);
            return nullptr;
        }
    }
    // From here the cache owns the start of SDL_ttf: if the font does not open, returning destroys
    // the cache, whose destructor calls quit().
    std::unique_ptr<TextCache> cache(new TextCache());
    cache->fontFile_ = fontFile;
    if (cache->font(32) == nullptr) {
        error = fmt::format("cannot open font '{}': {}", fontFile.string(), TTF_GetError());
        return nullptr;
    }
    return cache;
}

TextCache::~TextCache() {
    for (auto& [key, slot] : entries_) glDeleteTextures(1, &slot.entry.texture);
    // The face must go before quit() shuts the library down, and before the guard below, as
    // closeFont() locks for itself.
    if (font_.font != nullptr) closeFont(font_.font);
    const std::lock_guard lock(libraryLock());
    ttf().quit();
}

TTF_Font* TextCache::openFont(const std::filesystem::path& file, int pixelSize) {
    const std::lock_guard lock(libraryLock());
    TTF_Font* f = ttf().openFont(file.c_str(), pixelSize);
    // Set where both the cache's font and prepare()'s are opened, so that prepared strings look
    // the same as those get() renders.
    if (f != nullptr) ttf().setFontHinting(f, TTF_HINTING_LIGHT);
    return f;
}

void TextCache::closeFont(TTF_Font* font) {
    const std::lock_guard lock(libraryLock());
    ttf().closeFont(font);
}

// Opens the face at the first need, or again after endFrame() closed it, and otherwise resizes the
// open one. A failed resize leaves the recorded size alone, so the next call for the new size
// tries again.
TTF_Font* TextCache::font(int pixelSize) {
    if (font_.font == nullptr) {
        TTF_Font* f = openFont(fontFile_, pixelSize);
        if (f == nullptr) return nullptr;
        font_ = FontSlot{f, pixelSize, frame_};
    } else if (font_.pixelSize != pixelSize) {
        if (ttf().setFontSize(font_.font, pixelSize) != 0) return nullptr;
        font_.pixelSize = pixelSize;
    }
    font_.lastUsed = frame_;
    return font_.font;
}

// The pointer stays good while other strings are added, since an unordered_map does not move its
// elements, but endFrame() may drop the entry. A failure is not remembered: the next call renders
// again.
const TextCache::Entry* TextCache::get(const std::string& text, int pixelSize, Text::Horizontal align, Filter filter) {
    if (text.empty() || pixelSize < 1) return nullptr;
    Key key{text, pixelSize, align, filter};
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        Slot slot;
        if (!render(key, slot)) return nullptr;
        bytes_ += slot.bytes;
        it = entries_.emplace(std::move(key), slot).first;
    }
    it->second.lastUsed = frame_;
    return &it->second.entry;
}

// Frees the texture and its share of bytes_ only; the caller must erase the map entry as well.
void TextCache::drop(const Slot& slot) {
    glDeleteTextures(1, &slot.entry.texture);
    bytes_ -= slot.bytes;
}

void TextCache::keepWithinBudget() {
    if (bytes_ <= kByteBudget) return;
    std::vector<std::pair<std::uint64_t, const Key*>> byAge;
    byAge.reserve(entries_.size());
    for (const auto& [key, slot] : entries_) {
        // frame_ has already moved on: when it goes from 10 to 11, a string drawn in frame 10
        // fails 10 + 1 < 11 and is kept, while one last drawn in frame 9 may go.
        if (slot.lastUsed + 1 < frame_) byAge.emplace_back(slot.lastUsed, &key);
    }
    std::sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [lastUsed, key] : byAge) {
        if (bytes_ <= kByteBudget) break;
        // Erased by iterator because `key` points into the very element that goes; the other
        // pointers in byAge stay valid.
        const auto it = entries_.find(*key);
        drop(it->second);
        entries_.erase(it);
    }
}

// The clock moves first, as both limits count from the new frame. A string last drawn in frame 10
// is kept until frame_ reaches 131, when the difference first exceeds kKeepFrames.
void TextCache::endFrame() {
    ++frame_;
    std::erase_if(entries_, [this](auto& item) {
        if (frame_ - item.second.lastUsed <= kKeepFrames) return false;
        drop(item.second);
        return true;
    });
    keepWithinBudget();
    if (font_.font != nullptr && frame_ - font_.lastUsed > kKeepFrames) {
        closeFont(font_.font);
        font_ = FontSlot{};
    }
}

// Leaves lastUsed for get() to stamp, and counts only strings that were really rendered.
bool TextCache::render(const Key& key, Slot& out) {
    TTF_Font* f = font(key.pixelSize);
    if (f == nullptr) return false;
    glm::ivec2 size{0};
    std::vector<std::uint8_t> coverage;
    if (!rasterise(f, key, size, coverage)) return false;
    out.entry = upload(coverage, size, key.filter);
    out.bytes = blockBytes(coverage.size(), key.filter);
    ++renders_;
    return true;
}

// Renders the lines to surfaces first, because the block's width is known only when the widest is,
// then copies their alpha into one buffer. On false, `size` and `coverage` are left as they were.
bool TextCache::rasterise(TTF_Font* f, const Key& key, glm::ivec2& size, std::vector<std::uint8_t>& coverage) {
    std::vector<SDL_Surface*> lines;
    std::size_t start = 0;
    // Runs at least once, and a trailing '\n' adds an empty last line, so `lines` is never empty
    // and lines.size() - 1 below cannot wrap.
    while (true) {
        const std::size_t end = key.text.find('\n', start);
        const std::string line = key.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        SDL_Surface* rendered = nullptr;
        if (!line.empty()) {
            rendered = ttf().renderUtf8Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
            // Only the alpha of a 32-bit pixel is read below.
            if (rendered != nullptr && rendered->format->BytesPerPixel != 4) {
                SDL_FreeSurface(rendered);
                rendered = nullptr;
            }
        }
        lines.push_back(rendered);  // null for an empty line: it only takes up height
        if (end == std::string::npos) break;
        start = end + 1;
    }
    const int lineSkip = ttf().fontLineSkip(f);
    int width = 0;
    for (SDL_Surface* s : lines) {
        if (s != nullptr) width = std::max(width, s->w);
    }
    // The last line takes the font's height rather than a full skip: three lines with skip 38 and
    // height 37 make 2 * 38 + 37 = 113.
    const int height = lineSkip * static_cast<int>(lines.size() - 1) + ttf().fontHeight(f);
    const bool ok = width > 0 && height > 0;
    if (ok) {
        // Coverage alone, a quarter of RGBA; the swizzle reads it back as white glyphs with that alpha.
        const glm::ivec2 textureSize = textureSizeFor({width, height}, key.filter);
        const auto stride = static_cast<std::size_t>(textureSize.x);
        // Zeroed, so the gaps beside short lines and the padding up to the texture's size stay
        // transparent.
        coverage.assign(stride * static_cast<std::size_t>(textureSize.y), 0);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SDL_Surface* s = lines[i];
            if (s == nullptr) continue;
            const int left = static_cast<int>(alignLine(static_cast<float>(width), static_cast<float>(s->w), key.align));
            const int top = lineSkip * static_cast<int>(i);
            const Uint32 mask = s->format->Amask;
            const Uint8 shift = s->format->Ashift;
            SDL_LockSurface(s);
            // Rows past the block's bottom are cut, which keeps the writes inside `coverage`.
            for (int y = 0; y < s->h && top + y < height; ++y) {
                const auto* src = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
                std::uint8_t* dst = coverage.data() + static_cast<std::size_t>(top + y) * stride + static_cast<std::size_t>(left);
                for (int x = 0; x < s->w; ++x) {
                    Uint32 pixel = 0;
                    // Copied out rather than read through a cast pointer, which keeps clear of
                    // alignment and aliasing rules; the mask then works in the machine's own byte
                    // order.
                    std::memcpy(&pixel, src + static_cast<std::ptrdiff_t>(x) * 4, sizeof pixel);
                    dst[x] = static_cast<std::uint8_t>((pixel & mask) >> shift);
                }
            }
            SDL_UnlockSurface(s);
        }
        size = {width, height};
    }
    // Runs on failure as well; SDL_FreeSurface ignores the null ones.
    for (SDL_Surface* s : lines) SDL_FreeSurface(s);
    return ok;
}

std::vector<TextCache::Prepared> TextCache::prepare(const std::filesystem::path& fontFile, const std::vector<Request>& requests) {
    std::vector<Prepared> out;
    {
        const std::lock_guard lock(libraryLock());
        std::string why;
        // Returns without quit(), since a start that failed is not counted.
        if (!startTtf(why)) return out;
    }
    TTF_Font* f = requests.empty() ? nullptr : openFont(fontFile, 32);
    for (const Request& r : requests) {
        if (f == nullptr) break;
        if (r.text.empty() || r.pixelSize < 1 || ttf().setFontSize(f, r.pixelSize) != 0) continue;
        Prepared p{r, {0, 0}, {}};
        if (rasterise(f, r, p.size, p.coverage)) out.push_back(std::move(p));
    }
    if (f != nullptr) closeFont(f);
    const std::lock_guard lock(libraryLock());
    ttf().quit();
    return out;
}

void TextCache::adopt(std::vector<Prepared> prepared) {
    for (Prepared& p : prepared) {
        // Also catches a string listed twice in `prepared`: the first copy is in the map by the
        // time the second comes.
        if (entries_.contains(p.request)) continue;
        Slot slot;
        slot.entry = upload(p.coverage, p.size, p.request.filter);
        slot.bytes = blockBytes(p.coverage.size(), p.request.filter);
        // Counts as drawn now, so an adopted string gets the full kKeepFrames before it is dropped
        // for age.
        slot.lastUsed = frame_;
        bytes_ += slot.bytes;
        entries_.emplace(std::move(p.request), slot);
        ++renders_;
    }
}

glm::ivec2 TextCache::textureSizeFor(glm::ivec2 size, Filter filter) {
    if (filter == Filter::Scaled) return size;
    // Steps past powers of two: 64 becomes 65, 100 stays, and 1 passes 2 to reach 3.
    const auto notPowerOfTwo = [](int n) {
        while ((n & (n - 1)) == 0) ++n;
        return n;
    };
    return {notPowerOfTwo(size.x), notPowerOfTwo(size.y)};
}

TextCache::Entry TextCache::upload(const std::vector<std::uint8_t>& coverage, glm::ivec2 size, Filter filter) {
    const bool mipmapped = filter == Filter::Scaled;
    Entry e{0, size, textureSizeFor(size, filter)};
    glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    if (mipmapped) {
        MipChain::upload(GL_R8, GL_RED, 1, coverage.data(), e.textureSize);
    } else {
        // Rows are tightly packed bytes; with GL's default alignment of 4, a row of 101 bytes
        // would be read as 104 and the glyphs would shear.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, e.textureSize.x, e.textureSize.y, 0, GL_RED, GL_UNSIGNED_BYTE, coverage.data());
    }
    // Red, green and blue read as one and alpha as the stored coverage, so the shader's colour
    // tints the glyphs.
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return e;
}

}  // namespace engine
