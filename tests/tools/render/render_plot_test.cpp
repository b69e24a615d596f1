// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The render's picture, read back from the PNG: a tone lands on its frequency row with the
// colour of its level, and the waveform reaches the tone's amplitude.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "tools/render/output_file.h"
#include "tools/render/render_plot.h"

namespace orvanta {
namespace {

// Synthetic sines are fed in blocks to a RenderPlot, and the result is checked either in the PNG
// it writes or in the analysis tables it holds. For the picture, the plot writes into an
// OutputFile that is committed before PlotImage opens the same path. The rows where a tone should
// appear come from the plot's own frequencyY and amplitudeY, so the tests follow its axes instead
// of fixed pixel rows. For the tables, plots fed the same signal in different block sizes are
// finished and then compared cell by cell.
std::vector<float> sine(double hz, double amplitude, double seconds, double rate) {
    std::vector<float> out(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * i / rate));
    }
    return out;
}

// Hands over the signal in order, with a shorter last block when the length is no multiple of
// `block`: 132300 samples in blocks of 512 make 258 full blocks and one of 204. `block` must be
// positive, or the loop would not advance.
void feed(RenderPlot& plot, const std::vector<float>& signal, int block) {
    for (std::size_t i = 0; i < signal.size(); i += block) {
        plot.add(&signal[i], static_cast<int>(std::min<std::size_t>(block, signal.size() - i)));
    }
}

// Plain sum of the three channels, 0 to 765. Comparing levels through it relies on the colour
// scale growing brighter as the level rises.
int brightness(std::uint32_t rgb) {
    return int((rgb >> 16) & 0xFF) + int((rgb >> 8) & 0xFF) + int(rgb & 0xFF);
}

// Owns the cairo surface for as long as the image is examined. Check ok() before reading pixels.
class PlotImage {
  public:
    // Cairo returns an error surface, not null, when the PNG cannot be read, so ok() and the
    // destructor work in that case too.
    explicit PlotImage(const std::string& path)
        : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
    ~PlotImage() { cairo_surface_destroy(surface_); }
    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }
    // The stride counts bytes, so the row offset is added before the cast to 32-bit pixels. The
    // mask drops the top byte and leaves 0xRRGGBB, the form of the colours compared here.
    // Coordinates are not checked against the image size.
    std::uint32_t pixel(int x, int y) const {
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
    }

  private:
    cairo_surface_t* surface_;
};

TEST(RenderPlotTest, ToneShowsOnItsFrequencyRowAndWaveformAtItsAmplitude) {
    struct Case {
        double hz;
        double amplitude;
        double rate;
    };
    // Frequencies between the grid lines of the frequency axis.
    const Case cases[] = {{1500.0, 0.5, 44100}, {140.0, 0.25, 48000}, {7000.0, 1.0, 96000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hz) + " Hz at " + std::to_string(c.rate));
        const std::vector<float> signal = sine(c.hz, c.amplitude, 3.0, c.rate);
        RenderPlot plot(static_cast<std::int64_t>(signal.size()), c.rate);
        feed(plot, signal, 512);
        const std::string path = ::testing::TempDir() + "/render_plot_test.png";
        OutputFile file;
        std::string error;
        ASSERT_TRUE(file.create(path, error)) << error;
        ASSERT_TRUE(plot.write(file, "test tone", error)) << error;
        ASSERT_TRUE(file.commit(error)) << error;

        PlotImage image(path);
        ASSERT_TRUE(image.ok());
        EXPECT_EQ(image.width(), RenderPlot::kWidth);
        EXPECT_EQ(image.height(), RenderPlot::kHeight);

        const PlotArea area = RenderPlot::kSpectrogramArea;
        // A column between the grid lines of the time axis.
        const int x = area.left + (area.right - area.left) * 37 / 100;
        // Both scans leave out the rows at the area's edge, and the strict comparison keeps the
        // topmost of equally bright rows.
        int brightest = area.top;
        for (int y = area.top + 1; y < area.bottom - 1; ++y) {
            if (brightness(image.pixel(x, y)) > brightness(image.pixel(x, brightest))) {
                brightest = y;
            }
        }
        EXPECT_NEAR(brightest, plot.frequencyY(c.hz), 2.0);
        // Hann scalloping costs up to 1.5 dB below the tone's level.
        const double db = 20 * std::log10(c.amplitude);
        // Amplitude 0.5 is about -6.0 dB, so the colour must lie between those of -8.0 and -5.5
        // dB. The lower margin leaves half a decibel beyond the scalloping loss.
        EXPECT_GE(brightness(image.pixel(x, brightest)),
                  brightness(levelColour(static_cast<float>(db - 2.0))));
        EXPECT_LE(brightness(image.pixel(x, brightest)),
                  brightness(levelColour(static_cast<float>(db + 0.5))));
        // Two octaves away, the picture is dark.
        for (double far : {c.hz / 4, c.hz * 4}) {
            const double y = plot.frequencyY(far);
            // A frequency two octaves off can fall outside the axis, where there is no row to
            // test.
            if (y > area.top && y < area.bottom) {
                EXPECT_LT(brightness(image.pixel(x, int(y))), brightness(levelColour(-70.0f)))
                    << far << " Hz";
            }
        }

        // The waveform's outline over a few columns, enough for a whole cycle of the tone.
        const PlotArea wave = RenderPlot::kWaveArea;
        // Starts at the bottom and only looks above the best row so far, so it ends as the highest
        // match over all ten columns. Without a match it stays at the bottom and the check below
        // fails.
        int top = wave.bottom;
        for (int column = x; column < x + 10; ++column) {
            for (int y = wave.top + 1; y < top; ++y) {
                const std::uint32_t p = image.pixel(column, y);
                if ((p & 0xFF) > 150 && ((p >> 16) & 0xFF) < 120) {
                    top = y;
                }
            }
        }
        EXPECT_NEAR(top, plot.amplitudeY(c.amplitude), 1.5);
        std::remove(path.c_str());
    }
}

