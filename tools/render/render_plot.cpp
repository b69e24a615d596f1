// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/render_plot.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <numbers>
#include <vector>

namespace orvanta {
namespace {

// Turns the analysis of a mono signal into a PNG with a waveform panel, a spectrogram panel and a
// colour scale. Samples are fed in through add(); write() then finishes the analysis, draws both
// panels on one cairo surface and streams the PNG to the caller's open file. The drawing helpers
// share the pixel bounds below and one cairo context, whose colour, line width, dash and font size
// carry over from one helper to the next. colourAt() serves both the spectrogram pixels and the
// scale beside them, so the two agree.
constexpr PlotArea kWave = RenderPlot::kWaveArea;
constexpr PlotArea kSpec = RenderPlot::kSpectrogramArea;
constexpr int kLeft = kWave.left;
constexpr int kRight = kWave.right;
constexpr int kWaveTop = kWave.top;
constexpr int kWaveBottom = kWave.bottom;
constexpr int kSpecTop = kSpec.top;
constexpr int kSpecBottom = kSpec.bottom;
constexpr int kBarLeft = kRight + 22;
constexpr int kBarRight = kBarLeft + 18;

constexpr float kTopDb = RenderPlot::kTopDb;
constexpr float kBottomDb = RenderPlot::kBottomDb;

// kLeft and kRight come from the waveform area alone but place both panels, so a moment in time
// falls on the same x in each.
static_assert(kWave.left == kSpec.left && kWave.right == kSpec.right);

struct Rgb {
    double r, g, b;
};

// Dark blue through purple, red and orange to pale yellow.
constexpr Rgb kColourStops[] = {
    {0.00, 0.00, 0.02}, {0.10, 0.05, 0.35}, {0.45, 0.05, 0.55}, {0.80, 0.15, 0.35},
    {0.97, 0.45, 0.10}, {1.00, 0.80, 0.25}, {1.00, 1.00, 0.85},
};

// Maps kBottomDb..kTopDb onto the evenly spaced colour stops and blends the two neighbours. With
// the range -100..0 and seven stops, -75 dB gives t = 0.25 and position 1.5, halfway between stops
// 1 and 2.
Rgb colourAt(float db) {
    // Written so that NaN and infinities land on an end of the scale too.
    const float scaled = (db - kBottomDb) / (kTopDb - kBottomDb);
    // A comparison with NaN is false, so NaN takes the 0 branch and gets the darkest colour, as
    // does minus infinity.
    const double t = scaled > 0.0f ? (scaled < 1.0f ? scaled : 1.0f) : 0.0f;
    constexpr int last = static_cast<int>(std::size(kColourStops)) - 1;
    const double position = t * last;
    // At the top of the scale position is 6; capping i at 5 keeps i + 1 inside the table, and f
    // becomes 1, which yields the last stop exactly.
    const int i = std::min(static_cast<int>(position), last - 1);
    const double f = position - i;
    const Rgb& a = kColourStops[i];
    const Rgb& b = kColourStops[i + 1];
    return {a.r + f * (b.r - a.r), a.g + f * (b.g - a.g), a.b + f * (b.b - a.b)};
}

// Rounds span / wantedTicks up to 1, 2 or 5 times a power of ten, so there are about as many ticks
// as wanted or fewer: 180 over 12 gives 15 and then 20; 3 over 12 gives 0.25 and then 0.5. The
// span must be above zero because of the logarithm.
double niceStep(double span, int wantedTicks) {
    const double raw = span / std::max(wantedTicks, 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * magnitude >= raw) {
            return m * magnitude;
        }
    }
    return 10.0 * magnitude;
}

// Places the inked box of the string, not its baseline origin, against (x, y): an alignment of 0
// puts the left or top edge there, 0.5 the centre and 1 the right or bottom edge. Subtracting the
// bearings cancels the offset between cairo's text origin and that box.
void text(cairo_t* cr, double x, double y, const char* s, double alignX, double alignY) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, s, &extents);
    cairo_move_to(cr, x - extents.width * alignX - extents.x_bearing,
                  y - extents.height * alignY - extents.y_bearing);
    cairo_show_text(cr, s);
}

