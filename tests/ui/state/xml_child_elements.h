#pragma once
// The names of the elements directly inside the first element named outer of
// an XML text, in order.

#include <regex>
#include <string>
#include <vector>

inline std::vector<std::string> childElements(const std::string& xml, const std::string& outer)
{
    const std::size_t open = xml.find("<" + outer);
    const std::size_t body = xml.find('>', open) + 1;
    const std::size_t close = xml.rfind("</" + outer + ">");
    std::vector<std::string> names;
    int depth = 0;
    const std::regex tag(R"(<(/?)([A-Za-z_][A-Za-z0-9_]*)[^>]*?(/?)>)");
    const std::string inner = xml.substr(body, close - body);
    for (auto it = std::sregex_iterator(inner.begin(), inner.end(), tag); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m[1] == "/") {
            --depth;
            continue;
        }
        if (depth == 0)
            names.push_back(m[2]);
        if (m[3] != "/")
            ++depth;
    }
    return names;
}
