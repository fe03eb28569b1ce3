/*
 * Turns an AdInspector snapshot into lines of coloured cells and paints them as a panel. lines()
 * does the wording: it calls one function per section, each appending to the same vector, with an
 * empty Line between sections as a gap. draw() then measures those lines, sizes the panel to them
 * and places each cell by its column, a fraction of the inner width. The sections read the
 * snapshot through at(), text(), number() and flag(), which answer a missing member with an empty
 * value, so a new section should go through them too.
 */
#include "app/AdInspectorOverlay.h"

#include "app/AdInspector.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>
#include <utility>

namespace {

using Json = nlohmann::ordered_json;
using Cell = AdInspectorOverlay::Cell;
using Line = AdInspectorOverlay::Line;

// The colours carry meaning across sections: kDim is for labels and for nothing to report, kGood
// and kBad for outcomes, and kHeading also marks a value that deserves notice, such as an open
// no-ads window.
constexpr glm::vec4 kText{0.93F, 0.95F, 0.98F, 1.0F};
constexpr glm::vec4 kDim{0.62F, 0.66F, 0.74F, 1.0F};
constexpr glm::vec4 kHeading{1.0F, 0.78F, 0.36F, 1.0F};
constexpr glm::vec4 kBad{1.0F, 0.42F, 0.40F, 1.0F};
constexpr glm::vec4 kGood{0.36F, 0.86F, 0.50F, 1.0F};

// The table's columns: adapter, then the three formats.
constexpr float kColumns[] = {0.0F, 0.30F, 0.53F, 0.76F};
// Each name is both the member looked up in the snapshot and the word shown. Entry i is drawn at
// kColumns[i + 1], so a further format needs a further column, or the table reads past the end of
// that array.
constexpr const char* kFormats[] = {"interstitial", "rewarded", "banner"};

// The snapshot is ours, but the panel is drawn every frame and must never throw on a member a
// later change left out.
const Json& at(const Json& j, std::string_view key) {
    // One shared null stands in for whatever is missing. Since null is not an object, lookups can
    // be nested without checks between them. The result refers into j, so j must outlive it.
    static const Json none;
    if (!j.is_object()) return none;
    const auto it = j.find(key);
    return it != j.end() ? *it : none;
}

std::string text(const Json& j, std::string_view key) {
    const Json& v = at(j, key);
    // Strings are returned without quotes; other values are dumped as JSON, so a number 3 reads
    // "3". Missing and null both give an empty string, which callers take as "nothing here".
    if (v.is_string()) return v.get<std::string>();
    return v.is_null() ? std::string() : v.dump();
}

std::int64_t number(const Json& j, std::string_view key) {
    const Json& v = at(j, key);
    // A missing or non-numeric member counts as 0.
    return v.is_number() ? v.get<std::int64_t>() : 0;
}

bool flag(const Json& j, std::string_view key) {
    const Json& v = at(j, key);
    // Only a JSON true counts; a number such as 1 does not.
    return v.is_boolean() && v.get<bool>();
}

std::string ago(std::int64_t nowMs, std::int64_t atMs) {
    // A time ahead of nowMs, as after the clock was set back, reads as 0 s and not as a negative
    // age. Ages round down: 119 s stays "119 s ago", 120 s becomes "2 min ago", and 7200 s becomes
    // "2 h ago".
    const std::int64_t s = std::max<std::int64_t>(0, (nowMs - atMs) / 1000);
    if (s < 120) return fmt::format("{} s ago", s);
    if (s < 2 * 3600) return fmt::format("{} min ago", s / 60);
    return fmt::format("{} h ago", s / 3600);
}

std::string duration(std::int64_t seconds) {
    if (seconds < 120) return fmt::format("{} s", seconds);
    // Waits round up here, where ago() rounds down, so that the wait is not understated: 121 s
    // gives (121 + 59) / 60 = 3 min.
    if (seconds < 2 * 3600) return fmt::format("{} min", (seconds + 59) / 60);
    return fmt::format("{} h {} min", seconds / 3600, (seconds % 3600 + 59) / 60);
}

Line heading(std::string words) { return {Cell{std::move(words), kHeading, 0.0F}}; }

// The value starts at 0.30, the same place as the table's first format column, so the sections
// line up with the table; change the two together.
Line labelled(std::string label, std::string value, glm::vec4 colour = kText) {
    return {Cell{std::move(label), kDim, 0.0F}, Cell{std::move(value), colour, 0.30F}};
}

void adapterTable(const Json& adapters, std::vector<Line>& out) {
    Line header{Cell{"adapter", kDim, kColumns[0]}};
    for (std::size_t i = 0; i < std::size(kFormats); ++i) header.push_back({kFormats[i], kDim, kColumns[i + 1]});
    out.push_back(std::move(header));
    // The header row is already out by now, so the table keeps its headings even without adapters.
    if (!adapters.is_array()) return;
    for (const Json& adapter : adapters) {
        Line row{Cell{fmt::format("{} {}", number(adapter, "key"), text(adapter, "name")), kText, kColumns[0]}};
        for (std::size_t i = 0; i < std::size(kFormats); ++i) {
            // A format missing from the snapshot gives an empty state, which draw() skips, leaving
            // a blank cell while the other columns stay in place.
            const std::string state = text(at(adapter, kFormats[i]), "state");
            row.push_back({state, AdInspectorOverlay::stateColour(state), kColumns[i + 1]});
        }
        out.push_back(std::move(row));
    }
}

// Lists errors by their text and not by the state, so a format that has since loaded still appears
// here for as long as its slot keeps the error.
void failures(const Json& adapters, std::vector<Line>& out) {
    out.push_back(heading("Last errors"));
    bool any = false;
    if (adapters.is_array()) {
        for (const Json& adapter : adapters) {
            for (const char* format : kFormats) {
                const Json& f = at(adapter, format);
                const std::string error = text(f, "error");
                if (error.empty()) continue;
                any = true;
                out.push_back(labelled(fmt::format("{} {}", number(adapter, "key"), text(adapter, "name")),
                                       fmt::format("{}: {} (try {})", format, error, number(f, "tries")), kBad));
            }
        }
    }
    // The section keeps its place with a single "none" when no format of any adapter has an error.
    if (!any) out.push_back({Cell{"none", kDim, 0.0F}});
}

void waterfalls(const Json& snapshot, std::vector<Line>& out) {
    // The waterfalls carry bare keys, so the names are collected from the adapters section first.
    std::map<std::int64_t, std::string> names;
    const Json& adapters = at(snapshot, "adapters");
    if (adapters.is_array()) {
        for (const Json& a : adapters) names[number(a, "key")] = text(a, "name");
    }
    const auto list = [&names](const Json& keys) {
        std::string s;
        if (keys.is_array()) {
            for (const Json& k : keys) {
                const std::int64_t key = k.is_number() ? k.get<std::int64_t>() : -1;
                const auto it = names.find(key);
                // The separator depends on s still being empty, so it goes between entries and not
                // before the first: keys 0 and 3 named A and B give "0 A > 3 B". A key without an
                // entry in adapters shows "?" for its name.
                s += fmt::format("{}{} {}", s.empty() ? "" : " > ", key, it != names.end() ? it->second : "?");
            }
        }
        // An empty or missing list shows as "-", so both sides of the "|" stay visible.
        return s.empty() ? std::string("-") : s;
    };
    out.push_back(heading("Waterfalls (rotation | fallback)"));
    const Json& w = at(snapshot, "waterfall");
    for (const char* format : kFormats) {
        const Json& f = at(w, format);
        out.push_back(labelled(
            format, fmt::format("{} | {}  (next {})", list(at(f, "rotation")), list(at(f, "fallback")), number(f, "next"))));
    }
    // The native has a plain list of keys, with no fallback and no next index.
    out.push_back(labelled("native", list(at(w, "native"))));
}

void pacing(const Json& p, std::vector<Line>& out) {
    out.push_back(heading("Pacing"));
    // With 4 left and a wait of 150 s this reads "4 left today, next in 3 min".
    const auto quota = [](std::int64_t left, std::int64_t wait) {
        return fmt::format("{} left today, {}", left, wait > 0 ? fmt::format("next in {}", duration(wait)) : "allowed now");
    };
    const std::int64_t fullLeft = number(p, "interstitials_left");
    const std::int64_t giftLeft = number(p, "rewarded_left");
    // The colour follows the day's count alone: a running wait is normal and stays in the plain
    // colour, a used-up count turns red.
    out.push_back(labelled("interstitial", quota(fullLeft, number(p, "interstitial_wait_s")), fullLeft > 0 ? kText : kBad));
    out.push_back(labelled("rewarded", quota(giftLeft, number(p, "rewarded_wait_s")), giftLeft > 0 ? kText : kBad));
    out.push_back(labelled("requests", fmt::format("{} since the last interstitial", number(p, "interstitial_requests"))));
    const Json& noAds = at(p, "no_ads");
    out.push_back(flag(noAds, "open")
                      ? labelled("no-ads window", fmt::format("open, {} left", duration(number(noAds, "left_s"))), kHeading)
                      : labelled("no-ads window", "closed"));
}

void banner(const Json& b, std::vector<Line>& out) {
    out.push_back(heading("Banner"));
    // With no banner wanted, the slot and position are not shown.
    if (!flag(b, "wanted")) {
        out.push_back(labelled("in place", "none wanted", kDim));
        return;
    }
    const std::string by = text(b, "shown_by");
    const std::string where = fmt::format("slot {} at the {}", number(b, "slot"), text(b, "at"));
    // A network's banner takes precedence over the house one. The snapshot's shown_by is null when
    // no adapter has a banner up, which text() turns into an empty string.
    if (!by.empty()) {
        out.push_back(labelled("in place", fmt::format("{}, {}", by, where), kGood));
    } else if (flag(b, "house")) {
        out.push_back(labelled("in place", fmt::format("house banner, {}", where), kGood));
    } else {
        out.push_back(labelled("in place", fmt::format("none yet, {}", where), kHeading));
    }
}

void configuration(const Json& c, std::int64_t now, std::vector<Line>& out) {
    out.push_back(heading("Configuration in force"));
    out.push_back(labelled("region", fmt::format("{}, {}", text(c, "region"), text(c, "source"))));
    const Json& remote = at(c, "remote");
    // The remote member is null when there is no remote configuration service, and the row is then
    // left out.
    if (remote.is_object()) {
        const std::string status = text(remote, "status");
        const std::int64_t fetched = number(remote, "fetched_ms");
        std::string words = status;
        // A fetch time of 0 is not given an age, as it would read as a fetch decades ago.
        if (fetched > 0) words += fmt::format(", fetched {}", ago(now, fetched));
        if (flag(remote, "from_cache")) words += " (kept copy)";
        if (status == "failure") words += fmt::format(": {}", text(remote, "failure"));
        // Pending, or any status other than success and failure, keeps the plain colour.
        out.push_back(labelled("remote", words, status == "success" ? kGood : status == "failure" ? kBad : kText));
    }
    out.push_back(labelled("interstitial", fmt::format("{}/day from level {}, {} s apart, every {}",
                                                       number(c, "interstitials_per_day"), number(c, "interstitial_from_level"),
                                                       number(c, "interstitial_spacing_s"), number(c, "interstitial_every"))));
    const std::string intervals = text(c, "interstitial_intervals");
    if (!intervals.empty()) out.push_back(labelled("spacing by level", intervals));
    out.push_back(
        labelled("rewarded", fmt::format("{}/day, {} s apart", number(c, "rewarded_per_day"), number(c, "rewarded_spacing_s"))));
}

void eventLog(const Json& e, std::int64_t now, std::vector<Line>& out) {
    out.push_back(heading("Event-log queue"));
    const std::int64_t lost = number(e, "lost");
    // A single lost record is enough to turn the row red.
    out.push_back(labelled("records",
                           fmt::format("{} waiting, {} in flight, {} lost", number(e, "waiting"), number(e, "in_flight"), lost),
                           lost > 0 ? kBad : kText));
    const Json& answer = at(e, "last_answer");
    if (!answer.is_object()) {
        out.push_back(labelled("last answer", "none yet", kDim));
        return;
    }
    const bool accepted = flag(answer, "accepted");
    out.push_back(labelled("last answer",
                           fmt::format("{} {}", accepted ? "accepted" : "refused", ago(now, number(answer, "at_ms"))),
                           accepted ? kGood : kBad));
    // The empty label puts the answer's text under the value column of the row above. Without text
    // the row still takes its full height, since a Line with cells is not a gap.
    out.push_back(labelled("", text(answer, "text"), kDim));
}

// Cut to what fits `width` pixels at `pixelSize`, by the font's widest usual advance.
std::string fitted(const std::string& s, float width, int pixelSize) {
    // The clamp to 0 comes before the cast because converting a negative float to an unsigned type
    // is undefined, and a narrow column can make the width negative. For 200 px at size 20, 200 /
    // 12.4 gives room for 16 characters.
    const auto room = static_cast<std::size_t>(std::max(0.0F, width / (0.62F * static_cast<float>(pixelSize))));
    if (s.size() <= room) return s;
    // The dots count towards the room: with room for 16, a 20-character text keeps 13 characters
    // and "...". With room for 3 or fewer, a text that does not fit is dropped whole.
    return room > 3 ? s.substr(0, room - 3) + "..." : std::string();
}

}  // namespace

