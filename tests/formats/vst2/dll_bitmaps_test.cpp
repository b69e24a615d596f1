// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows only: each plug-in DLL carries the editor's bitmaps as BITMAP resources, found by
// number with the DLL's module handle, and they are the committed BMP files.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/formats/vst2/plugin_file.h"

namespace orvanta::test {
namespace {

struct BitmapCase {
    int id;
    int width;
    int height;
};

constexpr BitmapCase kBitmaps[] = {{129, 160, 16}, {130, 12, 14}, {131, 160, 16}, {132, 12, 14}};

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class DllBitmaps : public LoadedPlugin {
  protected:
    HMODULE module() const { return GetModuleHandleA(GetParam().path); }
};

TEST_P(DllBitmaps, AreTheEditorBitmapFilesByNumber) {
    const HMODULE dll = module();
    ASSERT_NE(dll, nullptr);
    for (const BitmapCase& c : kBitmaps) {
        SCOPED_TRACE(c.id);
        HRSRC found = FindResourceA(dll, MAKEINTRESOURCEA(c.id), MAKEINTRESOURCEA(2));  // RT_BITMAP
        ASSERT_NE(found, nullptr);
        const auto* data =
            static_cast<const unsigned char*>(LockResource(LoadResource(dll, found)));
        ASSERT_NE(data, nullptr);
        // A BITMAP resource is the file without its 14-byte file header.
        const auto file =
            readFile(std::string(ORVANTA_BITMAP_DIR) + "/bitmap" + std::to_string(c.id) + ".bmp");
        ASSERT_GT(file.size(), 14u);
        ASSERT_EQ(SizeofResource(dll, found), file.size() - 14);
        EXPECT_TRUE(std::equal(file.begin() + 14, file.end(), data));

        HBITMAP bitmap = static_cast<HBITMAP>(
            LoadImageA(dll, MAKEINTRESOURCEA(c.id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        ASSERT_NE(bitmap, nullptr);
        BITMAP info{};
        ASSERT_NE(GetObjectA(bitmap, sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, c.width);
        EXPECT_EQ(info.bmHeight, c.height);
        EXPECT_EQ(info.bmBitsPixel, 8);
        DeleteObject(bitmap);
    }
    EXPECT_EQ(FindResourceA(dll, MAKEINTRESOURCEA(133), MAKEINTRESOURCEA(2)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, DllBitmaps, ::testing::ValuesIn(kPluginFiles), pluginFileName);

}  // namespace
}  // namespace orvanta::test
