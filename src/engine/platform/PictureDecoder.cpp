#include "engine/platform/PictureDecoder.h"

#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>

// Our own build of the decoder, private to this file: the system's library reads every format stb
// knows (PNM, PSD, GIF, HDR...), and its less used readers trust their input; a 16-bit PNM sent
// as an icon read past its buffer. Pictures from outside are PNG or JPEG, and nothing else is built.
namespace {

// The largest block the decoder may take for the picture at hand. A PNG's chunk may claim a
// gigabyte and its compressed data may inflate a thousandfold; the pictures allowed need far less.
thread_local std::size_t t_largestBlock = 0;

void* boundedMalloc(std::size_t bytes) { return bytes > t_largestBlock ? nullptr : std::malloc(bytes); }
void* boundedRealloc(void* block, std::size_t bytes) { return bytes > t_largestBlock ? nullptr : std::realloc(block, bytes); }

}  // namespace

#define STBI_MALLOC(bytes) boundedMalloc(bytes)
#define STBI_REALLOC(block, bytes) boundedRealloc(block, bytes)
#define STBI_FREE(block) std::free(block)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// The decoder casts what our allocator returns in its own way.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};
constexpr std::string_view kJpegStart{"\xff\xd8\xff", 3};

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8U) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

}  // namespace

void PictureDecoder::FreePixels::operator()(unsigned char* pixels) const { stbi_image_free(pixels); }

bool PictureDecoder::isPng(std::string_view bytes) { return bytes.starts_with(kPngSignature); }

bool PictureDecoder::isJpeg(std::string_view bytes) { return bytes.starts_with(kJpegStart); }

std::string PictureDecoder::pngLayoutFault(std::string_view bytes) {
    // A chunk is its length, its type, its data and a checksum. The decoder copies an IDAT's data
    // into a buffer it allocates at the first non-empty one: an empty IDAT before it is a copy to a
    // null pointer. An empty IDAT carries nothing, and no encoder we know writes one.
    for (std::size_t at = kPngSignature.size(); at + 8 <= bytes.size();) {
        const std::uint32_t length = bigEndian32(bytes, at);
        const std::string_view type = bytes.substr(at + 4, 4);
        if (length > static_cast<std::uint32_t>(INT32_MAX)) return fmt::format("a {} chunk of {} bytes", type, length);
        if (type == "IDAT" && length == 0) return "an empty IDAT chunk";
        // The decoder makes room for what a chunk claims before it reads it.
        if (at + 8 + std::size_t{length} > bytes.size()) return fmt::format("a {} chunk running past the end", type);
        if (type == "IEND") break;
        at += 12 + std::size_t{length};
    }
    return {};
}

std::string PictureDecoder::jpegLayoutFault(std::string_view bytes) {
    const auto byteAt = [bytes](std::size_t at) -> unsigned {
        return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0U;
    };
    // Markers are found as the decoder finds them: bytes between segments are skipped up to the next
    // 0xFF, and a scan's coded data runs to the first 0xFF that is neither a stuffed zero nor a restart.
    for (std::size_t at = kJpegStart.size() - 1; at < bytes.size();) {
        if (byteAt(at) != 0xFFU) {
            ++at;
            continue;
        }
        while (byteAt(at) == 0xFFU && at < bytes.size()) ++at;
        const unsigned marker = byteAt(at++);
        if (marker == 0xD9U) break;
        if (marker == 0x00U || marker == 0x01U || (marker >= 0xD0U && marker <= 0xD8U)) continue;
        const std::size_t end = at + ((byteAt(at) << 8U) | byteAt(at + 1));
        // A Huffman table lists how many codes it has of each length, then their values: the
        // decoder keeps at most 256 and writes past its tables when told of more.
        if (marker == 0xC4U) {
            for (std::size_t table = at + 2; table < end;) {
                unsigned codes = 0;
                for (std::size_t i = 1; i <= 16; ++i) codes += byteAt(table + i);
                if (codes > 256) return fmt::format("a Huffman table of {} codes", codes);
                table += 17 + codes;
            }
        }
        at = end;
        if (marker == 0xDAU) {
            for (; at + 1 < bytes.size(); ++at) {
                const unsigned next = byteAt(at + 1);
                if (byteAt(at) == 0xFFU && next != 0x00U && next != 0xFFU && (next < 0xD0U || next > 0xD7U)) break;
            }
        }
    }
    return {};
}

std::optional<PictureDecoder::Picture> PictureDecoder::decode(std::string_view bytes, const Limits& limits, std::string& error) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = fmt::format("{} bytes, too many to decode", bytes.size());
        return std::nullopt;
    }
    if (!isPng(bytes) && !isJpeg(bytes)) {
        error = "not a PNG or JPEG picture";
        return std::nullopt;
    }
    if (std::string fault = isPng(bytes) ? pngLayoutFault(bytes) : jpegLayoutFault(bytes); !fault.empty()) {
        error = fmt::format("a damaged {}: {}", isPng(bytes) ? "PNG" : "JPEG", fault);
        return std::nullopt;
    }
    // The document's own data copied out of its chunks, and the decoder's state.
    const std::size_t ownData = bytes.size() * 2 + (std::size_t{1} << 20);
    t_largestBlock = ownData;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // The size is read from the header first: a small document may claim a picture too large to decode.
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) {
        error = fmt::format("cannot be read: {}", stbi_failure_reason());
        return std::nullopt;
    }
    if (width < 1 || height < 1) {
        error = fmt::format("{}x{} pixels", width, height);
        return std::nullopt;
    }
    if (width > limits.maxSide || height > limits.maxSide) {
        error = fmt::format("{}x{} pixels, more than {} a side", width, height, limits.maxSide);
        return std::nullopt;
    }
    if (static_cast<long long>(width) * height > limits.maxPixels) {
        error = fmt::format("{}x{} pixels, more than {}", width, height, limits.maxPixels);
        return std::nullopt;
    }
    // Sixteen-bit RGBA and a filter byte a row, twice over for the inflater's growth.
    t_largestBlock = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 16 + ownData;
    Picture picture{
        std::unique_ptr<unsigned char[], FreePixels>(stbi_load_from_memory(data, length, &width, &height, &channels, 4)), width,
        height};
    if (!picture.rgba) {
        error = fmt::format("cannot be decoded: {}", stbi_failure_reason());
        return std::nullopt;
    }
    return picture;
}

}  // namespace engine