TEST(RenderPlotTest, AnalysisDoesNotDependOnTheBlockSize) {
    const double rate = 44100;
    std::vector<float> signal = sine(440.0, 0.5, 1.3, rate);
    const std::vector<float> high = sine(5000.0, 0.2, 1.3, rate);
    // The second tone enters halfway, so the tables change over time and a column filled from the
    // wrong samples would differ.
    for (std::size_t i = signal.size() / 2; i < signal.size(); ++i) {
        signal[i] += high[i];
    }
    RenderPlot reference(static_cast<std::int64_t>(signal.size()), rate);
    // The reference takes the whole signal as one block, so no block boundary can affect it.
    feed(reference, signal, static_cast<int>(signal.size()));
    reference.finish();
    // One sample at a time, an odd size that drifts against any power-of-two window, and a large
    // block.
    for (int block : {1, 63, 4096}) {
        SCOPED_TRACE("block " + std::to_string(block));
        RenderPlot plot(static_cast<std::int64_t>(signal.size()), rate);
        feed(plot, signal, block);
        plot.finish();
        const Spectrogram& a = plot.analysis();
        const Spectrogram& b = reference.analysis();
        int differences = 0;
        for (int col = 0; col < a.columns(); ++col) {
            for (int row = 0; row < a.rows(); ++row) {
                // Exact comparison on purpose: even a rounding difference between block sizes
                // counts. Each mismatch adds one, so a failure reports how many cells differ.
                differences += a.level(col, row) != b.level(col, row);
            }
            differences += a.wave()[col].max != b.wave()[col].max;
        }
        EXPECT_EQ(differences, 0);
    }
}

// Writes the plot to a PNG and returns its path; the caller removes the file. It uses EXPECT
// because gtest's ASSERT macros need a function that returns void.
std::string drawn(RenderPlot& plot, const std::string& name) {
    const std::string path = ::testing::TempDir() + "/" + name;
    OutputFile file;
    std::string error;
    EXPECT_TRUE(file.create(path, error)) << error;
    EXPECT_TRUE(plot.write(file, name, error)) << error;
    EXPECT_TRUE(file.commit(error)) << error;
    return path;
}

// Whether two colours are the same but for cairo's rounding.
bool near(std::uint32_t a, std::uint32_t b) {
    // Each channel may differ by up to 2, so 0x348ED8 still matches 0x338CD9 with differences of
    // 1, 2 and 1.
    for (int shift : {0, 8, 16}) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) {
            return false;
        }
    }
    return true;
}

