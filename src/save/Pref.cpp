/*
 * Implements the int and string forms of Pref by passing each read and write to PrefsUtil under
 * the pref's key.
 */
#include "save/Pref.h"

#include "save/PrefsUtil.h"

#include <algorithm>

template <>
int Pref<int>::get(const int& defaultValue) const {
    const int stored = PrefsUtil::Instance().getInt(key_, defaultValue);
    // The bounds act on reads alone, a caller's default included: with bounds 1 and 1000, set(0)
    // stores 0 and get returns 1.
    return bounds_ ? std::clamp(stored, bounds_->first, bounds_->second) : stored;
}

template <>
int Pref<int>::get() const {
    return get(default_);
}

template <>
void Pref<int>::set(const int& value) const {
    PrefsUtil::Instance().setInt(key_, value);
}

template <>
std::string Pref<std::string>::get(const std::string& defaultValue) const {
    return PrefsUtil::Instance().getString(key_, defaultValue);
}

template <>
std::string Pref<std::string>::get() const {
    return get(default_);
}

template <>
void Pref<std::string>::set(const std::string& value) const {
    PrefsUtil::Instance().setString(key_, value);
}
