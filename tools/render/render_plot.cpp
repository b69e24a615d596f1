// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/render_plot.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numbers>

namespace orvanta {
namespace {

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

static_assert(kWave.left == kSpec.left && kWave.right == kSpec.right);

struct Rgb {
    double r, g, b;
};

// Dark blue through purple, red and orange to pale yellow.
constexpr Rgb kColourStops[] = {
    {0.00, 0.00, 0.02}, {0.10, 0.05, 0.35}, {0.45, 0.05, 0.55}, {0.80, 0.15, 0.35},
    {0.97, 0.45, 0.10}, {1.00, 0.80, 0.25}, {1.00, 1.00, 0.85},
};

Rgb colourAt(float db) {
    const double t = std::clamp((db - kBottomDb) / (kTopDb - kBottomDb), 0.0f, 1.0f);
    constexpr int last = static_cast<int>(std::size(kColourStops)) - 1;
    const double position = t * last;
    const int i = std::min(static_cast<int>(position), last - 1);
    const double f = position - i;
    const Rgb& a = kColourStops[i];
    const Rgb& b = kColourStops[i + 1];
    return {a.r + f * (b.r - a.r), a.g + f * (b.g - a.g), a.b + f * (b.b - a.b)};
}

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

void text(cairo_t* cr, double x, double y, const char* s, double alignX, double alignY) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, s, &extents);
    cairo_move_to(cr, x - extents.width * alignX - extents.x_bearing,
                  y - extents.height * alignY - extents.y_bearing);
    cairo_show_text(cr, s);
}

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

void drawWave(cairo_t* cr, const Spectrogram& analysis) {
    const int width = kRight - kLeft;
    const double mid = RenderPlot::amplitudeY(0.0);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.08);
    cairo_rectangle(cr, kLeft, kWaveTop, width, kWaveBottom - kWaveTop);
    cairo_fill(cr);

    cairo_set_line_width(cr, 1.0);
    for (double level : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
        const double y = std::round(RenderPlot::amplitudeY(level)) + 0.5;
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
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0) {
            cairo_set_source_rgb(cr, 0.20, 0.55, 0.85);
        } else {
            cairo_set_source_rgb(cr, 0.55, 0.85, 1.0);
        }
        for (int c = 0; c < columns; ++c) {
            const WaveColumn& w = wave[c];
            const double top = pass == 0 ? std::clamp<double>(w.max, -1, 1) : std::min(w.rms, 1.0f);
            const double bottom =
                pass == 0 ? std::clamp<double>(w.min, -1, 1) : -std::min(w.rms, 1.0f);
            const double x = kLeft + c * double(width) / columns;
            const double y0 = RenderPlot::amplitudeY(top);
            const double y1 = RenderPlot::amplitudeY(bottom);
            cairo_rectangle(cr, x, y0, double(width) / columns, std::max(y1 - y0, 1.0));
        }
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.88);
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
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) {
        const int row =
            std::clamp(static_cast<int>((height - 1 - y) * double(analysis.rows()) / height), 0,
                       analysis.rows() - 1);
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
    cairo_surface_destroy(image);

    // Frequency axis.
    cairo_set_line_width(cr, 1.0);
    const double lowLog = std::log10(analysis.lowHz());
    const double highLog = std::log10(analysis.highHz());
    for (double decade = 1; decade <= 1e5; decade *= 10) {
        for (double m : {1.0, 2.0, 5.0}) {
            const double hz = m * decade;
            if (hz < analysis.lowHz() || hz > analysis.highHz()) {
                continue;
            }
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

void releaseDrawingCaches() {
    cairo_debug_reset_static_data();
    FcFini();
}

std::uint32_t levelColour(float db) {
    const Rgb c = colourAt(db);
    auto channel = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
    return (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

double RenderPlot::amplitudeY(double level) {
    const double mid = (kWaveTop + kWaveBottom) / 2.0;
    const double half = (kWaveBottom - kWaveTop) / 2.0 - 2;
    return mid - level * half;
}

double RenderPlot::frequencyY(double hz) const {
    const double lowLog = std::log10(analysis_.lowHz());
    const double highLog = std::log10(analysis_.highHz());
    return kSpecBottom - (std::log10(hz) - lowLog) / (highLog - lowLog) * (kSpecBottom - kSpecTop);
}

RenderPlot::RenderPlot(std::int64_t totalFrames, double sampleRate)
    : analysis_(totalFrames, sampleRate, kRight - kLeft, kSpecBottom - kSpecTop) {}

bool RenderPlot::write(const PendingFile& file, const std::string& title, std::string& error) {
    analysis_.finish();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.11, 0.11, 0.14);
    cairo_paint(cr);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);

    drawWave(cr, analysis_);
    const bool drawn = drawSpectrogram(cr, analysis_);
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

    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_status_t written = CAIRO_STATUS_SUCCESS;
    if (drawn && status == CAIRO_STATUS_SUCCESS) {
        written = cairo_surface_write_to_png(surface, file.tempPath().c_str());
    }
    cairo_surface_destroy(surface);
    if (!drawn || status != CAIRO_STATUS_SUCCESS) {
        error = "cannot draw the plot: " +
                std::string(cairo_status_to_string(drawn ? status : CAIRO_STATUS_NO_MEMORY));
        return false;
    }
    if (written != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + file.finalPath() + ": " + cairo_status_to_string(written);
        return false;
    }
    return true;
}

}  // namespace orvanta
