/*
 * Gathers folders and the includes between them, then merges folders that include each other into
 * groups and sorts those groups so that included ones come first. The add methods only fill two
 * maps; the grouping is worked out afresh from them on each call of cycles() or order(), which
 * both build on groups(). Each folder named in an include must have been added by then, because
 * groups() looks both ends up with at(), which throws for an unknown name.
 */
#include "tools/layer-check/folder_graph.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace {

// "lib/a/x" gives "lib/a"; a name without a slash gives an empty string.
std::string parentOf(const std::string& folder)
{
    const std::size_t slash = folder.rfind('/');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

// Whether every folder of the group is one parent folder or a sub-folder of
// it. Folders at the top of the tree share no parent.
bool isFamily(const std::vector<std::string>& group)
{
    // The common parent is either the parent of the first member or the first member itself. For
    // "lib/a" and "lib/a/x" the first try, "lib", fails on "lib/a/x", and the second, "lib/a",
    // fits both. A folder two levels below the parent does not count.
    for (const std::string& parent : {parentOf(group[0]), group[0]}) {
        // Without the test for an empty parent, top-level folders such as "a" and "b" would pass
        // as a family, since both have the parent "".
        if (!parent.empty() && std::all_of(group.begin(), group.end(), [&](const std::string& folder) {
                return folder == parent || parentOf(folder) == parent;
            }))
            return true;
    }
    return false;
}

// Tarjan's algorithm: the strongly connected component of each node, numbered
// from 0. Recursive; the depth is at most the number of nodes.
class Components {
public:
    // An index of -1 marks a node not yet visited; a component of -1 marks one whose component is
    // still open.
    explicit Components(const std::vector<std::vector<int>>& edges)
        : m_edges(edges), m_index(edges.size(), -1), m_low(edges.size()), m_component(edges.size(), -1)
    {
        for (int node = 0; node < int(edges.size()); ++node) {
            if (m_index[node] < 0)
                visit(node);
        }
    }

    const std::vector<int>& ofNodes() const { return m_component; }
    int count() const { return m_count; }

private:
    void visit(int node)
    {
        m_index[node] = m_low[node] = m_next++;
        m_stack.push_back(node);
        for (int next : m_edges[node]) {
            if (m_index[next] < 0) {
                visit(next);
                m_low[node] = std::min(m_low[node], m_low[next]);
            } else if (m_component[next] < 0) {  // still on the stack
                m_low[node] = std::min(m_low[node], m_index[next]);
            }
        }
        // A lower value means the node reaches an earlier one still on the stack, so that earlier
        // node closes the component. If equal, the node and all above it on the stack form one
        // component.
        if (m_low[node] != m_index[node])
            return;
        int member = -1;
        while (member != node) {
            member = m_stack.back();
            m_stack.pop_back();
            m_component[member] = m_count;
        }
        ++m_count;
    }

    const std::vector<std::vector<int>>& m_edges;
    std::vector<int> m_index, m_low, m_component, m_stack;
    int m_next = 0;
    int m_count = 0;
};

}  // namespace

void Folder_graph::addFolder(const std::string& folder, int lowest_row)
{
    // A folder added twice keeps its first row.
    m_lowest_rows.emplace(folder, lowest_row);
}

void Folder_graph::addInclude(const std::string& from, const std::string& to, const std::string& file,
                              const std::string& include)
{
    m_includes[from].try_emplace(to, Example{file, include});
}

std::vector<std::vector<std::string>> Folder_graph::groups() const
{
    std::vector<std::string> names;
    std::map<std::string, int> nodes;
    for (const auto& [folder, row] : m_lowest_rows) {
        nodes[folder] = int(names.size());
        names.push_back(folder);
    }
    std::vector<std::vector<int>> edges(names.size());
    for (const auto& [from, targets] : m_includes) {
        for (const auto& [to, example] : targets)
            edges[nodes.at(from)].push_back(nodes.at(to));
    }
    const Components components(edges);
    const std::vector<int>& group_of = components.ofNodes();

    std::vector<std::vector<std::string>> members(components.count());
    for (std::size_t node = 0; node < names.size(); ++node)
        members[group_of[node]].push_back(names[node]);
    const auto lower = [this](const std::string& a, const std::string& b) {
        return std::tie(m_lowest_rows.at(a), a) < std::tie(m_lowest_rows.at(b), b);
    };
    for (std::vector<std::string>& group : members)
        std::sort(group.begin(), group.end(), lower);

    // Kahn's algorithm over the groups: a group is ready once every group it
    // includes is placed; the ready group of the lowest row, then name, goes first.
    std::vector<std::set<int>> included(members.size()), users(members.size());
    // Sets count a pair of groups once however many includes join them, so the pending count
    // matches the single decrement made when the included group is placed.
    for (std::size_t from = 0; from < edges.size(); ++from) {
        for (int to : edges[from]) {
            if (group_of[from] != group_of[to]) {
                included[group_of[from]].insert(group_of[to]);
                users[group_of[to]].insert(group_of[from]);
            }
        }
    }
    using Key = std::tuple<int, std::string, int>;
    // The first member stands for its group, which works because the members are already sorted by
    // row, then name.
    const auto key = [&](int group) { return Key(m_lowest_rows.at(members[group][0]), members[group][0], group); };
    std::set<Key> ready;
    std::vector<std::size_t> pending(members.size());
    for (std::size_t group = 0; group < members.size(); ++group) {
        pending[group] = included[group].size();
        if (pending[group] == 0)
            ready.insert(key(int(group)));
    }
    std::vector<std::vector<std::string>> ordered;
    // Groups cannot include each other in a circle, so every group gets placed. If "a" on row 0
    // includes "b" on row 2 and "c" on row 1 is free, the order is c, b, a.
    while (!ready.empty()) {
        const int group = std::get<2>(*ready.begin());
        ready.erase(ready.begin());
        ordered.push_back(members[group]);
        for (int user : users[group]) {
            if (--pending[user] == 0)
                ready.insert(key(user));
        }
    }
    return ordered;
}

std::vector<std::string> Folder_graph::cycles() const
{
    std::vector<std::string> lines;
    for (const std::vector<std::string>& group : groups()) {
        if (group.size() < 2 || isFamily(group))
            continue;
        const std::set<std::string> members(group.begin(), group.end());
        std::string line = "folder cycle:";
        const char* separator = " ";
        for (const std::string& from : group) {
            // The lookup cannot fail: in a group of two or more, each folder includes another
            // member.
            for (const auto& [to, example] : m_includes.at(from)) {
                if (members.count(to) == 0)
                    continue;
                line += separator + from + " -> " + to + " (" + example.file + " includes \"" + example.include + "\")";
                separator = ", ";
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> Folder_graph::order() const
{
    std::vector<std::string> folders;
    for (const std::vector<std::string>& group : groups())
        folders.insert(folders.end(), group.begin(), group.end());
    return folders;
}