TEST(RenderPlotTest, HugeAndNonFiniteSamplesStayInsideTheTables) {
    const double rate = 44100;
    std::vector<float> signal = sine(440.0, 1.0, 2.0, rate);
    // Finite values whose squares overflow a float, values close to the float maximum, both
    // infinities and NaN.
    const float wild[] = {1e36f, -1e36f, INFINITY, -INFINITY, NAN, 3e38f, -3e38f, 1e30f};
    for (std::size_t i = 0; i < signal.size(); ++i) {
        // Every seventh sample takes the next wild value in turn: sample 14 gets wild[2], an
        // infinity. In the second half the rest of the tone is scaled to 1e36, so whole windows
        // there are huge as well.
        if (i % 7 == 0) {
            signal[i] = wild[(i / 7) % std::size(wild)];
        } else if (i > signal.size() / 2) {
            signal[i] *= 1e36f;
        }
    }
    RenderPlot plot(static_cast<std::int64_t>(signal.size()), rate);
    feed(plot, signal, 512);
    const std::string path = drawn(plot, "render_plot_test_huge.png");
    const Spectrogram& a = plot.analysis();
    for (int col = 0; col < a.columns(); ++col) {
        for (int row = 0; row < a.rows(); ++row) {
            ASSERT_TRUE(std::isfinite(a.level(col, row))) << col << ", " << row;
        }
    }
    EXPECT_TRUE(std::isfinite(plot.waveLimit()));
    // The axis must have grown for the huge samples while its end stays finite.
    EXPECT_GE(plot.waveLimit(), 1e5);
    PlotImage image(path);
    EXPECT_TRUE(image.ok());
    // Any level has a colour of the scale: the ends for what lies beyond it.
    EXPECT_EQ(levelColour(NAN), levelColour(-1000.0f));
    EXPECT_EQ(levelColour(-INFINITY), levelColour(-1000.0f));
    EXPECT_EQ(levelColour(INFINITY), levelColour(0.0f));
    EXPECT_EQ(levelColour(1e36f), levelColour(0.0f));
    EXPECT_EQ(levelColour(-1e36f), levelColour(-1000.0f));
    std::remove(path.c_str());
}

TEST(RenderPlotTest, WaveformAxisGrowsWithThePeakAndMarksFullScaleWithALegend) {
    struct Case {
        double amplitude;
        double limit;  // the axis's end
    };
    // The axis never ends below 1.0, and a larger peak takes it to a round value at or above the
    // peak: 2.7 gives 3, 9 gives 10. A peak already on such a value, like 1000, keeps it.
    const Case cases[] = {{0.5, 1.0}, {1.0, 1.0}, {2.7, 3.0}, {9.0, 10.0}, {1000.0, 1000.0}};
    constexpr std::uint32_t kPeakShade = 0x338CD9;
    constexpr std::uint32_t kRmsShade = 0x8CD9FF;
    constexpr std::uint32_t kFullScale = 0xF27333;
    for (const Case& c : cases) {
        SCOPED_TRACE("amplitude " + std::to_string(c.amplitude));
        const double rate = 44100;
        // The tone in the first half, silence in the second.
        std::vector<float> signal = sine(440.0, c.amplitude, 4.0, rate);
        // The silence starts at 2 s of 4. The column a fifth of the way across therefore shows the
        // tone, and the one at three quarters shows silence.
        std::fill(signal.begin() + std::ptrdiff_t(signal.size() / 2), signal.end(), 0.0f);
        RenderPlot plot(static_cast<std::int64_t>(signal.size()), rate);
        feed(plot, signal, 512);
        const std::string path = drawn(plot, "render_plot_test_axis.png");
        EXPECT_DOUBLE_EQ(plot.waveLimit(), c.limit);
        PlotImage image(path);
        ASSERT_TRUE(image.ok());
        const PlotArea wave = RenderPlot::kWaveArea;

        // The outline reaches the tone's amplitude, inside the area, and no further.
        const int x = wave.left + (wave.right - wave.left) / 5;
        int top = wave.bottom;
        for (int column = x; column < x + 10; ++column) {
            for (int y = wave.top + 1; y < top; ++y) {
                if (near(image.pixel(column, y), kPeakShade)) {
                    top = y;
                }
            }
        }
        EXPECT_NEAR(top, plot.amplitudeY(c.amplitude), 1.5);
        EXPECT_GT(top, wave.top);

        // Full scale, where it lies within the axis, over silence and over the tone alike.
        for (double level : {1.0, -1.0}) {
            const int y = int(std::round(plot.amplitudeY(level)));
            const int quiet = wave.left + (wave.right - wave.left) * 3 / 4;
            bool marked = false;
            // One matching pixel among twelve columns is enough, so the line need not be solid.
            for (int column = quiet; column < quiet + 12; ++column) {
                marked = marked || near(image.pixel(column, y), kFullScale);
            }
            EXPECT_TRUE(marked) << "full scale " << level << " at row " << y;
        }

        // The legend, right of the waveform: a swatch of each shade.
        const int legendX = wave.right + 17;
        EXPECT_TRUE(near(image.pixel(legendX, wave.top + 12), kPeakShade));
        EXPECT_TRUE(near(image.pixel(legendX, wave.top + 34), kRmsShade));
        EXPECT_TRUE(near(image.pixel(legendX, wave.top + 56), kFullScale));
        std::remove(path.c_str());
    }
}

}  // namespace
}  // namespace orvanta
