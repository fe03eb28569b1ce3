/*
 * Holds one region's ad rules and moves them between three forms: the fields, the stored
 * preferences and the compact texts. Loading reads the preferences key by key and hands the list
 * texts to the same parsers that the compact configurations use, and saving formats the lists back
 * into those texts. The parsers write straight into the fields, so whatever a text leaves out
 * keeps its earlier value. That makes order matter: the stored values are loaded first and a
 * compact text is applied over them.
 */
#include "ads/ObjectAdsCf.h"

#include "engine/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/store/SettingsStore.h"
#include "save/PrefsUtil.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace zentro::sdk {

namespace {

constexpr std::string_view kCircle = "cir:";
constexpr std::string_view kRe = "re:";

// Keeps empty pieces; the formats differ in whether they drop them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    // An empty text gives one empty piece and "a,,b" gives three, so there is at least one piece
    // and the callers decide what an empty one means.
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(separator, from);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(from));
            return parts;
        }
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

// rest is written only on a match, so the caller can try one prefix after another with the same
// variable.
bool takePrefix(std::string_view part, std::string_view prefix, std::string_view& rest) {
    if (!part.starts_with(prefix)) return false;
    rest = part.substr(prefix.size());
    return true;
}

// The compact formats stop at the first part whose number cannot be used.
bool applyNumber(std::string_view config, std::string_view part, std::string_view number, int& field) {
    // The field is written only after the number has parsed, so a refused part leaves the old
    // value in place.
    const std::optional<int> value = IntervalLevelShowfull::parseNumber(number);
    if (!value) {
        engine::Log::sdk("ads config: \"{}\" is not a number, rest of \"{}\" skipped", part, config);
        return false;
    }
    field = *value;
    return true;
}

// Seconds in the text, milliseconds in the field; a product outside 32 bits is refused like a
// number that does not parse rather than wrapped into a nonsense (possibly negative) delay.
bool applySeconds(std::string_view config, std::string_view part, std::string_view number, int& field) {
    int seconds = 0;
    if (!applyNumber(config, part, number, seconds)) return false;
    // The product is taken in 64 bits so the range check sees its true value: 30 becomes 30000,
    // 2147483 still fits as 2147483000, and 2147484 is refused.
    const std::int64_t millis = std::int64_t{seconds} * 1000;
    if (millis > std::numeric_limits<int>::max() || millis < std::numeric_limits<int>::min()) {
        engine::Log::sdk("ads config: \"{}\" is too long a delay, rest of \"{}\" skipped", part, config);
        return false;
    }
    field = static_cast<int>(millis);
    return true;
}

void loadStep(const TextPref& pref, std::vector<int>& circle, std::vector<int>& re) {
    ObjectAdsCf::parseStep(pref.get(), circle, re);
    // Judged on what the lists hold after parsing, not on the text. A configuration with only a
    // fallback list is usable as it is; the built-in step comes in only when neither list has a
    // key.
    if (circle.empty() && re.empty()) {
        engine::Log::sdk("ads config: \"{}\" names no adapter, using {}", pref.key(), ObjectAdsCf::kBuiltInStep);
        ObjectAdsCf::parseStep(ObjectAdsCf::kBuiltInStep, circle, re);
    }
}

// Both lists empty has no text: the key keeps what it held.
void saveStep(const TextPref& pref, const std::vector<int>& circle, const std::vector<int>& re) {
    const std::string text = ObjectAdsCf::formatStep(circle, re);
    if (!text.empty()) pref.set(text);
}

}  // namespace

ObjectAdsCf::ObjectAdsCf(std::string code) {
    loadFromSettings();
    // Set after the load, because loadFromSettings overwrites countrycode with the stored region.
    countrycode = std::move(code);
}

void ObjectAdsCf::loadFromSettings() {
    countrycode = PrefsUtil::CfCountryCode.get();
    countWaitSplash = PrefsUtil::CfWaitSplash.get();
    typeBanner = PrefsUtil::CfTypeBanner.get();
    loadStep(PrefsUtil::CfStepBanner, bnStepShowCircle, bnStepShowRe);
    // Natives have no built-in fallback: an empty text keeps the list as it was, and a text
    // without a readable key leaves it empty.
    parSerStepNative(PrefsUtil::CfStepNative.get());
    fullTotalOfday = PrefsUtil::CfFullTotalOfDay.get();
    fullLevelStart = PrefsUtil::CfFullLevelStart.get();
    fullDefaultNumover = PrefsUtil::CfFullDefaultNumOver.get();
    parserIntervalnumoverfull(PrefsUtil::CfFullNumOver.get());
    fullDeltatime = PrefsUtil::CfFullDeltaTime.get();
    typeLoadStart = PrefsUtil::CfTypeFullStart.get();
    loadStep(PrefsUtil::CfStepFull, fullStepShowCircle, fullStepShowRe);
    giftTotalOfday = PrefsUtil::CfGiftTotalOfDay.get();
    giftDeltatime = PrefsUtil::CfGiftDeltaTime.get();
    loadStep(PrefsUtil::CfStepGift, giftStepShowCircle, giftStepShowRe);
}

