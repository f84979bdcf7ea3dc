/*
 * Answers the product's addresses, client id and launch templates from build macros and a fixed
 * table, keeping no state between calls. The feed and account addresses append a path that starts
 * with a slash to productApiBase or productWebBase, so those settings should not end in one.
 */
#include "ui-products/ui_product_scrivo.h"

#include "util/util_localization.h"

#ifndef SCRIVO_WEB_API_BASE
#error "the build names the web-API host"
#endif

ustring productApiBase()
{
    return u"" SCRIVO_WEB_API_BASE;
}

ustring productWebBase()
{
    return u"" SCRIVO_WEB_SITE_BASE;
}

// The links are one string joined by bars, and the loop steps past one bar for each index. In
// "a|b|c", index 1 yields "b", and index 3 runs out of bars and yields an empty string.
ustring productLinkAddress(std::int32_t index)
{
    constexpr std::int32_t kLinkCount = 10;
    if (index < 0 || index >= kLinkCount)
        return {};
    const ustring links = u"" SCRIVO_PRODUCT_LINKS;
    std::size_t start = 0;
    for (std::int32_t i = 0; i < index; ++i) {
        start = links.find(u'|', start);
        if (start == ustring::npos)
            return {};
        ++start;
    }
    const std::size_t end = links.find(u'|', start);
    // The last entry has no bar after it and takes the rest of the string.
    return links.substr(start, end == ustring::npos ? ustring::npos : end - start);
}

ustring expansionStoreAddress()
{
    return u"" SCRIVO_EXPANSION_STORE;
}

ustring programUpdateFeedAddress()
{
    return productApiBase() + u"/scrivo6/scrivo6-win.xml";
}

ustring soundsUpdateFeedAddress()
{
    return productApiBase() + u"/scrivo6/scrivo6-sounds.xml";
}

ustring accountSiteAddress()
{
    return productWebBase() + u"/account";
}

ustring sharingServiceClientId()
{
    return u"" SCRIVO_SHARING_CLIENT_ID;
}

// Clears the reason so that text left from an earlier call does not accompany the acceptance.
bool productAcceptsDocument(const Score_model&, ustring& reason)
{
    reason.clear();
    return true;
}

std::vector<LaunchTemplateScore> launchTemplateScores()
{
    struct Row {
        std::int32_t action;
        const char16_t* title;
        const char16_t* key;
    };
    // The rows are returned in this order, which is not the order of the action numbers. Several
    // rows share the key launch_score_5, so only the action tells the templates apart.
    static constexpr Row kRows[] = {
        {885, u"Full Orchestra", u"launch_score_1"},
        {886, u"Chamber Orchestra", u"launch_score_2"},
        {887, u"String Orchestra", u"launch_score_3"},
        {888, u"Big Band", u"launch_score_4"},
        {892, u"Jazz Combo", u"launch_score_6"},
        {895, u"Lead Sheet", u"launch_score_5"},
        {896, u"SATB", u"launch_score_5"},
        {889, u"String Quartet", u"launch_score_5"},
        {890, u"Wind Quintet", u"launch_score_5"},
        {891, u"Brass Quintet", u"launch_score_5"},
    };
    std::vector<LaunchTemplateScore> scores;
    scores.reserve(std::size(kRows));
    for (const Row& row : kRows)
        scores.push_back({row.action, translate(row.title, __FILE__), ustring(), row.key});
    return scores;
}