// The half-pixel shift centres the one-pixel stroke on pixel centres, so it stays sharp and lies
// just inside the given bounds.
void frame(cairo_t* cr, double left, double top, double right, double bottom) {
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.6);
    cairo_set_line_width(cr, 1.0);
    cairo_rectangle(cr, left + 0.5, top + 0.5, right - left - 1, bottom - top - 1);
    cairo_stroke(cr);
}

void drawTimeAxis(cairo_t* cr, double seconds, int top, int bottom, bool labels) {
    const double width = kRight - kLeft;
    const double step = seconds > 0 ? niceStep(seconds, 12) : 1.0;
    cairo_set_line_width(cr, 1.0);
    // The small allowance keeps a tick that belongs at the very end, since repeated addition of
    // the step can overshoot by a rounding error. A length of zero draws no ticks.
    for (double t = 0; seconds > 0 && t <= seconds + step * 1e-9; t += step) {
        const double x = std::round(kLeft + t / seconds * width) + 0.5;
        cairo_set_source_rgba(cr, 0.6, 0.6, 0.65, 0.25);
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x, bottom);
        cairo_stroke(cr);
        if (labels) {
            char label[32];
            std::snprintf(label, sizeof label, step < 1 ? "%.1f" : "%.0f", t);
            cairo_set_source_rgb(cr, 0.85, 0.85, 0.88);
            text(cr, x, bottom + 6, label, 0.5, 0.0);
        }
    }
    if (labels) {
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.88);
        text(cr, (kLeft + kRight) / 2.0, bottom + 26, "time (s)", 0.5, 0.0);
    }
}

// Used by both drawWave() and its legend, so the key cannot drift from the picture.
constexpr Rgb kPeakShade = {0.20, 0.55, 0.85};
constexpr Rgb kRmsShade = {0.55, 0.85, 1.0};
constexpr Rgb kFullScale = {0.95, 0.45, 0.20};

void setColour(cairo_t* cr, const Rgb& c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// The two shades and the full-scale line, in the margin right of the waveform.
void drawWaveLegend(cairo_t* cr) {
    const double x = kRight + 10;
    struct Entry {
        Rgb colour;
        const char* label;
        bool line;
    };
    const Entry entries[] = {
        {kPeakShade, "peak", false}, {kRmsShade, "RMS", false}, {kFullScale, "full scale", true}};
    double y = kWaveTop + 12;
    for (const Entry& e : entries) {
        setColour(cr, e.colour);
        if (e.line) {
            cairo_set_line_width(cr, 2.0);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + 14, y);
            cairo_stroke(cr);
        } else {
            cairo_rectangle(cr, x, y - 6, 14, 12);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.88);
        text(cr, x + 20, y, e.label, 0.0, 0.5);
        y += 22;
    }
}

