// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/plugin_identity.h"

#include <algorithm>
#include <charconv>

#include "host/plugin_kind.h"
#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {
namespace {

// IDs that plug-in frameworks and templates set until the developer picks one: the VST 2.4
// SDK's AudioEffect default ('NoEf'), and the usual stand-ins of templates and examples.
constexpr VstInt32 fourCharacters(const char (&code)[5]) {
    // The first character lands in the highest byte: "NoEf" becomes 0x4E6F4566. The parameter type
    // admits only literals of four characters plus the terminator.
    return static_cast<VstInt32>(
        (static_cast<unsigned>(code[0]) << 24) | (static_cast<unsigned>(code[1]) << 16) |
        (static_cast<unsigned>(code[2]) << 8) | static_cast<unsigned>(code[3]));
}

constexpr VstInt32 kPlaceholderIds[] = {
    fourCharacters("NoEf"), fourCharacters("TEMP"), fourCharacters("Temp"), fourCharacters("temp"),
    fourCharacters("XXXX"), fourCharacters("xxxx"), fourCharacters("TEST"), fourCharacters("Test"),
    fourCharacters("test"), fourCharacters("ABCD"), fourCharacters("Abcd"), fourCharacters("abcd"),
    fourCharacters("????"), fourCharacters("0000"), fourCharacters("1234"),
};

bool isPlaceholder(VstInt32 id) {
    return std::find(std::begin(kPlaceholderIds), std::end(kPlaceholderIds), id) !=
           std::end(kPlaceholderIds);
}

}  // namespace

std::string fileName(const std::string& path) {
    // Accepts both separators on every platform. A path without one comes back whole, and one that
    // ends in a separator gives an empty name.
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes the text that decodeIdentity reads, so the two must change together: the ID in decimal, a
// space, 1 or 0 for instrument, a space, the name. For example "1234 1 Some Name".
CheckOutcome readIdentity(const ValidateOptions& options) {
    std::string error;
    auto driver = createVstDriver(options.pluginPath, error);
    if (driver == nullptr) {
        return fail(error);
    }
    host::PluginInstance& instance = *driver->vst();
    const bool instrument = host::isInstrument(instance);
    // The id first, the name last: the name may hold anything but a line break.
    return pass(std::to_string(instance.effect()->uniqueID) + " " + (instrument ? "1" : "0") + " " +
                instance.effectName());
}

// Sets the ID, the instrument flag and the name but leaves identity.path alone, which
// checkUniqueIds needs for its messages. When it returns false, identity is unchanged.
bool decodeIdentity(const CheckOutcome& outcome, PluginIdentity& identity) {
    if (!outcome.passed) {
        return false;
    }
    const std::string& text = outcome.text;
    const auto space = text.find(' ');
    // At least the flag must follow the first space.
    if (space == std::string::npos || space + 1 >= text.size()) {
        return false;
    }
    long long id = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + space, id);
    // The number has to fill everything before the space, so "12x 1 Name" is refused.
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + space) {
        return false;
    }
    identity.uniqueId = static_cast<VstInt32>(id);
    identity.instrument = text[space + 1] == '1';
    // In "1234 1 Name" the first space is at 4, the flag at 5 and the name at 7, which is space +
    // 3. The length test covers a text that ends right after the flag, where substr would throw.
    identity.name = space + 3 <= text.size() ? text.substr(space + 3) : std::string();
    return true;
}

CheckOutcome checkUniqueIds(const std::vector<PluginIdentity>& plugins) {
    std::string failures;
    const auto add = [&failures](const std::string& text) {
        failures += (failures.empty() ? "" : "; ") + text;
    };
    for (std::size_t i = 0; i < plugins.size(); ++i) {
        if (plugins[i].uniqueId == 0) {
            add(fileName(plugins[i].path) +
                " has the unique ID 0, which hosts take for no ID at all");
            // Files with ID 0 are reported one by one and not also as sharing an ID.
            continue;
        }
        // Looks only at earlier files, so a pair is met once. If A, B and C share an ID, the break
        // leaves two messages, A with B and A with C.
        for (std::size_t j = 0; j < i; ++j) {
            if (plugins[j].uniqueId == plugins[i].uniqueId) {
                add(plugins[j].path + " and " + plugins[i].path + " share the unique ID " +
                    host::uniqueIdText(plugins[i].uniqueId) +
                    "; a host keeps only one of them and may open saved projects with the other");
                break;
            }
        }
    }
    if (!failures.empty()) {
        return fail(failures);
    }
    // Reached only when nothing failed: placeholder warnings are not mixed into a failure.
    std::string warnings;
    for (const PluginIdentity& plugin : plugins) {
        if (isPlaceholder(plugin.uniqueId)) {
            warnings +=
                (warnings.empty() ? "" : "; ") + fileName(plugin.path) + " has the unique ID " +
                host::uniqueIdText(plugin.uniqueId) +
                ", a placeholder that plug-in templates use; other plug-ins may have it too";
        }
    }
    return warnings.empty() ? pass() : warn(warnings);
}

}  // namespace orvanta::validate
