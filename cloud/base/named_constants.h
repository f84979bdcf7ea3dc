#pragma once
// The framework's named constants: message identifiers, signal names,
// attribute keys, header names and fixed path pieces, each defined once and
// built by the library's load in one fixed order, released in reverse at
// unload. Three kinds: 8-bit named constants (a copy of the interned
// CString, holding its buffer), Unicode named constants (a copy of the
// interned String) and Unicode text constants (a private, uninterned String).
// Built on the loading thread; read-only afterwards, from any thread.

#include "cloud/base/cstring.h"
#include "cloud/base/zyn_string.h"

namespace Zyn {

// Each holder is trivially destructible: what it holds is released by the
// library's unload alone, whatever order the module's statics go in.
class NamedCString {
public:
    constexpr explicit NamedCString(const char* literal) : m_literal(literal) {}
    NamedCString(const NamedCString&) = delete;
    NamedCString& operator=(const NamedCString&) = delete;

    // The interned entry; the empty constant before the load built it and after the unload.
    const CString& get() const { return m_entry != nullptr ? *m_entry : CString::getConstant(""); }
    operator const CString&() const { return get(); }  // NOLINT: used where the interned CString is
    const char* chars() const { return get().chars(); }
    const char* literal() const { return m_literal; }

    // Takes one reference of the interned buffer.
    void build();
    void reset();

private:
    const char* m_literal;
    const CString* m_entry = nullptr;
};

// A constant held as its interned entry itself: no reference of its own.
class InternedCStringReference {
public:
    constexpr explicit InternedCStringReference(const char* literal) : m_literal(literal) {}
    InternedCStringReference(const InternedCStringReference&) = delete;
    InternedCStringReference& operator=(const InternedCStringReference&) = delete;

    const CString& get() const { return m_entry != nullptr ? *m_entry : CString::getConstant(""); }
    void build() { m_entry = &CString::getConstant(m_literal); }
    void reset() { m_entry = nullptr; }

private:
    const char* m_literal;
    const CString* m_entry = nullptr;
};

class InternedStringReference {
public:
    constexpr explicit InternedStringReference(const char* literal) : m_literal(literal) {}
    InternedStringReference(const InternedStringReference&) = delete;
    InternedStringReference& operator=(const InternedStringReference&) = delete;

    const String& get() const { return m_entry != nullptr ? *m_entry : String::getConstant(""); }
    void build() { m_entry = &String::getConstant(m_literal); }
    void reset() { m_entry = nullptr; }

private:
    const char* m_literal;
    const String* m_entry = nullptr;
};

class NamedString {
public:
    constexpr explicit NamedString(const char* literal) : m_literal(literal) {}
    NamedString(const NamedString&) = delete;
    NamedString& operator=(const NamedString&) = delete;

    // The interned string; the shared empty string before the load built it and after the unload.
    const String& get() const { return m_entry != nullptr ? *m_entry : String::getConstant(""); }
    operator const String&() const { return get(); }  // NOLINT: used where the interned String is
    const char* literal() const { return m_literal; }

    // Takes one reference of the interned text object.
    void build();
    void reset();

private:
    const char* m_literal;
    const String* m_entry = nullptr;
};

class TextConstant {
public:
    constexpr explicit TextConstant(const char* literal) : m_literal(literal) {}
    constexpr explicit TextConstant(const char16_t* units) : m_units(units) {}
    TextConstant(const TextConstant&) = delete;
    TextConstant& operator=(const TextConstant&) = delete;

    // Shares the constant's own text object; empty outside the load.
    String get() const;
    operator String() const { return get(); }  // NOLINT: used where a String is

