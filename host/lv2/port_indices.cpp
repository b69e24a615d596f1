// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "host/lv2/port_indices.h"

#include <lv2/core/lv2.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace orvanta::host {
namespace {

// Checks a plug-in's port data for a usable set of indices and words the first fault found.
// portIndexFault reads each port's symbol and index into entries, then tests the range, sorts by
// index, and looks for duplicates and finally for gaps. The range test has to come before the
// table by index is built, since it keeps that table to at most kMaxLv2Ports slots. The two owner
// structs free the lilv nodes on every return path.
struct OwnedNode {
    LilvNode* node;
    ~OwnedNode() { lilv_node_free(node); }
};

struct OwnedNodes {
    LilvNodes* nodes;
    ~OwnedNodes() { lilv_nodes_free(nodes); }
    unsigned size() const { return nodes != nullptr ? lilv_nodes_size(nodes) : 0; }
};

// The name starts as the position, such as "port 2 of the data", and takes the symbol once that
// has been read and accepted.
struct PortEntry {
    std::string name;  // "port 'symbol'"
    long long index = -1;
};

// The literal's own digits: lilv reads integers into an int, which turns 4000000000 negative.
bool parseIndex(const LilvNode* node, long long& index) {
    if (node == nullptr || !lilv_node_is_int(node)) {
        return false;
    }
    const char* text = lilv_node_as_string(node);
    char* end = nullptr;
    // strtoll reports overflow through errno and never clears it, so an old value would look like
    // a fault here.
    errno = 0;
    index = std::strtoll(text, &end, 10);
    // Text without digits leaves end at text, and "12x" leaves it at the "x"; both are refused.
    return end != text && *end == '\0' && errno == 0;
}

// What lilv takes for a symbol; it drops every port of a plug-in with any other.
bool isSymbol(const std::string& text) {
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])) != 0) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == '_' || std::isalnum(static_cast<unsigned char>(c)) != 0;
    });
}

// Zero is handled apart because count - 1 would wrap round. A count of 3 gives "0 to 2".
std::string range(std::size_t count) {
    return count == 0 ? std::string("none") : "0 to " + std::to_string(count - 1);
}

}  // namespace

std::string portIndexFault(LilvWorld* world, const LilvPlugin* plugin) {
    const OwnedNode portPredicate{lilv_new_uri(world, LV2_CORE__port)};
    const OwnedNode indexPredicate{lilv_new_uri(world, LV2_CORE__index)};
    const OwnedNode symbolPredicate{lilv_new_uri(world, LV2_CORE__symbol)};
    const OwnedNodes ports{lilv_plugin_get_value(plugin, portPredicate.node)};

    std::vector<PortEntry> entries;
    LILV_FOREACH(nodes, i, ports.nodes) {
        const LilvNode* port = lilv_nodes_get(ports.nodes, i);
        PortEntry entry;
        entry.name = "port " + std::to_string(entries.size() + 1) + " of the data";
        const OwnedNodes symbols{lilv_world_find_nodes(world, port, symbolPredicate.node, nullptr)};
        if (symbols.size() != 1) {
            return entry.name + " has " +
                   (symbols.size() == 0 ? std::string("no lv2:symbol")
                                        : std::to_string(symbols.size()) + " lv2:symbol values");
        }
        const LilvNode* symbol = lilv_nodes_get_first(symbols.nodes);
        if (!lilv_node_is_string(symbol) || !isSymbol(lilv_node_as_string(symbol))) {
            return entry.name + " has the lv2:symbol '" + lilv_node_as_string(symbol) +
                   "', which is not a C identifier";
        }
        entry.name = "port '" + std::string(lilv_node_as_string(symbol)) + "'";
        const OwnedNodes indices{lilv_world_find_nodes(world, port, indexPredicate.node, nullptr)};
        if (indices.size() == 0) {
            return entry.name + " has no lv2:index";
        }
        if (indices.size() > 1) {
            return entry.name + " has " + std::to_string(indices.size()) + " lv2:index values";
        }
        const LilvNode* index = lilv_nodes_get_first(indices.nodes);
        if (!parseIndex(index, entry.index)) {
            return entry.name + " has lv2:index " + lilv_node_as_string(index) +
                   ", which is not a whole number";
        }
        entries.push_back(entry);
    }
    // This waits until all ports are read because the message states their number. An index of 10
    // among 3 ports passes here and is reported as a gap further down.
    for (const PortEntry& entry : entries) {
        if (entry.index < 0 || entry.index >= kMaxLv2Ports) {
            return entry.name + " has lv2:index " + std::to_string(entry.index) + ", outside " +
                   range(entries.size()) + " for its " + std::to_string(entries.size()) + " ports";
        }
    }

    // In index order, and by symbol within one: the data's own order is the store's.
    std::sort(entries.begin(), entries.end(), [](const PortEntry& a, const PortEntry& b) {
        return a.index != b.index ? a.index < b.index : a.name < b.name;
    });
    // The pointers refer into entries, which must not be changed or sorted again from here on.
    std::vector<const PortEntry*> byIndex;
    for (const PortEntry& entry : entries) {
        const auto at = static_cast<std::size_t>(entry.index);
        // Slots skipped by the resize stay null and mark the gaps: indices 0, 1 and 4 give five
        // slots, with 2 and 3 null.
        if (at >= byIndex.size()) {
            byIndex.resize(at + 1, nullptr);
        }
        if (byIndex[at] != nullptr) {
            return byIndex[at]->name + " and " + entry.name + " both have lv2:index " +
                   std::to_string(entry.index);
        }
        byIndex[at] = &entry;
    }
    for (std::size_t at = 0; at < byIndex.size(); ++at) {
        if (byIndex[at] == nullptr) {
            // Counts the run of empty slots from at. For indices 0, 1 and 4, at is 2 and the next
            // port is at 4, so missing is 2 and the text reads "no port has lv2:index 2 (nor the 1
            // after it)". The last slot is always filled, so the search finds a port.
            const auto missing =
                static_cast<std::size_t>(
                    std::find_if(byIndex.begin() + static_cast<long>(at), byIndex.end(),
                                 [](const PortEntry* e) { return e != nullptr; }) -
                    byIndex.begin()) -
                at;
            return "no port has lv2:index " + std::to_string(at) +
                   (missing > 1 ? " (nor the " + std::to_string(missing - 1) + " after it)" : "") +
                   ": the " + std::to_string(entries.size()) + " ports have indices up to " +
                   std::to_string(byIndex.size() - 1) + ", where " + range(entries.size()) +
                   " are needed";
        }
    }
    // A plug-in without ports also ends here, with no fault.
    return {};
}

}  // namespace orvanta::host
