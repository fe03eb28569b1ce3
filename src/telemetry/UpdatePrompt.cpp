/*
 * Decides when the update prompt appears and hands it to the caller's show function. afterFetch
 * handles a freshly fetched object and stores what later launches need, while atStart rebuilds a
 * prompt from the stored keys. Both apply the repeat rule of optionalDue to status 1 and record
 * such a showing through rememberOptionalShown.
 */
#include "telemetry/UpdatePrompt.h"

#include "save/PrefsUtil.h"
#include "telemetry/RemoteJson.h"
#include "telemetry/RemoteValue.h"

#include <limits>

namespace zentro::sdk {
namespace {

// Stored minutes are a 32-bit integer; minutes since 1970 fit it for thousands of years.
int storedMinutes(std::int64_t minutes) {
    return static_cast<int>(std::min<std::int64_t>(minutes, std::numeric_limits<int>::max()));
}

}  // namespace

bool UpdatePrompt::optionalDue(std::int64_t nowMinutes) {
    // The interval must be exceeded: shown at minute 1000, the prompt is not due at 1600 but is at
    // 1601. A build newer than the recorded one makes it due at once.
    return PrefsUtil::UpdateVerShow < kBuildVersion || nowMinutes - PrefsUtil::UpdateMemTimeShow.get() > kRepeatMinutes;
}

void UpdatePrompt::rememberOptionalShown(std::int64_t nowMinutes) {
    // Status 0 makes atStart return early, so it takes another fetch to bring the prompt back.
    PrefsUtil::UpdateStatus = 0;
    PrefsUtil::UpdateVerShow = kBuildVersion;
    PrefsUtil::UpdateMemTimeShow = storedMinutes(nowMinutes);
}

void UpdatePrompt::afterFetch(const std::string& text, std::int64_t nowMinutes, const Show& show) {
    if (text.empty()) return;
    const auto doc = RemoteJson::parse(text);
    const auto& obj = RemoteValue::object(doc, "the update object");
    Prompt p;
    p.status = RemoteValue::requiredInt(obj, "status");
    p.version = RemoteValue::requiredInt(obj, "version");
    p.gameid = RemoteValue::requiredText(obj, "gameid");
    p.title = RemoteValue::optionalText(obj, "title").value_or("");
    p.des = RemoteValue::optionalText(obj, "des").value_or("");
    p.link = RemoteValue::optionalText(obj, "link").value_or("");
    if (p.version < kBuildVersion) return;
    if (p.status == 2) {
        // The whole prompt is stored before it is shown, so atStart can repeat it without a fetch.
        PrefsUtil::UpdateVer = p.version;
        PrefsUtil::UpdateStatus = 2;
        PrefsUtil::UpdateGameId = p.gameid;
        PrefsUtil::UpdateLink = p.link;
        PrefsUtil::UpdateTitle = p.title;
        PrefsUtil::UpdateDes = p.des;
        show(p);
    } else if (p.status == 1) {
        if (optionalDue(nowMinutes)) {
            rememberOptionalShown(nowMinutes);
            show(p);
        } else {
            PrefsUtil::UpdateVer = p.version;
            PrefsUtil::UpdateStatus = 0;
        }
    } else {
        PrefsUtil::UpdateVer = p.version;
        PrefsUtil::UpdateStatus = p.status;
    }
}

void UpdatePrompt::atStart(std::int64_t nowMinutes, const Show& show) {
    Prompt p;
    p.version = PrefsUtil::UpdateVer;
    // Silences a stored prompt once the installed build is newer than the version it announced.
    if (p.version < kBuildVersion) return;
    p.status = PrefsUtil::UpdateStatus;
    if (p.status == 0) return;
    if (p.status == 1 && !optionalDue(nowMinutes)) return;
    p.gameid = PrefsUtil::UpdateGameId.get();
    p.link = PrefsUtil::UpdateLink.get();
    // There must be somewhere to send the player: a game id of at least 4 bytes or a link of at
    // least 11.
    if (p.gameid.size() <= 3 && p.link.size() < 11) return;
    p.title = PrefsUtil::UpdateTitle.get();
    p.des = PrefsUtil::UpdateDes.get();
    show(p);
    if (p.status == 1) rememberOptionalShown(nowMinutes);
}

}  // namespace zentro::sdk
