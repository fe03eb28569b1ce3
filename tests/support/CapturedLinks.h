#pragma once

#include "services/GameHelper.h"

#include <string>
#include <vector>

// While it lives, links the game would hand to the desktop are kept in `opened` instead.
struct CapturedLinks {
    CapturedLinks() {
        zentro::sdk::GameHelper::setLinkOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    ~CapturedLinks() { zentro::sdk::GameHelper::setLinkOpener(nullptr); }
    CapturedLinks(const CapturedLinks&) = delete;
    CapturedLinks& operator=(const CapturedLinks&) = delete;

    std::vector<std::string> opened;
};
