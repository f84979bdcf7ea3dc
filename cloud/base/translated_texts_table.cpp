// The library's translated texts and the list of them.
#include "cloud/base/translated_texts.h"

#include <array>

namespace Zyn {

namespace Texts {

constinit TranslatedString webApiAccount("WebAPI", "$APPCOMPANY Account");
constinit TranslatedString
    webApiConnectFailed("WebAPI",
                        "Failed to connect to the server.\nPlease check your Internet connection and try again.");
constinit TranslatedString webApiServerError("WebAPI", "An error occurred at the server (Status %(1)).");
constinit TranslatedString webApiRequestFailed("WebAPI", "The request failed (%(1)).");
constinit TranslatedString webApiRetrievingProducts("WebAPI", "Retrieving product list");
constinit TranslatedString webApiAccessingStorage("WebAPI", "Accessing remote storage");
constinit TranslatedString webApiAuthorizationExpired("WebAPI", "Your authorization has expired. Please log in again.");
constinit TranslatedString fileTypeDescriptions[13] = {
    {"FileType", "Text File"},        {"FileType", "XML File"},     {"FileType", "HTML File"},
    {"FileType", "Rich Text Format"}, {"FileType", "PDF File"},     {"FileType", "Java Properties File"},
    {"FileType", "Binary File"},      {"FileType", "Application"},  {"FileType", "Application Extension"},
    {"FileType", "Zip File"},         {"FileType", "Package File"}, {"FileType", "JSON File"},
    {"FileType", "UBJSON File"},
};
constinit TranslatedString fileTypeLanguagePack("FileType", "Language Pack");
constinit TranslatedString localesDays("Locales", "days");
constinit TranslatedString localesHours("Locales", "hours");
constinit TranslatedString localesMinutes("Locales", "min");
constinit TranslatedString localesSeconds("Locales", "sec");
constinit TranslatedString localesLastYear("Locales", "Last year");
constinit TranslatedString localesYearsAgo("Locales", "%(1) years ago");
constinit TranslatedString localesLastMonth("Locales", "Last month");
constinit TranslatedString localesMonthsAgo("Locales", "%(1) months ago");
constinit TranslatedString localesLastWeek("Locales", "Last week");
constinit TranslatedString localesWeeksAgo("Locales", "%(1) weeks ago");
constinit TranslatedString localesToday("Locales", "Today");
constinit TranslatedString localesYesterday("Locales", "Yesterday");
constinit TranslatedString localesDaysAgo("Locales", "%(1) days ago");
constinit TranslatedString localesInDays("Locales", "In %(1) days");
constinit TranslatedString localesInOneDay("Locales", "In one day");
constinit TranslatedString localesInHours("Locales", "In %(1) hours");
constinit TranslatedString localesInOneHour("Locales", "In one hour");
constinit TranslatedString localesInLessThanOneHour("Locales", "In less than one hour");
constinit TranslatedString localesBytes("Locales", "bytes");
constinit TranslatedString localesKilobytes("Locales", "KB");
constinit TranslatedString localesMegabytes("Locales", "MB");
constinit TranslatedString localesGigabytes("Locales", "GB");
constinit TranslatedString localesTerabytes("Locales", "TB");
constinit TranslatedString localesMegabytesPerSecond("Locales", "MB/sec");
constinit TranslatedString localesKilobytesPerSecond("Locales", "KB/sec");
constinit TranslatedString plugInsBlacklisted("PlugIns", "%(1) ignored because it is blacklisted.");
constinit TranslatedString packageFilePackaging("PackageFile", "Packaging: %(1)");
constinit TranslatedString fileErrorInUse("FileErrors", "The file is in use");
constinit TranslatedString fileErrorExists("FileErrors", "The file exists");
constinit TranslatedString fileErrorNotFound("FileErrors", "The system cannot find the file specified");
constinit TranslatedString fileErrorWriteProtected("FileErrors", "The file is write protected");
constinit TranslatedString fileErrorAccessDenied("FileErrors", "Access is denied");
constinit TranslatedString fileErrorInvalidArgument("FileErrors", "Invalid Argument");
constinit TranslatedString fileErrorTooManyOpenFiles("FileErrors", "Too many open files");
constinit TranslatedString fileErrorDiskFull("FileErrors", "There is not enough space on the disk");
constinit TranslatedString fileErrorUnknown("FileErrors", "Unknown Error");
constinit TranslatedString serviceManagerStarting("ServiceManager", "Starting %(1)...");
constinit TranslatedString serviceManagerFailed("ServiceManager", "%(1) failed!");

}  // namespace Texts

namespace {

using namespace Texts;

constinit const std::array kTexts = std::to_array<TranslatedString*>({
    &webApiAccount,
    &webApiConnectFailed,
    &webApiServerError,
    &webApiRequestFailed,
    &webApiRetrievingProducts,
    &webApiAccessingStorage,
    &webApiAuthorizationExpired,
    &fileTypeDescriptions[0],
    &fileTypeDescriptions[1],
    &fileTypeDescriptions[2],
    &fileTypeDescriptions[3],
    &fileTypeDescriptions[4],
    &fileTypeDescriptions[5],
    &fileTypeDescriptions[6],
    &fileTypeDescriptions[7],
    &fileTypeDescriptions[8],
    &fileTypeDescriptions[9],
    &fileTypeDescriptions[10],
    &fileTypeDescriptions[11],
    &fileTypeDescriptions[12],
    &fileTypeLanguagePack,
    &localesDays,
    &localesHours,
    &localesMinutes,
    &localesSeconds,
    &localesLastYear,
    &localesYearsAgo,
    &localesLastMonth,
    &localesMonthsAgo,
    &localesLastWeek,
    &localesWeeksAgo,
    &localesToday,
    &localesYesterday,
    &localesDaysAgo,
    &localesInDays,
    &localesInOneDay,
    &localesInHours,
    &localesInOneHour,
    &localesInLessThanOneHour,
    &localesBytes,
    &localesKilobytes,
    &localesMegabytes,
    &localesGigabytes,
    &localesTerabytes,
    &localesMegabytesPerSecond,
    &localesKilobytesPerSecond,
    &plugInsBlacklisted,
    &packageFilePackaging,
    &fileErrorInUse,
    &fileErrorExists,
    &fileErrorNotFound,
    &fileErrorWriteProtected,
    &fileErrorAccessDenied,
    &fileErrorInvalidArgument,
    &fileErrorTooManyOpenFiles,
    &fileErrorDiskFull,
    &fileErrorUnknown,
    &serviceManagerStarting,
    &serviceManagerFailed,
});

}  // namespace

std::span<TranslatedString* const> translatedTexts()
{
    return kTexts;
}

void resetTranslatedTexts()
{
    for (auto at = kTexts.rbegin(); at != kTexts.rend(); ++at)
        (*at)->reset();
}

}  // namespace Zyn
