/*
 * Turns a picture address into a local PNG file, with one request in progress at a time. loadImage
 * either queues the request, sends a cached file to the worker, or starts a download; both routes
 * meet in checkOnWorker, whose answer returns through the main-thread queue to onCachedChecked or
 * onDownloaded. Those clear isloading_, deliver the result and call serveNext, which feeds the
 * next waiting request back into loadImage. The shared checker_ doubles as a sign of life: late
 * answers hold it weakly and do nothing once the loader is gone.
 */
#include "services/ImageLoader.h"

#include "engine/Runtime.h"
#include "engine/platform/Fnv1a.h"
#include "engine/platform/Log.h"
#include "engine/platform/PictureDecoder.h"
#include "engine/platform/PrivateFile.h"
#include "engine/platform/RegularFile.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "services/AppConfig.h"

#include <fmt/format.h>
#include <stb/stb_image_write.h>


namespace zentro::sdk {
namespace {

// Standard padded Base64: three bytes form a 24-bit number that is cut into four 6-bit indexes, so
// "Man" gives "TWFu". One or two bytes left over are padded with "=", so "M" alone gives "TQ==".
std::string base64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16U) | (static_cast<unsigned char>(bytes[i + 1]) << 8U) |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> static_cast<unsigned>(s)) & 63U];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16U;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8U;
        out += kAlphabet[(v >> 18U) & 63U];
        out += kAlphabet[(v >> 12U) & 63U];
        out += rest == 2 ? kAlphabet[(v >> 6U) & 63U] : '=';
        out += '=';
    }
    return out;
}

// Write callback for stb_image_write: `context` is the string checkedPng passes in, and bytes are
// appended so the output may arrive in pieces.
void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

ImageLoader& ImageLoader::Instance() {
    static ImageLoader instance;
    return instance;
}

std::string ImageLoader::cacheFileName(std::string_view url) {
    std::string name = base64(url);
    // A "/" would split the name into folders.
    for (char& c : name) c = c == '/' ? '_' : c;
    // The 4 is the length of ".dat". An address of 186 bytes encodes to 248 characters and fits;
    // one of 187 encodes to 252, makes 256 with the suffix, and is hashed instead.
    if (name.size() + 4 > kMaxFileName) name = fmt::format("h{:016x}", engine::fnv1a64(url));
    return name + ".dat";
}

// An empty path means no data folder is kept; callers test for it before touching the disk.
std::filesystem::path ImageLoader::cacheFile(std::string_view url) {
    const auto& folder = AppConfig::current().dataFolder;
    return folder.empty() ? std::filesystem::path() : folder / "caches" / cacheFileName(url);
}

std::string ImageLoader::checkedPng(const std::string& bytes, std::string& error) {
    if (bytes.size() > kMaxBytes) {
        error = fmt::format("{} bytes, more than {}", bytes.size(), kMaxBytes);
        return {};
    }
    const auto picture = engine::PictureDecoder::decode(bytes, {.maxPixels = kMaxPixels}, error);
    if (!picture) return {};
    std::string png;
    // The decoded pixels are written as four channels, so a row is width * 4 bytes long; the
    // writer returns 0 on failure.
    if (stbi_write_png_to_func(appendBytes, &png, picture->width, picture->height, 4, picture->rgba.get(), picture->width * 4) ==
        0) {
        error = "cannot be written as PNG";
        return {};
    }
    return png;
}

void ImageLoader::deliver(const Request& request, const std::string& picture) {
    if (request.done) request.done(picture);
}

void ImageLoader::loadImage(const std::string& url, int width, int height, engine::Component& owner, Done done) {
    engine::Log::write(engine::LogLevel::Debug, fmt::format("imageLoader:={}", url));
    // A new run starts clean: an isloading_ left over from the last one would make every request
    // wait for an answer that never comes. The end-of-run hook is registered here too, once per
    // run, and holds the worker weakly so it doesn't keep it alive.
    if (const std::uint64_t epoch = engine::Runtime::current().epoch(); epoch != epoch_) {
        epoch_ = epoch;
        isloading_ = false;
        listLoad_.clear();
        // The run's queue goes with it: its end waits for a check that would answer into it.
        engine::Runtime::current().atEnd([checker = std::weak_ptr(checker_)] {
            if (const auto running = checker.lock()) joinChecker(*running);
        });
    }
    // The callback belongs to its owner: once that is gone, a late picture goes nowhere.
    Done tied = [owner = engine::Handle<engine::Component>(owner), done = std::move(done)](const std::string& picture) {
        if (owner.get() != nullptr && done) done(picture);
    };
    Request request{url, width, height, engine::Handle<engine::Component>(owner), std::move(tied)};
    if (isloading_) {
        engine::Log::write(engine::LogLevel::Debug, "imageLoader: pending");
        listLoad_.push_back(std::move(request));
        return;
    }
    const auto file = cacheFile(url);
    std::error_code ec;
    // symlink_status doesn't follow links, so even a dangling link counts as present. The worker
    // then refuses to read it, and the picture is downloaded again.
    if (!file.empty() && std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        // Checked as a download is, on the worker, and the one in progress meanwhile.
        isloading_ = true;
        // The `true` is only a starting value; reading the file on the worker replaces it.
        checkOnWorker(std::move(request), file, {true, {}, {}}, &ImageLoader::onCachedChecked);
        return;
    }
    download(std::move(request));
}