void drawWave(cairo_t* cr, const RenderPlot& plot) {
    const Spectrogram& analysis = plot.analysis();
    const int width = kRight - kLeft;
    const double mid = plot.amplitudeY(0.0);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.08);
    cairo_rectangle(cr, kLeft, kWaveTop, width, kWaveBottom - kWaveTop);
    cairo_fill(cr);

    // The grid: the axis's ends and round steps between them; full scale is drawn apart.
    const double limit = plot.waveLimit();
    // A limit of 1 gives a step of 0.5 and lines at 0, 0.5 and 1 on both sides; a limit of 3 gives
    // a step of 2 and lines at 0, 2 and 3.
    const double step = niceStep(limit, 2);
    std::vector<double> levels = {-limit, limit};
    // Stopping a quarter step short of the limit avoids drawing the end twice or crowding its
    // label with a line just beside it.
    for (double level = step; level < limit - step * 0.25; level += step) {
        levels.insert(levels.end(), {-level, level});
    }
    levels.push_back(0.0);
    cairo_set_line_width(cr, 1.0);
    for (double level : levels) {
        // Plus and minus 1 are left to the dashed full-scale lines, which are drawn after the
        // waveform and carry their own labels.
        if (std::fabs(std::fabs(level) - 1.0) < 1e-9) {
            continue;
        }
        const double y = std::round(RenderPlot::amplitudeY(level, limit)) + 0.5;
        cairo_set_source_rgba(cr, 0.6, 0.6, 0.65, level == 0.0 ? 0.5 : 0.25);
        cairo_move_to(cr, kLeft, y);
        cairo_line_to(cr, kRight, y);
        cairo_stroke(cr);
        char label[16];
        std::snprintf(label, sizeof label, "%g", level);
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.88);
        text(cr, kLeft - 8, y, label, 1.0, 0.5);
    }
    drawTimeAxis(cr, analysis.totalFrames() / analysis.sampleRate(), kWaveTop, kWaveBottom, false);

    const auto& wave = analysis.wave();
    const int columns = static_cast<int>(wave.size());
    // The peak pass goes first and the RMS pass paints over it, so the RMS band shows inside the
    // peak band. With no columns the inner loop does not run, and nothing is divided by their
    // count.
    for (int pass = 0; pass < 2; ++pass) {
        setColour(cr, pass == 0 ? kPeakShade : kRmsShade);
        for (int c = 0; c < columns; ++c) {
            const WaveColumn& w = wave[c];
            const double top = pass == 0 ? std::clamp<double>(w.max, -limit, limit)
                                         : std::min<double>(w.rms, limit);
            const double bottom = pass == 0 ? std::clamp<double>(w.min, -limit, limit)
                                            : -std::min<double>(w.rms, limit);
            const double x = kLeft + c * double(width) / columns;
            // The overload that takes the limit matters here: the other one scans the whole
            // waveform through waveLimit() on each call.
            const double y0 = RenderPlot::amplitudeY(top, limit);
            const double y1 = RenderPlot::amplitudeY(bottom, limit);
            // At least one pixel high, so that silence still shows as a thin line.
            cairo_rectangle(cr, x, y0, double(width) / columns, std::max(y1 - y0, 1.0));
        }
        // The rectangles of a pass gather in one path and are filled together in the colour set at
        // its start.
        cairo_fill(cr);
    }

    // Full scale, over the waveform so that what passes it shows.
    const double dashes[] = {6.0, 4.0};
    cairo_set_dash(cr, dashes, 2, 0.0);
    for (double level : {-1.0, 1.0}) {
        const double y = std::round(RenderPlot::amplitudeY(level, limit)) + 0.5;
        setColour(cr, kFullScale);
        cairo_move_to(cr, kLeft, y);
        cairo_line_to(cr, kRight, y);
        cairo_stroke(cr);
        text(cr, kLeft - 8, y, level > 0 ? "1" : "-1", 1.0, 0.5);
    }
    // The dash pattern stays in the context until it is changed; without this reset the legend's
    // line and the frames would be dashed too.
    cairo_set_dash(cr, nullptr, 0, 0.0);
    drawWaveLegend(cr);

    cairo_set_source_rgb(cr, 0.85, 0.85, 0.88);
    // The rotation turns the label to read upwards; save and restore confine it, so the frame
    // drawn next uses normal coordinates.
    cairo_save(cr);
    cairo_translate(cr, 20, mid);
    cairo_rotate(cr, -std::numbers::pi / 2);
    text(cr, 0, 0, "amplitude", 0.5, 0.5);
    cairo_restore(cr);
    frame(cr, kLeft, kWaveTop, kRight, kWaveBottom);
}

