/*
 * Forwards typed reads and writes to the current runtime's settings store, which is looked up anew
 * on each call so that no store pointer is kept between calls. The getters choose their fallback
 * themselves, while the setters share one helper that handles a missing store.
 */
#include "save/PrefsUtil.h"

#include "engine/Runtime.h"
#include "engine/platform/Log.h"

namespace {

// Null means either no current runtime or a runtime without a store; callers treat both alike.
engine::SettingsStore* store() {
    engine::Runtime* rt = engine::Runtime::currentOrNull();
    return rt != nullptr ? rt->store() : nullptr;
}

// Hands the write to the store, or reports that there is none to keep it.
template <class Write>
void write(std::string_view key, Write&& onStore) {
    // onStore runs before this call returns, which lets the setters' lambdas capture key and value
    // by reference.
    if (engine::SettingsStore* s = store()) {
        onStore(*s);
    } else {
        engine::Log::error("Could not store preference value (key '{}': no settings store is open)", key);
    }
}

}  // namespace

PrefsUtil& PrefsUtil::Instance() {
    static PrefsUtil instance;
    return instance;
}

int PrefsUtil::getInt(std::string_view key, int defaultValue) const {
    engine::SettingsStore* s = store();
    return s != nullptr ? s->getInt(key, defaultValue) : defaultValue;
}

void PrefsUtil::setInt(std::string_view key, int value) {
    write(key, [&](engine::SettingsStore& s) { s.setInt(key, value); });
}

std::string PrefsUtil::getString(std::string_view key, std::string_view defaultValue) const {
    engine::SettingsStore* s = store();
    return s != nullptr ? s->getString(key, defaultValue) : std::string(defaultValue);
}

void PrefsUtil::setString(std::string_view key, std::string_view value) {
    write(key, [&](engine::SettingsStore& s) { s.setString(key, value); });
}

float PrefsUtil::getFloat(std::string_view key, float defaultValue) const {
    engine::SettingsStore* s = store();
    return s != nullptr ? s->getFloat(key, defaultValue) : defaultValue;
}

void PrefsUtil::setFloat(std::string_view key, float value) {
    write(key, [&](engine::SettingsStore& s) { s.setFloat(key, value); });
}