    // A private copy of the shared empty string, set from the ASCII literal.
    void build();
    void reset();

private:
    const char* m_literal = nullptr;
    const char16_t* m_units = nullptr;
    IString* m_text = nullptr;
};

// The load's step and its undoing at unload; loading thread only.
void buildNamedConstants();
void releaseNamedConstants();

namespace Names {

// Message identifiers.
extern NamedCString messageChanged;
extern NamedCString messageDestroyed;
extern NamedCString messageDeferDestruction;
extern NamedCString messageDownloadComplete;
extern NamedCString messageUploadComplete;
extern NamedCString messageContentLengthNotify;
extern NamedCString messageProgressNotify;
extern NamedCString messageTransferAdded;
extern NamedCString messageTransferRemoved;
extern NamedCString messageRevealTransfer;
extern NamedCString messageApplicationLanguageChanged;
extern NamedCString messageFileCreated;
extern NamedCString messagePackageMounted;
extern NamedCString messagePackageUnmounted;
extern NamedCString messageContentLocationChanged;
extern NamedCString messageDeploymentLocationChanged;
extern NamedCString messageClassCategoryChanged;
extern NamedCString messageResetBlacklistDone;
extern NamedCString messageAutoSaveSettings;
extern NamedCString messageBackupSettings;
extern NamedCString messageOpenFile;
extern NamedCString messageAccessTokenExpired;
extern NamedCString messageOperationState;
extern NamedCString messageOnloadstart;
extern NamedCString messageOnprogress;
extern NamedCString messageOnabort;
extern NamedCString messageOnerror;
extern NamedCString messageOnload;
extern NamedCString messageOnloadend;
extern NamedCString messageOnreadystatechange;

// Signal names.
extern NamedCString signalZynTransfers;
extern NamedCString signalZynLocales;
extern NamedCString signalZynFileSystem;
extern NamedCString signalZynPackageHandler;
extern NamedCString signalZynSystemInformation;
extern NamedCString signalZynPlugIns;
extern NamedCString signalZynSettings;

// News feed item and link fields.
extern NamedCString newsId;
extern NamedCString newsTitle;
extern NamedCString newsAuthorName;
extern NamedCString newsAuthorEmail;
extern NamedCString newsCategoryTerm;
extern NamedCString newsCategoryLabel;
extern NamedCString newsLanguage;
extern NamedCString newsSummary;
extern NamedCString newsContent;
extern NamedCString newsRelation;
extern NamedCString newsType;
extern NamedCString newsHref;
extern NamedCString newsDevicePixelRatio;

// HTTP header field names.
extern NamedCString headerHost;
extern NamedCString headerUserAgent;
extern NamedCString headerContentType;
extern NamedCString headerContentLength;
extern NamedCString headerContentDisposition;
extern NamedCString headerServer;
extern NamedCString headerLocation;
extern NamedCString headerConnection;
extern NamedCString headerTransferEncoding;

// URL schemes of the web-service registry.
extern NamedCString schemeHttp;
extern NamedCString schemeHttps;
extern NamedCString schemeDav;

// MIME types.
extern NamedCString mimeOctetStream;

// Language codes.
extern NamedCString languageEn;
extern NamedCString languageDe;
extern NamedCString languageFr;
extern NamedCString languageEs;
extern NamedCString languageIt;
extern NamedCString languagePt;
extern NamedCString languageJa;
extern NamedCString languageZh;
extern NamedCString languageEnUS;
extern NamedCString languageDeDE;
extern NamedCString languageNeutral;

// Package file options.
extern NamedCString packageOptionFormatVersion;
extern NamedCString packageOptionCompressed;
extern NamedCString packageOptionCompressionLevel;
extern NamedCString packageOptionReservedblocksize;
extern NamedCString packageOptionThreadsafe;
extern NamedCString packageOptionFailOnInvalid;
extern NamedCString packageOptionDetailedProgressEnabled;

// Package description attributes.
extern NamedCString packageId;
extern NamedCString packageName;
extern NamedCString packageCopyright;
extern NamedCString packageVendor;
extern NamedCString packageDescription;
extern NamedCString packageVersion;
extern NamedCString packageExecutable;
extern NamedCString packageIcon;

// Class description attributes.
extern NamedCString classAttributeVendor;
extern NamedCString classAttributeFolder;
extern NamedCString classAttributeLocalizedName;
extern NamedCString classAttributeLocalizedSubCategory;
extern NamedCString classAttributeLocalizedDescription;
extern NamedCString classAttributeMetaClassID;
extern NamedCString classAttributeAltClassID;
extern NamedCString classAttributeComponentClassID;

// Code modules and services.
extern NamedCString moduleNative;
extern NamedCString moduleScript;
extern NamedCString moduleCore;
extern NamedCString moduleCoreCodeLoader;
extern NamedCString moduleServicePriority;
extern NamedCString moduleVersion;
extern NamedCString moduleClasses;
extern NamedCString moduleNumClasses;
extern NamedCString moduleDiscardable;
extern NamedCString moduleDeferUnload;
extern NamedCString moduleTypeid;
extern NamedCString moduleStubsEnabled;
extern NamedCString moduleStringsEnabled;

// System information keys.
extern NamedCString systemInfoOSName;
extern NamedCString systemInfoOSVersion;
extern NamedCString systemInfoDeviceModel;
extern NamedCString systemInfoDeviceIdentifier;
extern NamedCString systemInfoCPUSpeed;
extern NamedCString systemInfoCPUSpeedMHz;
extern NamedCString systemInfoCPUIdentifier;
extern NamedCString systemInfoCPUModel;
extern NamedCString systemInfoPhysicalRAMSize;
extern NamedCString systemInfoDiskModel;
extern NamedCString systemInfoDiskSerialNumber;
extern NamedCString systemInfoVolumeSerialNumber;
extern NamedCString systemInfoSystemFolderFSID;
extern NamedCString systemInfoMACAddress;
extern NamedCString systemInfoEthernetAdapter;
extern NamedCString systemInfoEthernetAdapterList;

// Package information.
extern NamedCString metaInformation;

// URL texts.
extern NamedString slash;
extern NamedString dot;
extern NamedString dotDot;
extern NamedString dotSlash;
extern NamedString dotDotSlash;
extern NamedString schemeSeparator;
extern NamedString fileScheme;
extern NamedString localhost;
extern NamedString questionMark;
extern NamedString backslash;
extern NamedString doubleBackslash;
extern NamedString longPathPrefix;
extern NamedString devicePathPrefix;

// The system information's, file types' and locales' path separator.
extern NamedString systemBackslash;

// XML object archive.
extern NamedString archiveNamespaceAttribute;
extern NamedString archiveIdAttribute;
extern NamedString archiveList;
extern NamedString archiveCData;
extern NamedString archiveNamespaceUri;

// Package information file.
extern NamedString metaInfoFile;

// XML writer and reader.
extern NamedString xmlIndent;
extern NamedString xmlSpace;
extern NamedString xmlReadError;

// Cloud service texts.
extern TextConstant networkFailed;
extern TextConstant protocolFailed;
extern TextConstant serviceOk;
extern TextConstant resultOk;
extern TextConstant extensions;

// URL protocols.
extern TextConstant packageProtocol;
extern TextConstant resourceProtocol;

// System information.
extern TextConstant wmiNamespace;

// WebDAV property and element names.
extern TextConstant davCreationDate;
extern TextConstant davLastModified;
extern TextConstant davContentLength;
extern TextConstant davContentType;
extern TextConstant davResourceType;
extern TextConstant davCollection;
extern TextConstant davLockToken;
extern TextConstant davOwner;
extern TextConstant davQuotaUsedBytes;
extern TextConstant davQuotaAvailableBytes;
extern TextConstant davFlags;
extern TextConstant davSharesAdd;
extern TextConstant davSharesRemove;
extern TextConstant davSharesList;
extern TextConstant davHref;
extern TextConstant davRoot;
extern TextConstant davResponse;
extern TextConstant davProp;
extern TextConstant davPropertyPrefix;

// Attribute "value" of the string dictionaries and the XML object archive,
// held as its interned entry; the Unicode "value" text is built from it.
extern InternedCStringReference value;
extern TextConstant valueText;
// The XML object archive's "Data", held as its interned entry.
extern InternedStringReference archiveData;
// The XML object archive's one-character marker, U+FFF9.
extern TextConstant archiveObjectMarker;

// Day and month abbreviations of date formatting, Sunday and January first.
extern TextConstant dayAbbreviations[7];
extern TextConstant monthAbbreviations[12];

}  // namespace Names

}  // namespace Zyn
