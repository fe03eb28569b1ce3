#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

// One persisted value: its key and the default a missing (or differently typed) value reads as.
// Reads and writes go straight to the settings store every time; nothing is cached, so a value is
// never stale and a write is kept the moment it returns. Reading never writes the default back.
template <class T>
class Pref {
public:
    Pref(const char* key, T defaultValue) : key_(key), default_(std::move(defaultValue)) {}
    // A number the game computes with: a stored value outside [low, high] (an edited or damaged
    // store) reads as the nearest bound, so no formula that uses it can leave its type's range.
    Pref(const char* key, T defaultValue, T low, T high) requires std::is_arithmetic_v<T>
        : key_(key), default_(std::move(defaultValue)), bounds_(std::pair<T, T>{low, high}) {}

    T get() const;
    // For the few keys whose default is a configured value rather than a fixed one.
    T get(const T& defaultValue) const;
    void set(const T& value) const;

    operator T() const { return get(); }  // NOLINT: reads like the value it stands for
    const Pref& operator=(const T& value) const {
        set(value);
        return *this;
    }

    const char* key() const { return key_; }
    const T& defaultValue() const { return default_; }

private:
    const char* key_;
    T default_;
    std::optional<std::pair<T, T>> bounds_;
};

using IntPref = Pref<int>;
using TextPref = Pref<std::string>;
