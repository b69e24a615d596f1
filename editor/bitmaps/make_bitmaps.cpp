// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the editor's four bitmaps, 129 to 132, as 8-bit palette BMP files into the folder given
// as the only argument. Their output is kept in the repository next to this program; run it
// again after changing a picture here.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Rgb {
    std::uint8_t red, green, blue;
};

constexpr Rgb grey(std::uint8_t n) {
    return {n, n, n};
}

// A picture as palette indexes, drawn by palette colour.
class PaletteImage {
  public:
    PaletteImage(int width, int height, std::vector<Rgb> palette)
        : width_(width),
          height_(height),
          palette_(std::move(palette)),
          pixels_(static_cast<std::size_t>(width) * height, 0) {}

    void set(int x, int y, Rgb color) {
        pixels_[static_cast<std::size_t>(y) * width_ + x] = indexOf(color);
    }
    void fill(int x0, int y0, int x1, int y1, Rgb color) {  // inclusive corners
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                set(x, y, color);
            }
        }
    }

    bool writeBmp(const std::string& path) const;

  private:
    std::uint8_t indexOf(Rgb color) const {
        for (std::size_t i = 0; i < palette_.size(); ++i) {
            const Rgb& p = palette_[i];
            if (p.red == color.red && p.green == color.green && p.blue == color.blue) {
                return static_cast<std::uint8_t>(i);
            }
        }
        std::fprintf(stderr, "colour %d,%d,%d is not in the palette\n", color.red, color.green,
                     color.blue);
        std::exit(1);
    }

    int width_;
    int height_;
    std::vector<Rgb> palette_;
    std::vector<std::uint8_t> pixels_;
};

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

bool PaletteImage::writeBmp(const std::string& path) const {
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width_) + 3) & ~3u;
    const std::uint32_t paletteBytes = static_cast<std::uint32_t>(palette_.size()) * 4;
    const std::uint32_t pixelOffset = 14 + 40 + paletteBytes;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height_);

    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, pixelOffset + imageBytes);
    put32(out, 0);
    put32(out, pixelOffset);
    put32(out, 40);  // info header size
    put32(out, static_cast<std::uint32_t>(width_));
    put32(out, static_cast<std::uint32_t>(height_));  // positive: rows stored bottom up
    put16(out, 1);                                    // planes
    put16(out, 8);                                    // bits per pixel
    put32(out, 0);                                    // no compression
    put32(out, imageBytes);
    put32(out, 2835);  // 72 dots per inch
    put32(out, 2835);
    put32(out, static_cast<std::uint32_t>(palette_.size()));
    put32(out, 0);
    for (const Rgb& p : palette_) {
        out.push_back(p.blue);
        out.push_back(p.green);
        out.push_back(p.red);
        out.push_back(0);
    }
    for (int y = height_ - 1; y >= 0; --y) {
        for (int x = 0; x < width_; ++x) {
            out.push_back(pixels_[static_cast<std::size_t>(y) * width_ + x]);
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(width_); pad < rowBytes; ++pad) {
            out.push_back(0);
        }
    }

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && written;
}

const Rgb kWhite = grey(255);
const Rgb kBlack = grey(0);
const Rgb kGreen = {102, 204, 51};

// 160 x 16: the track of a normal row, a dark field with a bevel and a groove.
PaletteImage track() {
    PaletteImage image(160, 16, {kWhite, grey(113), grey(92), grey(24), kBlack});
    image.fill(0, 0, 159, 15, grey(24));
    image.fill(1, 0, 158, 0, grey(113));
    image.fill(0, 0, 0, 15, kBlack);
    image.fill(0, 15, 158, 15, kBlack);
    image.fill(159, 0, 159, 14, kWhite);
    image.set(159, 15, grey(113));
    image.fill(3, 7, 155, 7, grey(92));
    image.fill(3, 9, 155, 9, kBlack);
    image.set(3, 8, kBlack);
    return image;
}

// 12 x 14: the handle of a normal row, vertical grey stripes; its white pixels are transparent.
PaletteImage handle() {
    const std::uint8_t greys[] = {255, 245, 235, 211, 198, 167, 150, 113, 92, 48, 24, 0};
    std::vector<Rgb> palette;
    for (std::uint8_t n : greys) {
        palette.push_back(grey(n));
    }
    PaletteImage image(12, 14, palette);
    const std::uint8_t stripes[12] = {255, 211, 235, 245, 113, 198, 24, 235, 198, 150, 24, 0};
    for (int y = 1; y <= 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            image.set(x, y, grey(stripes[x]));
        }
    }
    image.set(5, 1, grey(211));  // a highlight at the top of the ridge
    image.set(5, 2, grey(211));
    image.set(6, 11, grey(48));  // the centre line fades towards the bottom
    image.set(6, 12, grey(92));
    image.set(0, 0, grey(167));
    image.set(1, 0, grey(92));
    image.fill(2, 0, 11, 0, kBlack);
    const std::uint8_t bottom[12] = {255, 245, 235, 255, 245, 235, 211, 235, 245, 235, 211, 198};
    for (int x = 0; x < 12; ++x) {
        image.set(x, 13, grey(bottom[x]));
    }
    return image;
}

// 160 x 16: the track of a read-only row, a flat field with a line and black end blocks.
PaletteImage readOnlyTrack() {
    PaletteImage image(160, 16, {kWhite, grey(113), grey(92), grey(24), kBlack});
    image.fill(0, 0, 159, 15, grey(24));
    image.fill(0, 7, 159, 7, grey(92));
    image.fill(0, 1, 10, 6, kBlack);
    image.fill(155, 2, 159, 6, kBlack);
    image.fill(0, 8, 6, 13, kBlack);
    image.fill(153, 8, 159, 13, kBlack);
    return image;
}

// 12 x 14: the marker of a read-only row, a green bar on black; no white, so drawn opaque.
PaletteImage readOnlyMarker() {
    PaletteImage image(12, 14, {kBlack, kWhite, kGreen, grey(92)});
    image.fill(0, 0, 11, 13, kBlack);
    image.fill(0, 6, 4, 6, grey(92));
    image.fill(7, 6, 11, 6, grey(92));
    image.fill(5, 0, 6, 12, kGreen);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const struct {
        int id;
        PaletteImage image;
    } bitmaps[] = {
        {129, track()},
        {130, handle()},
        {131, readOnlyTrack()},
        {132, readOnlyMarker()},
    };
    for (const auto& bitmap : bitmaps) {
        const std::string path = folder + "/bitmap" + std::to_string(bitmap.id) + ".bmp";
        if (!bitmap.image.writeBmp(path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
