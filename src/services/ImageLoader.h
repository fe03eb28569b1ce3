#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "telemetry/RemoteDocumentSource.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace zentro::sdk {

// Loads pictures by address for the promotion button and the house banner: one download at a
// time, later requests waiting in order, every downloaded picture kept as PNG under "caches/" in
// the data folder and served from there afterwards. A picture is checked before it is decoded: more
// than kMaxBytes or kMaxPixels, or anything but a whole PNG or JPEG picture, is a failed download,
// and a failed download calls nothing. A downloaded picture, and a cached one before it is served,
// is checked on a worker thread and counts as the download in progress until its answer is back on
// the main thread; a cached picture that fails the check is downloaded again. Downloads go
// through the installed source (the HTTP client); until one is installed every download fails.
// Main thread only; the source may answer on any thread. A loader destroyed meanwhile waits for
// its check and hears no more answers.
class ImageLoader {
public:
    using Done = std::function<void(const std::string& picture)>;

    static constexpr std::size_t kMaxBytes = std::size_t{4} << 20;
    static constexpr long long kMaxPixels = 2048LL * 2048;
    // Most file systems take names of at most 255 bytes.
    static constexpr std::size_t kMaxFileName = 255;

    static ImageLoader& Instance();

    // `done` receives the picture's name (its cache file, or its address when no data folder is
    // kept), only while `owner` lives.
    void loadImage(const std::string& url, int width, int height, engine::Component& owner, Done done);

    void setSource(std::shared_ptr<RemoteDocumentSource> source) { source_ = std::move(source); }
    bool isloading() const { return isloading_; }
    std::size_t waiting() const { return listLoad_.size(); }
    // Waits until the check of a downloaded or cached picture has handed its answer to the
    // main-thread queue, which the next tick runs: tests step through a download this way
    // without sleeping.
    void finishCheck();

    // Base64 of the address with "/" as "_", plus ".dat"; a hash of the address where that name
    // would be longer than a file name may be.
    static std::string cacheFileName(std::string_view url);
    static std::filesystem::path cacheFile(std::string_view url);
    // PNG bytes of a picture that passes the checks; "" otherwise, with the reason in `error`.
    static std::string checkedPng(const std::string& bytes, std::string& error);

private:
    struct Request {
        std::string url;
        int width = 0;
        int height = 0;
        engine::Handle<engine::Component> owner;
        Done done;
    };

    using Answer = void (ImageLoader::*)(const Request& request, RemoteDocumentSource::Result result);

    void download(Request request);
    // A downloaded document goes to the worker; a failure goes straight on.
    void check(Request request, RemoteDocumentSource::Result result);
    // Checks `result`'s document, or the `cached` file's when one is named, on the worker, and
    // hands the PNG to `answer` on the main thread while the loader lives.
    void checkOnWorker(Request request, std::filesystem::path cached, RemoteDocumentSource::Result result, Answer answer);
    static void joinChecker(std::jthread& checker);
    // `result` holds the picture as PNG once checked.
    void onDownloaded(const Request& request, RemoteDocumentSource::Result result);
    void onCachedChecked(const Request& request, RemoteDocumentSource::Result result);
    // Starts the first waiting request whose owner still lives.
    void serveNext();
    static void deliver(const Request& request, const std::string& picture);

    bool isloading_ = false;
    std::deque<Request> listLoad_;
    // The run the download and the queue belong to: a run's client takes its answers with it.
    std::uint64_t epoch_ = 0;
    std::shared_ptr<RemoteDocumentSource> source_;
    // The worker checking a downloaded picture. Shared so that a run's end can wait for it and an
    // answer in the queue can tell whether its loader still lives; last, so it is joined first.
    std::shared_ptr<std::jthread> checker_ = std::make_shared<std::jthread>();
};

}  // namespace zentro::sdk
