/*
 * Connects int and std::string preferences to the settings store through PrefsUtil. Another value
 * type needs its own definitions of these three accessors.
 */
#include "save/Pref.h"

#include "save/PrefsUtil.h"

template <>
int Pref<int>::get(const int& defaultValue) const {
    return PrefsUtil::Instance().getInt(key_, defaultValue);
}

// Follows the one-argument get because that specialization must be declared before a call that
// would instantiate it.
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