// Matches the names AdInspector defines, so the colours follow if a constant's text changes. Idle,
// an empty state and any unknown one fall through to the dim colour.
glm::vec4 AdInspectorOverlay::stateColour(const std::string& state) {
    if (state == AdInspector::kLoaded) return kGood;
    if (state == AdInspector::kLoading) return {1.0F, 0.82F, 0.28F, 1.0F};
    if (state == AdInspector::kFailed) return kBad;
    if (state == AdInspector::kShowing) return {0.40F, 0.78F, 1.0F, 1.0F};
    return kDim;
}

std::vector<AdInspectorOverlay::Line> AdInspectorOverlay::lines(const nlohmann::ordered_json& snapshot) {
    std::vector<Line> out;
    if (!snapshot.is_object()) {
        out.push_back({Cell{"This scene has no ad layer.", kDim, 0.0F}});
        return out;
    }
    // Ages are measured from the snapshot's own time and not from the clock, so they stay true to
    // the moment it was taken even if it is drawn later.
    const std::int64_t now = number(snapshot, "now_ms");
    adapterTable(at(snapshot, "adapters"), out);
    out.emplace_back();
    failures(at(snapshot, "adapters"), out);
    out.emplace_back();
    waterfalls(snapshot, out);
    out.emplace_back();
    pacing(at(snapshot, "pacing"), out);
    out.emplace_back();
    banner(at(snapshot, "banner"), out);
    out.emplace_back();
    configuration(at(snapshot, "config"), now, out);
    out.emplace_back();
    eventLog(at(snapshot, "event_log"), now, out);
    return out;
}

