#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

// A stand-in for the studio's event-log server, on loopback: it takes the four record kinds as
// form posts to /api/<kind>, decodes the body, keeps each record as one JSON line in a file and
// answers {"status":1}. Its switches make it fail the ways a real server does, so tests and
// people can watch the game cope. Thread-safe; answers come from its own threads.
class EventLogServer {
public:
    enum class Mode {
        Accept,   // keep the record, answer {"status":1}
        Refuse,   // keep nothing, answer 500
        Garbage,  // keep nothing, answer 200 with a body that is not the acceptance
        Slow,     // keep the record, answer after slowSeconds
        Drop,     // keep the record, then cut the connection before the answer is whole
    };

    struct Record {
        std::string kind;
        std::string query;  // the request's query as sent
        std::string body;   // the form-decoded body
    };

    struct Options {
        std::string host = "127.0.0.1";
        int port = 0;  // 0: any free port
        // One JSON object a line per kept record; empty keeps them in memory only.
        std::filesystem::path recordsFile;
        double slowSeconds = 3.0;
    };

    EventLogServer();
    ~EventLogServer();
    EventLogServer(const EventLogServer&) = delete;
    EventLogServer& operator=(const EventLogServer&) = delete;

    // Binds and starts answering; false with the reason when the address cannot be had.
    bool start(const Options& options, std::string& error);
    // Stops answering; connections are refused until listen() again.
    void goAway();
    // Listens again on the same port.
    bool listen(std::string& error);
    void stop();

    int port() const { return port_; }
    std::string baseUrl() const;
    void setMode(Mode mode) { mode_ = mode; }
    Mode mode() const { return mode_; }

    std::vector<Record> records() const;
    std::size_t requests() const { return requests_; }
    // Records kept whose answer was cut or slow: the game may not have heard of them, and may
    // send them again.
    std::size_t unsureAnswers() const { return unsure_; }

    // "%xx" sequences back to bytes; anything malformed is kept as it stands.
    static std::string formDecode(const std::string& text);
    static bool parseMode(const std::string& name, Mode& out);
    static const char* modeName(Mode mode);

private:
    void keep(Record record);

    Options options_;
    int port_ = 0;
    std::atomic<Mode> mode_{Mode::Accept};
    std::atomic<std::size_t> requests_{0};
    std::atomic<std::size_t> unsure_{0};
    mutable std::mutex mutex_;
    std::vector<Record> records_;
    std::ofstream file_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
};