bool drawSpectrogram(cairo_t* cr, const Spectrogram& analysis) {
    const int width = kRight - kLeft;
    const int height = kSpecBottom - kSpecTop;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return false;
    }
    // cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards,
    // or it may work from stale contents.
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) {
        // Image rows run downwards while analysis rows run upwards in frequency, so y is flipped:
        // the bottom line reads row 0. The scaling also copes with a row count that differs from
        // the pixel height.
        const int row =
            std::clamp(static_cast<int>((height - 1 - y) * double(analysis.rows()) / height), 0,
                       analysis.rows() - 1);
        // The stride is in bytes and may exceed width * 4, so each line's start is computed from
        // it. An RGB24 pixel is a native 32-bit word laid out as 0xRRGGBB, the form levelColour()
        // returns.
        auto* pixels = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            const int column = std::clamp(static_cast<int>(x * double(analysis.columns()) / width),
                                          0, analysis.columns() - 1);
            pixels[x] = levelColour(analysis.level(column, row));
        }
    }
    cairo_surface_mark_dirty(image);
    cairo_set_source_surface(cr, image, kLeft, kSpecTop);
    cairo_paint(cr);
    // Drops only this function's reference; the context keeps its own for as long as the image is
    // its source.
    cairo_surface_destroy(image);

    // Frequency axis.
    cairo_set_line_width(cr, 1.0);
    const double lowLog = std::log10(analysis.lowHz());
    const double highLog = std::log10(analysis.highHz());
    for (double decade = 1; decade <= 1e5; decade *= 10) {
        for (double m : {1.0, 2.0, 5.0}) {
            const double hz = m * decade;
            // The loops offer 1, 2 and 5 of each decade whatever the axis covers; this keeps those
            // that fall on it.
            if (hz < analysis.lowHz() || hz > analysis.highHz()) {
                continue;
            }
            // Must stay the same mapping as RenderPlot::frequencyY(), or the grid and the
            // positions that function reports would disagree.
            const double y =
                std::round(kSpecBottom - (std::log10(hz) - lowLog) / (highLog - lowLog) * height) +
                0.5;
            cairo_set_source_rgba(cr, 0.9, 0.9, 0.95, 0.25);
            cairo_move_to(cr, kLeft, y);
            cairo_line_to(cr, kRight, y);
            cairo_stroke(cr);
            char label[16];
            if (hz >= 1000) {
                std::snprintf(label, sizeof label, "%gk", hz / 1000);
            } else {
                std::snprintf(label, sizeof label, "%g", hz);
            }
            cairo_set_source_rgb(cr, 0.85, 0.85, 0.88);
            text(cr, kLeft - 8, y, label, 1.0, 0.5);
        }
    }
    cairo_save(cr);
    cairo_translate(cr, 20, (kSpecTop + kSpecBottom) / 2.0);
    cairo_rotate(cr, -std::numbers::pi / 2);
    text(cr, 0, 0, "frequency (Hz)", 0.5, 0.5);
    cairo_restore(cr);
    drawTimeAxis(cr, analysis.totalFrames() / analysis.sampleRate(), kSpecTop, kSpecBottom, true);
    frame(cr, kLeft, kSpecTop, kRight, kSpecBottom);

    // Colour scale.
    for (int y = kSpecTop; y < kSpecBottom; ++y) {
        // Dividing by height - 1 makes the first line exactly kTopDb and the last exactly
        // kBottomDb. The labels below invert the same formula, so -20 dB sits a fifth of the way
        // down.
        const float db = kTopDb - (y - kSpecTop) * (kTopDb - kBottomDb) / (height - 1);
        const Rgb c = colourAt(db);
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_rectangle(cr, kBarLeft, y, kBarRight - kBarLeft, 1);
        cairo_fill(cr);
    }
    frame(cr, kBarLeft, kSpecTop, kBarRight, kSpecBottom);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.88);
    for (float db = kTopDb; db >= kBottomDb; db -= 20) {
        const double y = kSpecTop + (kTopDb - db) / (kTopDb - kBottomDb) * (height - 1);
        char label[16];
        std::snprintf(label, sizeof label, "%.0f", db);
        text(cr, kBarRight + 6, y, label, 0.0, 0.5);
    }
    text(cr, (kBarLeft + kBarRight) / 2.0, kSpecTop - 8, "dBFS", 0.5, 1.0);
    return true;
}

}  // namespace

// Cairo goes first because its cached fonts can still refer to fontconfig data. Its reset expects
// that no cairo object is alive any more, so surfaces and contexts must be destroyed before this
// call.
void releaseDrawingCaches() {
    cairo_debug_reset_static_data();
    FcFini();
}