void AdInspectorOverlay::draw(engine::UiRenderer& ui, const nlohmann::ordered_json& snapshot, glm::ivec2 pixels, float scale) {
    const std::vector<Line> content = lines(snapshot);
    // The lower bounds keep the panel readable in a small window: at a scale of 0.25 the text
    // would be 6 px and the padding 6, and they become 11 and 8. At a scale of 1 they are 27 and
    // 24.
    const float pad = std::max(8.0F, 24.0F * scale);
    const int px = std::max(11, static_cast<int>(27.0F * scale));
    const float lineHeight = 1.32F * static_cast<float>(px);
    const float gapHeight = 0.45F * lineHeight;
    float height = 0.0F;
    // The height is summed before anything is painted, because the panel's background has to go
    // down before the text on it. This must use the same heights as the drawing loop below.
    for (const Line& line : content) height += line.empty() ? gapHeight : lineHeight;
    const float titleHeight = 1.7F * static_cast<float>(px);
    const float width = static_cast<float>(pixels.x);
    // The first pad is the margin above the panel. The last is split inside it, half above the
    // first line and half left below the last one. In a short window the bottom stops one pad
    // above the edge, and the drawing loop drops the lines that do not fit.
    const float bottom = std::min(static_cast<float>(pixels.y) - pad, pad + titleHeight + height + pad);
    const engine::ScreenRect panel{{pad, pad}, {width - pad, bottom}};
    const float radius = engine::UiRenderer::cornerRadius(panel.size(), scale);
    ui.begin(pixels);
    ui.fillRect(panel, {0.04F, 0.05F, 0.09F, 0.92F}, engine::UiRenderer::Shape::Rounded, engine::Image::FillMethod::None, 1.0F,
                radius);
    const engine::ScreenRect title{panel.min, {panel.max.x, panel.min.y + titleHeight}};
    // The radius was worked out for the whole panel, so it is limited to half the height of this
    // much lower strip.
    ui.fillRect(title, kTitleColour, engine::UiRenderer::Shape::Rounded, engine::Image::FillMethod::None, 1.0F,
                std::min(radius, titleHeight * 0.5F));
    const float inset = 0.6F * pad;
    const engine::ScreenRect titleText{{title.min.x + inset, title.min.y}, {title.max.x - inset, title.max.y}};
    ui.drawText("AD INSPECTOR", px, kText, titleText, engine::Text::Horizontal::Left, engine::Text::Vertical::Middle);
    ui.drawText("F4 hides", px, kText, titleText, engine::Text::Horizontal::Right, engine::Text::Vertical::Middle);

    const float left = panel.min.x + inset;
    // The width that column fractions refer to. For a 1280 px window at scale 1, left is 38.4 and
    // inner 1203.2, so column 0.30 starts at 38.4 + 360.96 = 399.36.
    const float inner = panel.max.x - inset - left;
    float y = title.max.y + 0.5F * pad;
    for (const Line& line : content) {
        if (line.empty()) {
            y += gapHeight;
            continue;
        }
        // A panel taller than the window keeps what fits whole.
        if (y + lineHeight > panel.max.y) break;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const Cell& cell = line[i];
            const float x0 = left + cell.column * inner;
            // A cell runs up to the start of the next one and the last to the right edge, so a
            // line's cells must be in ascending column order.
            const float x1 = i + 1 < line.size() ? left + line[i + 1].column * inner : left + inner;
            // A fifth of the text size is held back, so that a cut text does not touch the next
            // column.
            const std::string shown = fitted(cell.text, x1 - x0 - 0.2F * static_cast<float>(px), px);
            if (shown.empty()) continue;
            ui.drawText(shown, px, cell.colour, {{x0, y}, {x1, y + lineHeight}}, engine::Text::Horizontal::Left,
                        engine::Text::Vertical::Middle);
        }
        y += lineHeight;
    }
    ui.end();
}
