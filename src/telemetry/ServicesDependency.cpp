/*
 * Makes the availability check once per run and hands its status to callers of Initialize. The
 * first caller starts the check, callers arriving meanwhile queue in initializedMethods_, and
 * complete() stores the status and then drains the queue. Later callers get the stored status
 * straight away, on their own thread.
 */
#include "telemetry/ServicesDependency.h"

#include "engine/Runtime.h"

namespace zentro::sdk {
namespace {

ServicesDependency::Check desktopCheck() {
    return [](ServicesDependency::Callback answer) {
        engine::Runtime::current().mainThread().post([answer = std::move(answer)] { answer(DependencyStatus::Available); });
    };
}

}  // namespace

ServicesDependency::ServicesDependency() : check_(desktopCheck()) {}

ServicesDependency& ServicesDependency::instance() {
    static ServicesDependency s;
    return s;
}

void ServicesDependency::Initialize(Callback initializedMethod) {
    std::unique_lock lock(mutex_);
    const std::uint64_t epoch = engine::Runtime::current().epoch();
    // A new epoch drops the previous run's waiting callbacks and flags, so the check is made
    // again.
    if (epoch != epoch_) {
        epoch_ = epoch;
        initializedMethods_.clear();
        initialized_ = false;
        checking_ = false;
    }
    if (initialized_) {
        const DependencyStatus status = status_;
        lock.unlock();
        initializedMethod(status);
        return;
    }
    initializedMethods_.push_back(std::move(initializedMethod));
    if (checking_) return;
    checking_ = true;
    // Copied under the lock, so setCheck can replace check_ while this copy runs unlocked.
    const Check check = check_;
    lock.unlock();
    check([this](DependencyStatus status) { complete(status); });
}

// The waiting callbacks run under the lock, in the order they arrived.
void ServicesDependency::complete(DependencyStatus status) {
    const std::lock_guard lock(mutex_);
    status_ = status;
    // Set before the loop: a callback that calls Initialize again is answered directly instead of
    // growing the vector being iterated.
    initialized_ = true;
    checking_ = false;
    for (const Callback& cb : initializedMethods_) cb(status);
    initializedMethods_.clear();
}

bool ServicesDependency::initialized() const {
    const std::lock_guard lock(mutex_);
    return initialized_;
}

DependencyStatus ServicesDependency::dependencyStatus() const {
    const std::lock_guard lock(mutex_);
    return status_;
}

void ServicesDependency::setCheck(Check check) {
    const std::lock_guard lock(mutex_);
    check_ = check ? std::move(check) : desktopCheck();
}

}  // namespace zentro::sdk