// The blended channels stay within 0..1, so each rounds to at most 255 and cannot spill into its
// neighbour. The top of the scale, (1.00, 1.00, 0.85), becomes 0xFFFFD9.
std::uint32_t levelColour(float db) {
    const Rgb c = colourAt(db);
    auto channel = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
    return (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

double RenderPlot::waveLimit() const {
    float largest = 0.0f;
    for (const WaveColumn& w : analysis_.wave()) {
        largest = std::max({largest, -w.min, w.max});
    }
    // 1, 1.5, 2, 3, 5, 7.5 times a power of ten, and never below full scale.
    double limit = 1.0;
    // Skipped when the largest sample is at most 1. A peak of 1.2 stops at 1.5; a peak of 8 passes
    // all six factors of the first decade and stops at 10.
    for (double decade = 1.0; limit < largest; decade *= 10) {
        for (double m : {1.0, 1.5, 2.0, 3.0, 5.0, 7.5}) {
            limit = m * decade;
            if (limit >= largest) {
                break;
            }
        }
    }
    return limit;
}

// Walks all waveform columns to find the limit, so loops should fetch waveLimit() once and use the
// overload below.
double RenderPlot::amplitudeY(double level) const {
    return amplitudeY(level, waveLimit());
}

double RenderPlot::amplitudeY(double level, double limit) {
    const double mid = (kWaveTop + kWaveBottom) / 2.0;
    // Two pixels are kept free at each end: with the panel at 44..250 the middle is 147 and half
    // is 101, so the limits land on 46 and 248.
    const double half = (kWaveBottom - kWaveTop) / 2.0 - 2;
    return mid - level / limit * half;
}

// Equal frequency ratios take equal heights: on an axis from 20 Hz to 20 kHz, 200 Hz lies a third
// of the way up. The low end must be above zero for the logarithm.
double RenderPlot::frequencyY(double hz) const {
    const double lowLog = std::log10(analysis_.lowHz());
    const double highLog = std::log10(analysis_.highHz());
    return kSpecBottom - (std::log10(hz) - lowLog) / (highLog - lowLog) * (kSpecBottom - kSpecTop);
}

// The analysis is given the spectrogram panel's size in pixels, 1092 by 492, so changing the plot
// areas changes its resolution as well.
RenderPlot::RenderPlot(std::int64_t totalFrames, double sampleRate)
    : analysis_(totalFrames, sampleRate, kRight - kLeft, kSpecBottom - kSpecTop) {}

namespace {

// Carries the descriptor into cairo's write callback and the errno back out, since the callback
// can return only a cairo status. It does not own the descriptor.
struct PngSink {
    int fd;
    int failure = 0;
};

// Loops because write() may accept only part of the data, and retries when a signal interrupts it.
// A result of 0 is reported as EIO, as retrying it could loop forever.
cairo_status_t writePng(void* closure, const unsigned char* data, unsigned int length) {
    auto& sink = *static_cast<PngSink*>(closure);
    while (length > 0) {
        const ssize_t done = ::write(sink.fd, data, length);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            sink.failure = done < 0 ? errno : EIO;
            return CAIRO_STATUS_WRITE_ERROR;
        }
        data += done;
        length -= static_cast<unsigned int>(done);
    }
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool RenderPlot::write(const OutputFile& file, const std::string& title, std::string& error) {
    // Has to come before any drawing, so that the last columns are part of both panels and of the
    // waveform's limit.
    analysis_.finish();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.11, 0.11, 0.14);
    cairo_paint(cr);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);

    drawWave(cr, *this);
    const bool drawn = drawSpectrogram(cr, analysis_);
    // Affects only the title; the panels' labels are already drawn at size 12.
    cairo_set_font_size(cr, 15);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.97);
    // Plug-ins name themselves in any encoding; cairo takes only valid UTF-8.
    std::string shownTitle = title;
    for (char& c : shownTitle) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
            c = '?';
        }
    }
    text(cr, kLeft, 14, shownTitle.c_str(), 0.0, 0.0);

    // A cairo context keeps its first error and ignores later drawing, so one check here covers
    // all the calls above. It is read now because the context is destroyed next.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_status_t written = CAIRO_STATUS_SUCCESS;
    PngSink sink{file.fd()};
    if (drawn && status == CAIRO_STATUS_SUCCESS) {
        written = cairo_surface_write_to_png_stream(surface, writePng, &sink);
    }
    cairo_surface_destroy(surface);
    if (!drawn || status != CAIRO_STATUS_SUCCESS) {
        error = "cannot draw the plot: " +
                std::string(cairo_status_to_string(drawn ? status : CAIRO_STATUS_NO_MEMORY));
        return false;
    }
    if (written != CAIRO_STATUS_SUCCESS) {
        // Prefers the system's reason, such as a full disk, recorded by writePng(); cairo's own
        // text serves when the failure did not come from write().
        error = "cannot write " + file.shownName() + ": " +
                (sink.failure != 0 ? std::strerror(sink.failure) : cairo_status_to_string(written));
        return false;
    }
    return true;
}

}  // namespace orvanta
