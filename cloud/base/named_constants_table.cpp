// The definitions of the named constants, and the one list that builds them
// in order at load and releases them in reverse at unload.
#include "cloud/base/named_constants.h"

#include <array>
#include <variant>

namespace Zyn {

void NamedCString::build()
{
    reset();
    m_entry = &CString::getConstant(m_literal);
    if (ICStringBuffer* buffer = m_entry->buffer())
        buffer->retain();
}

void NamedCString::reset()
{
    if (m_entry != nullptr && m_entry->buffer() != nullptr)
        m_entry->buffer()->release();
    m_entry = nullptr;
}

void NamedString::build()
{
    reset();
    m_entry = &String::getConstant(m_literal);
    m_entry->text()->retain();
}

void NamedString::reset()
{
    if (m_entry != nullptr)
        m_entry->text()->release();
    m_entry = nullptr;
}

String TextConstant::get() const
{
    if (m_text == nullptr)
        return String();
    m_text->retain();
    return String::adopt(m_text);
}

void TextConstant::build()
{
    reset();
    String value;
    value.detach();
    if (m_literal != nullptr)
        value.appendCString(kEncodingAscii, m_literal, -1);
    else
        value.append(m_units);
    m_text = value.text();
    m_text->retain();
}

void TextConstant::reset()
{
    if (m_text != nullptr)
        m_text->release();
    m_text = nullptr;
}

namespace Names {

namespace {

// The two namespace texts left to this framework: fixed, identical wherever
// the archive or the WebDAV properties are written and read, never fetched.
constexpr const char* kArchiveNamespace = "http://www.korvanta.example/xmlns/zyn/archive";
constexpr const char* kDavPropertyPrefix = "http://www.korvanta.example/xmlns/zyn/dav:";

}  // namespace

constinit NamedCString messageChanged("changed");
constinit NamedCString messageDestroyed("destroyed");
constinit NamedCString messageDeferDestruction("deferDestruction");
constinit NamedCString messageDownloadComplete("downloadComplete");
constinit NamedCString messageUploadComplete("uploadComplete");
constinit NamedCString messageContentLengthNotify("contentLengthNotify");
constinit NamedCString messageProgressNotify("progressNotify");
constinit NamedCString messageTransferAdded("transferAdded");
constinit NamedCString messageTransferRemoved("transferRemoved");
constinit NamedCString messageRevealTransfer("RevealTransfer");
constinit NamedCString messageApplicationLanguageChanged("ApplicationLanguageChanged");
constinit NamedCString messageFileCreated("FileCreated");
constinit NamedCString messagePackageMounted("PackageMounted");
constinit NamedCString messagePackageUnmounted("PackageUnmounted");
constinit NamedCString messageContentLocationChanged("ContentLocationChanged");
constinit NamedCString messageDeploymentLocationChanged("DeploymentLocationChanged");
constinit NamedCString messageClassCategoryChanged("ClassCategoryChanged");
constinit NamedCString messageResetBlacklistDone("ResetBlacklistDone");
constinit NamedCString messageAutoSaveSettings("AutoSaveSettings");
constinit NamedCString messageBackupSettings("BackupSettings");
constinit NamedCString messageOpenFile("openFile");
constinit NamedCString messageAccessTokenExpired("accessTokenExpired");
constinit NamedCString messageOperationState("operationState");
constinit NamedCString messageOnloadstart("onloadstart");
constinit NamedCString messageOnprogress("onprogress");
constinit NamedCString messageOnabort("onabort");
constinit NamedCString messageOnerror("onerror");
constinit NamedCString messageOnload("onload");
constinit NamedCString messageOnloadend("onloadend");
constinit NamedCString messageOnreadystatechange("onreadystatechange");
constinit NamedCString signalZynTransfers("Zyn.Transfers");
constinit NamedCString signalZynLocales("Zyn.Locales");
constinit NamedCString signalZynFileSystem("Zyn.FileSystem");
constinit NamedCString signalZynPackageHandler("Zyn.PackageHandler");
constinit NamedCString signalZynSystemInformation("Zyn.SystemInformation");
constinit NamedCString signalZynPlugIns("Zyn.PlugIns");
constinit NamedCString signalZynSettings("Zyn.Settings");
constinit NamedCString newsId("id");
constinit NamedCString newsTitle("title");
constinit NamedCString newsAuthorName("authorName");
constinit NamedCString newsAuthorEmail("authorEmail");
constinit NamedCString newsCategoryTerm("categoryTerm");
constinit NamedCString newsCategoryLabel("categoryLabel");
constinit NamedCString newsLanguage("language");
constinit NamedCString newsSummary("summary");
constinit NamedCString newsContent("content");
constinit NamedCString newsRelation("relation");
constinit NamedCString newsType("type");
constinit NamedCString newsHref("href");
constinit NamedCString newsDevicePixelRatio("devicePixelRatio");
constinit NamedCString headerHost("Host");
constinit NamedCString headerUserAgent("User-Agent");
constinit NamedCString headerContentType("Content-Type");
constinit NamedCString headerContentLength("Content-Length");
constinit NamedCString headerContentDisposition("Content-Disposition");
constinit NamedCString headerServer("Server");
constinit NamedCString headerLocation("Location");
constinit NamedCString headerConnection("Connection");
constinit NamedCString headerTransferEncoding("Transfer-Encoding");
constinit NamedCString schemeHttp("http");
constinit NamedCString schemeHttps("https");
constinit NamedCString schemeDav("dav");
constinit NamedCString mimeOctetStream("application/octet-stream");
constinit NamedCString languageEn("en");
constinit NamedCString languageDe("de");
constinit NamedCString languageFr("fr");
constinit NamedCString languageEs("es");
constinit NamedCString languageIt("it");
constinit NamedCString languagePt("pt");
constinit NamedCString languageJa("ja");
constinit NamedCString languageZh("zh");
constinit NamedCString languageEnUS("en-US");
constinit NamedCString languageDeDE("de-DE");
constinit NamedCString languageNeutral("neutral");
constinit NamedCString packageOptionFormatVersion("formatVersion");
constinit NamedCString packageOptionCompressed("compressed");
constinit NamedCString packageOptionCompressionLevel("compressionLevel");
constinit NamedCString packageOptionReservedblocksize("reservedblocksize");
constinit NamedCString packageOptionThreadsafe("threadsafe");
constinit NamedCString packageOptionFailOnInvalid("failOnInvalid");
constinit NamedCString packageOptionDetailedProgressEnabled("detailedProgressEnabled");
constinit NamedCString packageId("Package:ID");
constinit NamedCString packageName("Package:Name");
constinit NamedCString packageCopyright("Package:Copyright");
constinit NamedCString packageVendor("Package:Vendor");
constinit NamedCString packageDescription("Package:Description");
constinit NamedCString packageVersion("Package:Version");
constinit NamedCString packageExecutable("Package:Executable");
constinit NamedCString packageIcon("Package:Icon");
constinit NamedCString classAttributeVendor("Class:Vendor");
constinit NamedCString classAttributeFolder("Class:Folder");
constinit NamedCString classAttributeLocalizedName("Class:LocalizedName");
constinit NamedCString classAttributeLocalizedSubCategory("Class:LocalizedSubCategory");
constinit NamedCString classAttributeLocalizedDescription("Class:LocalizedDescription");
constinit NamedCString classAttributeMetaClassID("Class:MetaClassID");
constinit NamedCString classAttributeAltClassID("Class:AltClassID");
constinit NamedCString classAttributeComponentClassID("Class:ComponentClassID");
constinit NamedCString moduleNative("Native");
constinit NamedCString moduleScript("Script");
constinit NamedCString moduleCore("Core");
constinit NamedCString moduleCoreCodeLoader("CoreCodeLoader");
constinit NamedCString moduleServicePriority("servicePriority");
constinit NamedCString moduleVersion("version");
constinit NamedCString moduleClasses("Classes");
constinit NamedCString moduleNumClasses("numClasses");
constinit NamedCString moduleDiscardable("discardable");
constinit NamedCString moduleDeferUnload("deferUnload");
constinit NamedCString moduleTypeid("__typeid");
constinit NamedCString moduleStubsEnabled("stubsEnabled");
constinit NamedCString moduleStringsEnabled("stringsEnabled");
constinit NamedCString systemInfoOSName("OSName");
constinit NamedCString systemInfoOSVersion("OSVersion");
constinit NamedCString systemInfoDeviceModel("DeviceModel");
constinit NamedCString systemInfoDeviceIdentifier("DeviceIdentifier");
constinit NamedCString systemInfoCPUSpeed("CPUSpeed");
constinit NamedCString systemInfoCPUSpeedMHz("CPUSpeedMHz");
constinit NamedCString systemInfoCPUIdentifier("CPUIdentifier");
constinit NamedCString systemInfoCPUModel("CPUModel");
constinit NamedCString systemInfoPhysicalRAMSize("PhysicalRAMSize");
constinit NamedCString systemInfoDiskModel("DiskModel");
constinit NamedCString systemInfoDiskSerialNumber("DiskSerialNumber");
constinit NamedCString systemInfoVolumeSerialNumber("VolumeSerialNumber");
constinit NamedCString systemInfoSystemFolderFSID("SystemFolderFSID");
constinit NamedCString systemInfoMACAddress("MACAddress");
constinit NamedCString systemInfoEthernetAdapter("EthernetAdapter");
constinit NamedCString systemInfoEthernetAdapterList("EthernetAdapterList");
constinit NamedCString metaInformation("MetaInformation");

constinit NamedString slash("/");
constinit NamedString dot(".");
constinit NamedString dotDot("..");
constinit NamedString dotSlash("./");
constinit NamedString dotDotSlash("../");
constinit NamedString schemeSeparator("://");
constinit NamedString fileScheme("file");
constinit NamedString localhost("localhost");
constinit NamedString questionMark("?");
constinit NamedString backslash("\\");
constinit NamedString doubleBackslash("\\\\");
constinit NamedString longPathPrefix("\\\\?\\");
constinit NamedString devicePathPrefix("\\\\.\\");
constinit NamedString systemBackslash("\\");
constinit NamedString archiveNamespaceAttribute("xmlns:x");
constinit NamedString archiveIdAttribute("x:id");
constinit NamedString archiveList("List");
constinit NamedString archiveCData("CDATA");
constinit NamedString archiveNamespaceUri(kArchiveNamespace);
constinit NamedString metaInfoFile("metainfo.xml");
constinit NamedString xmlIndent("	");
constinit NamedString xmlSpace(" ");
constinit NamedString xmlReadError("An XML reading error occurred in line %(1), column %(2): %(3)");

constinit TextConstant networkFailed("NetworkFailed");
constinit TextConstant protocolFailed("ProtocolFailed");
constinit TextConstant serviceOk("OK");
constinit TextConstant resultOk("OK");
constinit TextConstant extensions("extensions");
constinit TextConstant packageProtocol("package");
constinit TextConstant resourceProtocol("resource");
constinit TextConstant wmiNamespace("ROOT\\CIMV2");
constinit TextConstant davCreationDate("creationdate");
constinit TextConstant davLastModified("getlastmodified");
constinit TextConstant davContentLength("getcontentlength");
constinit TextConstant davContentType("getcontenttype");
constinit TextConstant davResourceType("resourcetype");
constinit TextConstant davCollection("collection");
constinit TextConstant davLockToken("locktoken");
constinit TextConstant davOwner("owner");
constinit TextConstant davQuotaUsedBytes("DAV::quota-used-bytes");
constinit TextConstant davQuotaAvailableBytes("DAV::quota-available-bytes");
constinit TextConstant davFlags("flags");
constinit TextConstant davSharesAdd("sharesadd");
constinit TextConstant davSharesRemove("sharesremove");
constinit TextConstant davSharesList("shareslist");
constinit TextConstant davHref("href");
constinit TextConstant davRoot("/");
constinit TextConstant davResponse("response");
constinit TextConstant davProp("DAV::prop");
constinit TextConstant davPropertyPrefix(kDavPropertyPrefix);

constinit InternedCStringReference value("value");
constinit TextConstant valueText("value");
constinit InternedStringReference archiveData("Data");
constinit TextConstant archiveObjectMarker(u"\uFFF9");

constinit TextConstant dayAbbreviations[7] = {TextConstant("Sun"), TextConstant("Mon"), TextConstant("Tue"),
                                              TextConstant("Wed"), TextConstant("Thu"), TextConstant("Fri"),
                                              TextConstant("Sat")};
constinit TextConstant monthAbbreviations[12] = {TextConstant("Jan"), TextConstant("Feb"), TextConstant("Mar"),
                                                 TextConstant("Apr"), TextConstant("May"), TextConstant("Jun"),
                                                 TextConstant("Jul"), TextConstant("Aug"), TextConstant("Sep"),
                                                 TextConstant("Oct"), TextConstant("Nov"), TextConstant("Dec")};

}  // namespace Names

namespace {

using Constant =
    std::variant<NamedCString*, InternedCStringReference*, NamedString*, InternedStringReference*, TextConstant*>;

// Building order: the 8-bit constants, the entries held by reference (the
// Unicode "value" needs its 8-bit entry), the Unicode named constants, then
// the text constants.
constinit const std::array kConstants = std::to_array<Constant>({
    // 8-bit named constants.
    &Names::messageChanged,
    &Names::messageDestroyed,
    &Names::messageDeferDestruction,
    &Names::messageDownloadComplete,
    &Names::messageUploadComplete,
    &Names::messageContentLengthNotify,
    &Names::messageProgressNotify,
    &Names::messageTransferAdded,
    &Names::messageTransferRemoved,
    &Names::messageRevealTransfer,
    &Names::messageApplicationLanguageChanged,
    &Names::messageFileCreated,
    &Names::messagePackageMounted,
    &Names::messagePackageUnmounted,
    &Names::messageContentLocationChanged,
    &Names::messageDeploymentLocationChanged,
    &Names::messageClassCategoryChanged,
    &Names::messageResetBlacklistDone,
    &Names::messageAutoSaveSettings,
    &Names::messageBackupSettings,
    &Names::messageOpenFile,
    &Names::messageAccessTokenExpired,
    &Names::messageOperationState,
    &Names::messageOnloadstart,
    &Names::messageOnprogress,
    &Names::messageOnabort,
    &Names::messageOnerror,
    &Names::messageOnload,
    &Names::messageOnloadend,
    &Names::messageOnreadystatechange,
    &Names::signalZynTransfers,
    &Names::signalZynLocales,
    &Names::signalZynFileSystem,
    &Names::signalZynPackageHandler,
    &Names::signalZynSystemInformation,
    &Names::signalZynPlugIns,
    &Names::signalZynSettings,
    &Names::newsId,
    &Names::newsTitle,
    &Names::newsAuthorName,
    &Names::newsAuthorEmail,
    &Names::newsCategoryTerm,
    &Names::newsCategoryLabel,
    &Names::newsLanguage,
    &Names::newsSummary,
    &Names::newsContent,
    &Names::newsRelation,
    &Names::newsType,
    &Names::newsHref,
    &Names::newsDevicePixelRatio,
    &Names::headerHost,
    &Names::headerUserAgent,
    &Names::headerContentType,
    &Names::headerContentLength,
    &Names::headerContentDisposition,
    &Names::headerServer,
    &Names::headerLocation,
    &Names::headerConnection,
    &Names::headerTransferEncoding,
    &Names::schemeHttp,
    &Names::schemeHttps,
    &Names::schemeDav,
    &Names::mimeOctetStream,
    &Names::languageEn,
    &Names::languageDe,
    &Names::languageFr,
    &Names::languageEs,
    &Names::languageIt,
    &Names::languagePt,
    &Names::languageJa,
    &Names::languageZh,
    &Names::languageEnUS,
    &Names::languageDeDE,
    &Names::languageNeutral,
    &Names::packageOptionFormatVersion,
    &Names::packageOptionCompressed,
    &Names::packageOptionCompressionLevel,
    &Names::packageOptionReservedblocksize,
    &Names::packageOptionThreadsafe,
    &Names::packageOptionFailOnInvalid,
    &Names::packageOptionDetailedProgressEnabled,
    &Names::packageId,
    &Names::packageName,
    &Names::packageCopyright,
    &Names::packageVendor,
    &Names::packageDescription,
    &Names::packageVersion,
    &Names::packageExecutable,
    &Names::packageIcon,
    &Names::classAttributeVendor,
    &Names::classAttributeFolder,
    &Names::classAttributeLocalizedName,
    &Names::classAttributeLocalizedSubCategory,
    &Names::classAttributeLocalizedDescription,
    &Names::classAttributeMetaClassID,
    &Names::classAttributeAltClassID,
    &Names::classAttributeComponentClassID,
    &Names::moduleNative,
    &Names::moduleScript,
    &Names::moduleCore,
    &Names::moduleCoreCodeLoader,
    &Names::moduleServicePriority,
    &Names::moduleVersion,
    &Names::moduleClasses,
    &Names::moduleNumClasses,
    &Names::moduleDiscardable,
    &Names::moduleDeferUnload,
    &Names::moduleTypeid,
    &Names::moduleStubsEnabled,
    &Names::moduleStringsEnabled,
    &Names::systemInfoOSName,
    &Names::systemInfoOSVersion,
    &Names::systemInfoDeviceModel,
    &Names::systemInfoDeviceIdentifier,
    &Names::systemInfoCPUSpeed,
    &Names::systemInfoCPUSpeedMHz,
    &Names::systemInfoCPUIdentifier,
    &Names::systemInfoCPUModel,
    &Names::systemInfoPhysicalRAMSize,
    &Names::systemInfoDiskModel,
    &Names::systemInfoDiskSerialNumber,
    &Names::systemInfoVolumeSerialNumber,
    &Names::systemInfoSystemFolderFSID,
    &Names::systemInfoMACAddress,
    &Names::systemInfoEthernetAdapter,
    &Names::systemInfoEthernetAdapterList,
    &Names::metaInformation,
    &Names::value,
    &Names::archiveData,
    // Unicode named constants.
    &Names::slash,
    &Names::dot,
    &Names::dotDot,
    &Names::dotSlash,
    &Names::dotDotSlash,
    &Names::schemeSeparator,
    &Names::fileScheme,
    &Names::localhost,
    &Names::questionMark,
    &Names::backslash,
    &Names::doubleBackslash,
    &Names::longPathPrefix,
    &Names::devicePathPrefix,
    &Names::systemBackslash,
    &Names::archiveNamespaceAttribute,
    &Names::archiveIdAttribute,
    &Names::archiveList,
    &Names::archiveCData,
    &Names::archiveNamespaceUri,
    &Names::metaInfoFile,
    &Names::xmlIndent,
    &Names::xmlSpace,
    &Names::xmlReadError,
    // Unicode text constants.
    &Names::networkFailed,
    &Names::protocolFailed,
    &Names::serviceOk,
    &Names::resultOk,
    &Names::extensions,
    &Names::packageProtocol,
    &Names::resourceProtocol,
    &Names::wmiNamespace,
    &Names::davCreationDate,
    &Names::davLastModified,
    &Names::davContentLength,
    &Names::davContentType,
    &Names::davResourceType,
    &Names::davCollection,
    &Names::davLockToken,
    &Names::davOwner,
    &Names::davQuotaUsedBytes,
    &Names::davQuotaAvailableBytes,
    &Names::davFlags,
    &Names::davSharesAdd,
    &Names::davSharesRemove,
    &Names::davSharesList,
    &Names::davHref,
    &Names::davRoot,
    &Names::davResponse,
    &Names::davProp,
    &Names::davPropertyPrefix,
    &Names::valueText,
    &Names::archiveObjectMarker,
    &Names::dayAbbreviations[0],
    &Names::dayAbbreviations[1],
    &Names::dayAbbreviations[2],
    &Names::dayAbbreviations[3],
    &Names::dayAbbreviations[4],
    &Names::dayAbbreviations[5],
    &Names::dayAbbreviations[6],
    &Names::monthAbbreviations[0],
    &Names::monthAbbreviations[1],
    &Names::monthAbbreviations[2],
    &Names::monthAbbreviations[3],
    &Names::monthAbbreviations[4],
    &Names::monthAbbreviations[5],
    &Names::monthAbbreviations[6],
    &Names::monthAbbreviations[7],
    &Names::monthAbbreviations[8],
    &Names::monthAbbreviations[9],
    &Names::monthAbbreviations[10],
    &Names::monthAbbreviations[11],
});

}  // namespace

void buildNamedConstants()
{
    for (const Constant& constant : kConstants)
        std::visit([](auto* each) { each->build(); }, constant);
}

void releaseNamedConstants()
{
    for (auto at = kConstants.rbegin(); at != kConstants.rend(); ++at)
        std::visit([](auto* each) { each->reset(); }, *at);
}

}  // namespace Zyn
