// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The host's record of edit gestures (begin-edit, automation, end-edit), as the editor tests of
// both window backends check it.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "host/vst_host.h"

namespace orvanta::test {

struct ExpectedEdit {
    VstInt32 opcode;
    VstInt32 index;
    float value;  // for automation
};

inline std::vector<host::HostCall> editCallsOf(const host::PluginInstance& instance) {
    std::vector<host::HostCall> edits;
    for (const host::HostCall& call : instance.calls()) {
        if (call.opcode == audioMasterBeginEdit || call.opcode == audioMasterAutomate ||
            call.opcode == audioMasterEndEdit) {
            edits.push_back(call);
        }
    }
    return edits;
}

inline void expectEditCalls(const std::vector<host::HostCall>& calls,
                            const std::vector<ExpectedEdit>& expected) {
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].opcode, expected[i].opcode) << i;
        EXPECT_EQ(calls[i].index, expected[i].index) << i;
        if (expected[i].opcode == audioMasterAutomate) {
            EXPECT_NEAR(calls[i].opt, expected[i].value, 1e-6f) << i;
        }
    }
}

}  // namespace orvanta::test
