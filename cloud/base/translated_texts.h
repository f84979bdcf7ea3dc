#pragma once
// The user texts of the library, by translation context, in declaration
// order; each is translated once, on first use (cloud/base/translated_string.h).

#include "cloud/base/translated_string.h"

#include <span>

namespace Zyn {

// Every record in declaration order.
std::span<TranslatedString* const> translatedTexts();
// The unload: every translation forgotten, in reverse order; loading thread only.
void resetTranslatedTexts();

namespace Texts {

// Context "WebAPI".
extern TranslatedString webApiAccount;
extern TranslatedString webApiConnectFailed;
extern TranslatedString webApiServerError;
extern TranslatedString webApiRequestFailed;
extern TranslatedString webApiRetrievingProducts;
extern TranslatedString webApiAccessingStorage;
extern TranslatedString webApiAuthorizationExpired;

// Context "FileType": the descriptions of the built-in file types 1 to 13, in number
// order, and of the language pack type.
extern TranslatedString fileTypeDescriptions[13];
extern TranslatedString fileTypeLanguagePack;

// Context "Locales".
extern TranslatedString localesDays;
extern TranslatedString localesHours;
extern TranslatedString localesMinutes;
extern TranslatedString localesSeconds;
extern TranslatedString localesLastYear;
extern TranslatedString localesYearsAgo;
extern TranslatedString localesLastMonth;
extern TranslatedString localesMonthsAgo;
extern TranslatedString localesLastWeek;
extern TranslatedString localesWeeksAgo;
extern TranslatedString localesToday;
extern TranslatedString localesYesterday;
extern TranslatedString localesDaysAgo;
extern TranslatedString localesInDays;
extern TranslatedString localesInOneDay;
extern TranslatedString localesInHours;
extern TranslatedString localesInOneHour;
extern TranslatedString localesInLessThanOneHour;
extern TranslatedString localesBytes;
extern TranslatedString localesKilobytes;
extern TranslatedString localesMegabytes;
extern TranslatedString localesGigabytes;
extern TranslatedString localesTerabytes;
extern TranslatedString localesMegabytesPerSecond;
extern TranslatedString localesKilobytesPerSecond;

// Context "PlugIns".
extern TranslatedString plugInsBlacklisted;

// Context "PackageFile".
extern TranslatedString packageFilePackaging;

// Context "FileErrors".
extern TranslatedString fileErrorInUse;
extern TranslatedString fileErrorExists;
extern TranslatedString fileErrorNotFound;
extern TranslatedString fileErrorWriteProtected;
extern TranslatedString fileErrorAccessDenied;
extern TranslatedString fileErrorInvalidArgument;
extern TranslatedString fileErrorTooManyOpenFiles;
extern TranslatedString fileErrorDiskFull;
extern TranslatedString fileErrorUnknown;

// Context "ServiceManager".
extern TranslatedString serviceManagerStarting;
extern TranslatedString serviceManagerFailed;

}  // namespace Texts

}  // namespace Zyn