// Asks for the keys themselves, since a value read through a preference cannot tell a stored
// default from a missing one. One key present is enough, and with no runtime or no store the
// answer is false.
bool ObjectAdsCf::isStored() {
    engine::Runtime* rt = engine::Runtime::currentOrNull();
    const engine::SettingsStore* store = rt != nullptr ? rt->store() : nullptr;
    if (store == nullptr) return false;
    const char* const keys[] = {PrefsUtil::CfWaitSplash.key(),     PrefsUtil::CfStepBanner.key(),
                                PrefsUtil::CfFullTotalOfDay.key(), PrefsUtil::CfFullDeltaTime.key(),
                                PrefsUtil::CfStepFull.key(),       PrefsUtil::CfGiftTotalOfDay.key(),
                                PrefsUtil::CfGiftDeltaTime.key(),  PrefsUtil::CfStepGift.key()};
    return std::any_of(std::begin(keys), std::end(keys), [store](const char* key) { return store->hasKey(key); });
}

void ObjectAdsCf::saveAllConfig() const {
    engine::Log::sdk("ads config: saving the configuration of region {}", countrycode);
    PrefsUtil::CfWaitSplash.set(countWaitSplash);
    saveBNConfig();
    saveFullConfig();
    saveGiftConfig();
}

void ObjectAdsCf::saveBNConfig() const { saveStep(PrefsUtil::CfStepBanner, bnStepShowCircle, bnStepShowRe); }

void ObjectAdsCf::saveFullConfig() const {
    PrefsUtil::CfFullTotalOfDay.set(fullTotalOfday);
    PrefsUtil::CfFullLevelStart.set(fullLevelStart);
    PrefsUtil::CfFullDefaultNumOver.set(fullDefaultNumover);
    // Written even when the list is empty, unlike the step texts: the empty text reads back as an
    // empty list, so removing the last interval survives a save and a load.
    PrefsUtil::CfFullNumOver.set(listIntervaltoString());
    PrefsUtil::CfFullDeltaTime.set(fullDeltatime);
    PrefsUtil::CfTypeFullStart.set(typeLoadStart);
    saveStep(PrefsUtil::CfStepFull, fullStepShowCircle, fullStepShowRe);
}

void ObjectAdsCf::saveGiftConfig() const {
    PrefsUtil::CfGiftTotalOfDay.set(giftTotalOfday);
    PrefsUtil::CfGiftDeltaTime.set(giftDeltatime);
    saveStep(PrefsUtil::CfStepGift, giftStepShowCircle, giftStepShowRe);
}

void ObjectAdsCf::parSerStepBN(std::string_view step) { parseStep(step, bnStepShowCircle, bnStepShowRe); }

void ObjectAdsCf::parSerStepFull(std::string_view step) { parseStep(step, fullStepShowCircle, fullStepShowRe); }

void ObjectAdsCf::parSerStepGift(std::string_view step) { parseStep(step, giftStepShowCircle, giftStepShowRe); }

void ObjectAdsCf::parSerStepNative(std::string_view step) {
    if (step.empty()) return;
    nativeStepShow = parseKeyList(step);
}

// The new list replaces the old one whole, so entries from an earlier text are not merged in.
void ObjectAdsCf::parserIntervalnumoverfull(std::string_view data) { listIntervalShow = parseIntervals(data); }

std::string ObjectAdsCf::listIntervaltoString() const { return formatIntervals(listIntervalShow); }

