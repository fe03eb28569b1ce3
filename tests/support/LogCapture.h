/*
 * A test creates one before the code it watches and then asks whether a fragment appeared in the
 * log. The sink registered at construction fills the public vector that both searches walk, and
 * the destructor unregisters it.
 */
#pragma once

#include "engine/platform/Log.h"

#include <algorithm>
#include <string>
#include <vector>

// Collects every log line written while it lives.
class LogCapture {
public:
    LogCapture() {
        // The sink keeps this object's address, so the object must not be copied or moved, and the
        // destructor has to remove the sink before the vector goes.
        id_ = engine::Log::addSink([this](engine::LogLevel level, std::string_view line) {
            lines.push_back({level, std::string(line)});
        });
    }
    ~LogCapture() { engine::Log::removeSink(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        engine::LogLevel level;
        std::string text;
    };

    bool contains(std::string_view fragment) const {
        return std::any_of(lines.begin(), lines.end(), [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
    }
    std::vector<std::string> matching(std::string_view fragment) const {
        std::vector<std::string> out;
        for (const Line& l : lines) {
            if (l.text.find(fragment) != std::string::npos) out.push_back(l.text);
        }
        return out;
    }

    std::vector<Line> lines;

private:
    int id_ = 0;
};
