/*
 * Hands event lines from the callers to one writer thread. send builds the text on the caller's
 * thread and queues it in pending_; run takes the whole queue, writes it outside the lock and
 * reports back through written_. mutex_ guards pending_, inHand_ and quit_, the state both sides
 * share.
 */
#include "telemetry/EventSink.h"

#include "engine/platform/Log.h"
#include "engine/platform/PrivateFile.h"

#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace zentro::sdk {

EventSink::EventSink(std::filesystem::path file) : file_(std::move(file)) {
    if (!file_.empty()) thread_ = std::thread([this] { run(); });
}

EventSink::~EventSink() {
    if (!thread_.joinable()) return;
    {
        // quit_ changes under the lock so that run cannot test it, miss the notice and sleep for
        // good; lines still queued are written before the join returns.
        const std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void EventSink::send(std::int64_t timeMs, std::string_view name, const nlohmann::ordered_json& parameters,
                     std::string_view token) {
    if (!thread_.joinable()) return;
    nlohmann::ordered_json line;
    line["time"] = timeMs;
    line["name"] = name;
    line["parameters"] = parameters.is_null() ? nlohmann::ordered_json::object() : parameters;
    line["token"] = token;
    // Names and values pass unchanged; bytes that are not UTF-8 are replaced rather than refused.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    text += '\n';
    {
        const std::lock_guard lock(mutex_);
        pending_.push_back(std::move(text));
    }
    wake_.notify_one();
}

void EventSink::flush() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: run may have taken the lines and still be writing them, which
    // inHand_ shows.
    written_.wait(lock, [this] { return !thread_.joinable() || (pending_.empty() && inHand_ == 0); });
}

void EventSink::run() {
    const int fd = engine::openPrivateFile(file_, O_WRONLY | O_APPEND | O_CREAT);
    std::FILE* out = fd < 0 ? nullptr : ::fdopen(fd, "a");
    if (out == nullptr && fd >= 0) ::close(fd);
    if (out == nullptr) engine::Log::warning("event sink: cannot open {}; its events are dropped", file_.string());
    std::vector<std::string> batch;
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return quit_ || !pending_.empty(); });
        batch.assign(std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
        pending_.clear();
        inHand_ = batch.size();
        const bool last = quit_;
        lock.unlock();
        // Without a file the batch is still taken and discarded, so the queue does not grow and
        // flush returns.
        if (out != nullptr) {
            for (const std::string& line : batch) std::fwrite(line.data(), 1, line.size(), out);
            std::fflush(out);
        }
        lock.lock();
        inHand_ = 0;
        written_.notify_all();
        // Lines and the quit request may arrive during the unlocked write; last holds quit_ from
        // before it, so another round then follows.
        if (last && pending_.empty()) break;
    }
    if (out != nullptr) std::fclose(out);
}

}  // namespace zentro::sdk
