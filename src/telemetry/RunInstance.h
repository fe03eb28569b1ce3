#pragma once

#include "engine/Runtime.h"

#include <cstdint>
#include <memory>

// The one object of a service class for the current run: made on first use in a run, and made
// afresh when a new run (a test's fresh runtime) asks, so no state leaks from one run into the next.
// It ends with its run, so what it writes is in its files before the run's data folder can go.
template <class T>
class RunInstance {
public:
    template <class Make>
    T& get(Make make) {
        engine::Runtime* rt = engine::Runtime::currentOrNull();
        const std::uint64_t current = rt != nullptr ? rt->epoch() : 0;
        if (!object_ || epoch_ != current) {
            // The old object goes first: it may still flush what it holds to its files.
            object_.reset();
            epoch_ = current;
            object_ = make();
            if (rt != nullptr) {
                rt->atEnd([this, current] {
                    if (epoch_ == current) object_.reset();
                });
            }
        }
        return *object_;
    }

private:
    std::unique_ptr<T> object_;
    std::uint64_t epoch_ = 0;
};
