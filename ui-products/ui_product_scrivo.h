#pragma once
// The product definition: the update feeds, the account site, the sharing
// service's client id, the launch screen's template scores and whether a
// document may be opened. The host addresses are settings of the build
// (SCRIVO_WEB_API_BASE, SCRIVO_WEB_SITE_BASE). Any thread.

#include "text/ustring.h"

#include <cstdint>
#include <vector>

class Score_model;

struct LaunchTemplateScore {
    // The score-window action the button sends (885 + template number).
    std::int32_t action = 0;
    ustring title;  // translated
    ustring subtitle;
    ustring key;
};

// The web-API host ("https://host[:port]"), and the maker's site.
ustring productApiBase();
ustring productWebBase();

ustring programUpdateFeedAddress();
ustring soundsUpdateFeedAddress();
ustring accountSiteAddress();
// 32 hexadecimal digits.
ustring sharingServiceClientId();
// True for every document in this product.
bool productAcceptsDocument(const Score_model& model, ustring& reason);
std::vector<LaunchTemplateScore> launchTemplateScores();