// Splits on '&' first, which is free to use because the nested step and interval texts separate
// with '#', ';' and ','. With "to:5&del:x&lv:3" the quota becomes 5, the delay fails and the call
// returns false, leaving fullLevelStart untouched. A part with an unknown prefix is passed over
// without stopping the rest.
bool ObjectAdsCf::parConfigFull(std::string_view config) {
    if (config.empty()) return true;
    for (std::string_view part : split(config, '&')) {
        std::string_view rest;
        bool ok = true;
        if (takePrefix(part, "to:", rest)) {
            ok = applyNumber(config, part, rest, fullTotalOfday);
        } else if (takePrefix(part, "lv:", rest)) {
            ok = applyNumber(config, part, rest, fullLevelStart);
        } else if (takePrefix(part, "ov:", rest)) {
            // Intervals and steps skip their own bad items, so these parts cannot make the call
            // fail.
            parserIntervalnumoverfull(rest);
        } else if (takePrefix(part, "del:", rest)) {
            ok = applySeconds(config, part, rest, fullDeltatime);
        } else if (takePrefix(part, "typestart:", rest)) {
            ok = applyNumber(config, part, rest, typeLoadStart);
        } else if (takePrefix(part, "step:", rest)) {
            parSerStepFull(rest);
        }
        if (!ok) return false;
    }
    return true;
}

// Follows the same rules as parConfigFull with fewer parts; "lv:", "ov:" and "typestart:" have no
// meaning here and are passed over.
bool ObjectAdsCf::parConfigGift(std::string_view config) {
    if (config.empty()) return true;
    for (std::string_view part : split(config, '&')) {
        std::string_view rest;
        bool ok = true;
        if (takePrefix(part, "to:", rest)) {
            ok = applyNumber(config, part, rest, giftTotalOfday);
        } else if (takePrefix(part, "del:", rest)) {
            ok = applySeconds(config, part, rest, giftDeltatime);
        } else if (takePrefix(part, "step:", rest)) {
            parSerStepGift(rest);
        }
        if (!ok) return false;
    }
    return true;
}

// "cir:3,0#re:0" gives circle {3, 0} and re {0}, while "re:0" alone leaves circle as it was. A
// segment that occurs with no readable key, such as "cir:", empties its list, and when a segment
// is repeated the last one wins.
void ObjectAdsCf::parseStep(std::string_view step, std::vector<int>& circle, std::vector<int>& re) {
    if (step.empty()) return;
    for (std::string_view segment : split(step, '#')) {
        std::string_view keys;
        if (takePrefix(segment, kCircle, keys)) {
            circle = parseKeyList(keys);
        } else if (takePrefix(segment, kRe, keys)) {
            re = parseKeyList(keys);
        } else if (!segment.empty()) {
            engine::Log::sdk("ads config: step segment \"{}\" of \"{}\" ignored", segment, step);
        }
    }
}

// An empty list gets no segment, so {3, 0} with an empty re gives "cir:3,0", and the '#' appears
// only when both lists have keys. Reading such a text back leaves the list it does not name
// unchanged.
std::string ObjectAdsCf::formatStep(const std::vector<int>& circle, const std::vector<int>& re) {
    std::string text;
    if (!circle.empty()) text = fmt::format("{}{}", kCircle, fmt::join(circle, ","));
    if (!re.empty()) text += fmt::format("{}{}{}", text.empty() ? "" : "#", kRe, fmt::join(re, ","));
    return text;
}

// Order and duplicates are kept, and a key is not checked against the adapters that exist.
std::vector<int> ObjectAdsCf::parseKeyList(std::string_view text) {
    std::vector<int> keys;
    for (std::string_view item : split(text, ',')) {
        if (item.empty()) continue;
        if (const std::optional<int> key = IntervalLevelShowfull::parseNumber(item)) {
            keys.push_back(*key);
        } else {
            engine::Log::sdk("ads config: adapter key \"{}\" of \"{}\" is not a number, skipped", item, text);
        }
    }
    return keys;
}

// "1,5,3;;9,4,2" gives one entry: the empty piece is dropped silently, and the last is logged and
// dropped because 9 is not below 4. Ranges that overlap are all kept.
std::vector<IntervalLevelShowfull> ObjectAdsCf::parseIntervals(std::string_view data) {
    std::vector<IntervalLevelShowfull> list;
    if (data.empty()) return list;
    for (std::string_view entryText : split(data, ';')) {
        IntervalLevelShowfull entry(entryText);
        if (entry.isValid()) {
            list.push_back(entry);
        } else if (!entryText.empty()) {
            engine::Log::sdk("ads config: interval entry \"{}\" of \"{}\" is invalid, skipped", entryText, data);
        }
    }
    return list;
}

std::string ObjectAdsCf::formatIntervals(const std::vector<IntervalLevelShowfull>& list) {
    std::string text;
    for (const IntervalLevelShowfull& entry : list) {
        // toString yields at least its two commas, so a text that is still empty means this is the
        // first entry.
        if (!text.empty()) text += ';';
        text += entry.toString();
    }
    return text;
}

}  // namespace zentro::sdk
