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
// The product table's web page of index 0 to 9 (SCRIVO_PRODUCT_LINKS);
// empty when the build names none or the index is out of range.
ustring productLinkAddress(std::int32_t index);
// The expansion sounds' store page (SCRIVO_EXPANSION_STORE); may be empty.
ustring expansionStoreAddress();
// 32 hexadecimal digits.
ustring sharingServiceClientId();
// True for every document in this product.
bool productAcceptsDocument(const Score_model& model, ustring& reason);
std::vector<LaunchTemplateScore> launchTemplateScores();
