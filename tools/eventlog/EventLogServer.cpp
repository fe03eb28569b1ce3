#include "EventLogServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr std::pair<const char*, EventLogServer::Mode> kModeNames[] = {{"accept", EventLogServer::Mode::Accept},
                                                                       {"refuse", EventLogServer::Mode::Refuse},
                                                                       {"garbage", EventLogServer::Mode::Garbage},
                                                                       {"slow", EventLogServer::Mode::Slow},
                                                                       {"drop", EventLogServer::Mode::Drop}};

}  // namespace

EventLogServer::EventLogServer() = default;

// Destroying a std::thread that is still joinable ends the program, so the server is stopped
// first.
EventLogServer::~EventLogServer() { stop(); }

// Turns "a%20b+c" into "a b c". A percent sign without two hex digits after it stays as it is, so
// malformed input never fails.
std::string EventLogServer::formDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else if (text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

bool EventLogServer::parseMode(const std::string& name, Mode& out) {
    for (const auto& [n, m] : kModeNames) {
        if (name == n) {
            out = m;
            return true;
        }
    }
    return false;
}

const char* EventLogServer::modeName(Mode mode) {
    for (const auto& [n, m] : kModeNames) {
        if (m == mode) return n;
    }
    return "accept";
}

std::string EventLogServer::baseUrl() const { return "http://" + options_.host + ":" + std::to_string(port_); }

// One lock covers both the file and the list, so the two hold records in the same order.
void EventLogServer::keep(Record record) {
    const std::lock_guard lock(mutex_);
    if (file_.is_open()) {
        nlohmann::ordered_json line;
        line["kind"] = record.kind;
        line["query"] = record.query;
        line["body"] = record.body;
        // Invalid UTF-8 is replaced, since the default handler would throw. The flush lets a
        // reader see each line at once.
        file_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
    }
    records_.push_back(std::move(record));
}

std::vector<EventLogServer::Record> EventLogServer::records() const {
    const std::lock_guard lock(mutex_);
    return records_;
}

bool EventLogServer::start(const Options& options, std::string& error) {
    options_ = options;
    if (!options_.recordsFile.empty()) {
        file_.open(options_.recordsFile, std::ios::app);
        if (!file_) {
            error = "cannot open " + options_.recordsFile.string();
            return false;
        }
    }
    port_ = options_.port;
    return listen(error);
}

bool EventLogServer::listen(std::string& error) {
    goAway();
    auto server = std::make_unique<httplib::Server>();
    // Idle keep-alive connections end soon, so going away is quick; each holds a thread meanwhile,
    // and slow answers hold theirs, hence more threads than a few.
    server->set_keep_alive_timeout(1);
    server->set_tcp_nodelay(true);
    server->new_task_queue = [] { return new httplib::ThreadPool(64); };
    server->Post(R"(/api/(login|logLevel|logResource|logAd))", [this](const httplib::Request& req, httplib::Response& res) {
        requests_ += 1;
        if (req.get_header_value("Content-Type") != "application/x-www-form-urlencoded") {
            res.status = 415;
            return;
        }
        Record record{req.matches[1], req.target.substr(std::min(req.target.size(), req.target.find('?') + 1)),
                      formDecode(req.body)};
        if (req.target.find('?') == std::string::npos) record.query.clear();
        switch (mode_.load()) {
            case Mode::Accept: break;
            case Mode::Refuse:
                res.status = 500;
                res.set_content(R"({"status":0,"error":"refused"})", "application/json");
                return;
            case Mode::Garbage: res.set_content("<html>502 Bad Gateway</html>", "text/html"); return;
            case Mode::Slow:
                std::this_thread::sleep_for(std::chrono::duration<double>(options_.slowSeconds));
                unsure_ += 1;
                break;
            case Mode::Drop: {
                unsure_ += 1;
                keep(std::move(record));
                // A declared length that is never sent: the client loses the answer mid-way.
                res.set_content_provider(64, "application/json",
                                         [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
                return;
            }
        }
        keep(std::move(record));
        res.set_content(R"({"status":1})", "application/json");
    });
    const int bound = port_ == 0 ? server->bind_to_any_port(options_.host)
                                 : (server->bind_to_port(options_.host, port_) ? port_ : -1);
    if (bound <= 0) {
        error = "cannot listen on " + options_.host + ":" + std::to_string(port_);
        return false;
    }
    port_ = bound;
    server_ = std::move(server);
    thread_ = std::thread([s = server_.get()] { s->listen_after_bind(); });
    for (int waited = 0; !server_->is_running() && waited < 2000; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Does nothing when no server is running, so repeated calls are harmless.
void EventLogServer::goAway() {
    if (!server_) return;
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

void EventLogServer::stop() { goAway(); }
