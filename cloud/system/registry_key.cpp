#include "cloud/system/registry_key.h"

#include "cloud/base/attributes.h"
#include "cloud/base/file_system.h"
#include "cloud/base/object_list.h"
#include "cloud/io/url.h"
#include "cloud/system/async_operation.h"
#include "cloud/system/executable_loader.h"
#include "platform/registry.h"
#include "text/text_convert.h"

#include <mutex>
#include <new>
#include <vector>

namespace Zyn {

namespace {

constexpr std::size_t kValueBytes = 8192;
constexpr char16_t kUninstallKey[] = u"Software/Microsoft/Windows/CurrentVersion/Uninstall";

std::mutex gUserHiveLock;

// The hive's key: "/" between the parts, none at either end.
ustring hiveKey(const String& path)
{
    ustring key(path.view());
    for (char16_t& unit : key)
        if (unit == u'\\')
            unit = u'/';
    while (!key.empty() && key.back() == u'/')
        key.pop_back();
    while (!key.empty() && key.front() == u'/')
        key.erase(0, 1);
    return key;
}

bool readSz(const platform::RegistryHive& hive, ustring_view key, ustring_view name, ustring& text)
{
    const platform::RegistryValue* value = hive.value(key, name);
    if (value == nullptr || value->type != platform::RegistryType::sz || value->data.size() > kValueBytes)
        return false;
    text = platform::registryText(*value);
    return true;
}

String stringOf(ustring_view text)
{
    String result;
    result.append(ustring(text).c_str(), static_cast<std::int32_t>(text.size()));
    return result;
}

ustring lowered(ustring_view text)
{
    String value = stringOf(text);
    value.toLowercase();
    return ustring(value.view());
}

}  // namespace

std::filesystem::path libraryUserHiveFile()
{
    const std::filesystem::path program = platform::RegistryHive::user().file();
    if (program.empty())
        return {};
    return program.parent_path() / "cloud-registry";
}

RegistryKey::RegistryKey(std::int32_t root, const String& keyPath, std::int32_t view)
    : m_root(root), m_keyPath(keyPath), m_view(view)
{
    if (!m_keyPath.isEmpty() && m_keyPath.view().back() != u'\\' && m_keyPath.view().back() != u'/')
        m_keyPath.appendCString(kEncodingAscii, "\\");
}

String RegistryKey::buildPath(const String& subPath) const
{
    String path = m_keyPath;
    if (!subPath.isEmpty()) {
        path.append(subPath);
        path.appendCString(kEncodingAscii, "\\");
    }
    return path;
}

bool RegistryKey::readString(String& value, const String& subPath, const String& valueName) const
{
    const ustring key = hiveKey(buildPath(subPath));
    const ustring name(valueName.view());
    ustring text;
    if (m_root == kRegistryCurrentUser) {
        const std::filesystem::path file = libraryUserHiveFile();
        if (file.empty())
            return false;
        const std::lock_guard<std::mutex> hold(gUserHiveLock);
        if (!readSz(platform::RegistryHive::fromFile(file, true), key, name, text))
            return false;
    } else if (m_root == kRegistryClassesRoot || m_root == kRegistryLocalMachine) {
        if (!readSz(platform::RegistryHive::machine(), key, name, text))
            return false;
    } else {
        return false;
    }
    value = stringOf(text);
    return true;
}

bool RegistryKey::writeString(const String& value, const String& subPath, const String& valueName) const
{
    if (m_root != kRegistryCurrentUser)
        return false;
    const std::filesystem::path file = libraryUserHiveFile();
    if (file.empty())
        return false;
    const std::lock_guard<std::mutex> hold(gUserHiveLock);
    platform::RegistryHive hive = platform::RegistryHive::fromFile(file, false);
    if (hive.damaged())
        return false;
    return hive.setText(hiveKey(buildPath(subPath)), valueName.view(), value.view()) && hive.save();
}

namespace {

ObjectList* collectInstalledApplications(const String& filter)
{
    auto* result = new (std::nothrow) ObjectList;
    if (result == nullptr)
        return nullptr;
    result->setOwnsObjects(true);

    std::vector<ustring> words;
    bool filtered = !filter.isEmpty();
    if (filtered) {
        const ustring all = lowered(filter.view());
        std::size_t start = 0;
        while (start <= all.size()) {
            std::size_t end = all.find_first_of(u",;", start);
            if (end == ustring::npos)
                end = all.size();
            if (end > start)
                words.push_back(all.substr(start, end - start));
            start = end + 1;
        }
    }

    // Both views are one store here: one pass.
    const platform::RegistryHive hive = platform::RegistryHive::machine();
    std::vector<Url*> taken;
    IFileSystem* files = getFileSystem();
    for (const ustring& entry : hive.subkeys(kUninstallKey)) {
        const ustring key = ustring(kUninstallKey) + u"/" + entry;
        ustring name;
        ustring icon;
        if (!readSz(hive, key, u"DisplayName", name) || !readSz(hive, key, u"DisplayIcon", icon))
            continue;
        if (filtered) {
            const ustring lower = lowered(name);
            bool matched = false;
            for (const ustring& word : words)
                matched = matched || lower.find(word) != ustring::npos;
            if (!matched)
                continue;
        }
        const std::size_t comma = icon.find(u',');
        const ustring executable = comma != ustring::npos && comma >= 1 ? icon.substr(0, comma) : icon;
        Url url;
        url.fromPosixPath(toUtf8(executable).c_str(), kUrlFile);
        bool seen = false;
        for (const Url* other : taken)
            seen = seen || other->isEqualUrl(url, true);
        if (seen || files == nullptr || !files->fileExists(url))
            continue;
        auto* application = new (std::nothrow) Attributes;
        auto* remembered = new (std::nothrow) Url(url);
        if (application == nullptr || remembered == nullptr) {
            if (application != nullptr)
                application->release();
            if (remembered != nullptr)
                remembered->release();
            break;
        }
        taken.push_back(remembered);
        Property list(application);
        list.setString("Package:Executable", stringOf(executable));
        list.setString("Package:Name", stringOf(name));
        list.setString("Package:Icon", stringOf(icon));
        ustring text;
        if (readSz(hive, key, u"Publisher", text))
            list.setString("Package:Vendor", stringOf(text));
        if (readSz(hive, key, u"DisplayVersion", text))
            list.setString("Package:Version", stringOf(text));
        result->add(application);
    }
    for (Url* url : taken)
        url->release();
    return result;
}

}  // namespace

AsyncOperation* findInstalledApplications(const String& filter)
{
    ObjectList* list = collectInstalledApplications(filter);
    auto* operation = list != nullptr ? new (std::nothrow) AsyncOperation : nullptr;
    if (operation == nullptr) {
        if (list != nullptr)
            list->release();
        return nullptr;
    }
    Variant result;
    result.takeObject(list);
    list->release();
    operation->setResult(result);
    operation->setState(IAsyncOperation::kStateCompleted);
    return operation;
}

String makeExecutableValueName()
{
    Url path;
    IExecutableImage* main = System::instance().getMainImage();
    if (main == nullptr || !main->getPath(path))
        return String();
    String text;
    path.getUrl(text, false);
    text.toLowercase();
    return text;
}

}  // namespace Zyn