void ImageLoader::download(Request request) {
    isloading_ = true;
    engine::Log::sdk("imageLoader:l={}", request.url);
    if (!source_) {
        onDownloaded(request, {false, {}, "no client for picture addresses in this build"});
        return;
    }
    engine::MainThreadQueue& queue = engine::Runtime::current().mainThread();
    // Copied first: the lambda below moves `request` while the arguments are being built, which
    // could empty request.url before fetch reads it.
    const std::string url = request.url;
    source_->fetch(url, kMaxBytes,
                   [this, &queue, alive = std::weak_ptr(checker_),
                    request = std::move(request)](RemoteDocumentSource::Result result) mutable {
                       // Whether the loader still lives is tested inside the posted task, on the
                       // main thread, not on the source's thread.
                       queue.post([this, alive, request = std::move(request), result = std::move(result)]() mutable {
                           if (!alive.expired()) check(std::move(request), std::move(result));
                       });
                   });
}

void ImageLoader::check(Request request, RemoteDocumentSource::Result result) {
    if (!result.ok) {
        onDownloaded(request, std::move(result));
        return;
    }
    checkOnWorker(std::move(request), {}, std::move(result), &ImageLoader::onDownloaded);
}

void ImageLoader::checkOnWorker(Request request, std::filesystem::path cached, RemoteDocumentSource::Result result,
                                Answer answer) {
    // Decoding and encoding again take a quarter of a second for the largest picture: the worker
    // does it, reading a cached one first, and the main thread gets the PNG through its queue.
    engine::MainThreadQueue& queue = engine::Runtime::current().mainThread();
    // Joining first keeps to one worker at a time, since the new thread would otherwise start
    // before the assignment below waits for the old one. The thread gets only a weak pointer to
    // checker_; a shared one could leave the worker as last owner, joining itself.
    finishCheck();
    *checker_ = std::jthread([this, &queue, alive = std::weak_ptr(checker_), request = std::move(request),
                              cached = std::move(cached), result = std::move(result), answer]() mutable {
        if (!cached.empty()) {
            result.ok = engine::readRegularFile(cached, result.document, result.error, kMaxBytes, engine::FinalLink::Refuse);
        }
        // A failed read skips decoding and keeps its own error. From here on the document is PNG,
        // and an empty one means the check failed.
        if (result.ok) {
            result.document = checkedPng(result.document, result.error);
            result.ok = !result.document.empty();
        }
        queue.post([this, alive, request = std::move(request), result = std::move(result), answer]() mutable {
            if (!alive.expired()) (this->*answer)(request, std::move(result));
        });
    });
}

void ImageLoader::onCachedChecked(const Request& request, RemoteDocumentSource::Result result) {
    const auto file = cacheFile(request.url);
    if (!result.ok) {
        engine::Log::warning("imageLoader: cached {} unusable ({}); downloading again", file.string(), result.error);
        // isloading_ stays true from the failed check into the download, so requests made
        // meanwhile keep queueing.
        download(request);
        return;
    }
    // Must be cleared before serveNext, or loadImage would put the next request back into the
    // queue.
    isloading_ = false;
    deliver(request, file.string());
    serveNext();
}

void ImageLoader::finishCheck() { joinChecker(*checker_); }

void ImageLoader::joinChecker(std::jthread& checker) {
    if (checker.joinable()) checker.join();
}

// Ends a download either way: a failure is logged without calling the requester, and the queue
// moves on in both cases.
void ImageLoader::onDownloaded(const Request& request, RemoteDocumentSource::Result result) {
    isloading_ = false;
    std::string error = result.error;
    const std::string png = result.ok ? std::move(result.document) : std::string();
    if (png.empty()) {
        engine::Log::sdk("imageLoader: err {} ({})", request.url, error);
    } else {
        engine::Log::sdk("imageLoader: Success");
        const auto file = cacheFile(request.url);
        std::string why;
        // The folder must be ready before the file is replaced; if either step fails, `why` holds
        // the reason. The requester is still answered, with the address in place of a file name.
        const bool kept = !file.empty() && engine::preparePrivateFolder(file.parent_path(), "picture cache", why) &&
                          engine::replacePrivateFile(file, png, why);
        if (!file.empty() && !kept) engine::Log::warning("imageLoader: cannot keep {}: {}", file.string(), why);
        deliver(request, kept ? file.string() : request.url);
    }
    serveNext();
}

void ImageLoader::serveNext() {
    // A waiting request whose owner has gone is dropped; the next one is served instead.
    while (!listLoad_.empty()) {
        // Taken off the queue before loadImage runs, because that call can itself change the
        // queue. Returning after one request is enough: its own end calls serveNext again.
        Request next = std::move(listLoad_.front());
        listLoad_.pop_front();
        if (engine::Component* owner = next.owner.get()) {
            loadImage(next.url, next.width, next.height, *owner, next.done);
            return;
        }
    }
}

}  // namespace zentro::sdk
