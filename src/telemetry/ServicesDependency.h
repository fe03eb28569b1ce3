#pragma once

#include "telemetry/DependencyStatus.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace zentro::sdk {

// The check that the outside services (remote configuration, analytics, push messaging) can run,
// made once per run of the application; callers that ask before it completed wait in a list and hear of it in the
// order they asked. The list is guarded by a lock because a caller may ask from another thread
// while the check completes. Callbacks run on the main thread.
class ServicesDependency {
public:
    using Callback = std::function<void(DependencyStatus)>;
    // Starts the check; must answer exactly once, on the main thread.
    using Check = std::function<void(Callback answer)>;

    static ServicesDependency& instance();

    void Initialize(Callback initializedMethod);
    bool initialized() const;
    DependencyStatus dependencyStatus() const;

    // The desktop's check answers "Available" on the next tick, through the main-thread queue.
    // Tests install their own; null puts the desktop's back.
    void setCheck(Check check);

private:
    ServicesDependency();
    void complete(DependencyStatus status);

    // Recursive: a waiting callback that asks again is answered at once rather than deadlocked.
    mutable std::recursive_mutex mutex_;
    std::vector<Callback> initializedMethods_;
    DependencyStatus status_ = DependencyStatus::UnavailableOther;
    bool initialized_ = false;
    bool checking_ = false;
    // The run the state belongs to: each run of the application checks once.
    std::uint64_t epoch_ = 0;
    Check check_;
};

}  // namespace zentro::sdk
