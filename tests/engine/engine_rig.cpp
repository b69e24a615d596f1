#include "tests/engine/engine_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/param_indexes.h"
#include "params/synth_variant.h"

namespace orvanta::test {

EventList::EventList(const std::vector<TimedMessage>& messages) : events_(messages.size()) {
    const std::size_t header = offsetof(VstEvents, events);
    const std::size_t bytes = header + std::max<std::size_t>(messages.size(), 2) * sizeof(void*);
    storage_.assign((bytes + 7) / 8, 0);
    auto* list = reinterpret_cast<VstEvents*>(storage_.data());
    list->numEvents = static_cast<VstInt32>(messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i) {
        VstMidiEvent& e = events_[i];
        e = {};
        e.type = kVstMidiType;
        e.byteSize = sizeof(VstMidiEvent) - 8;
        e.deltaFrames = messages[i].deltaFrames;
        e.midiData[0] = static_cast<char>(messages[i].status);
        e.midiData[1] = static_cast<char>(messages[i].data1);
        e.midiData[2] = static_cast<char>(messages[i].data2);
        list->events[i] = reinterpret_cast<VstEvent*>(&e);
    }
}

void EngineRig::setReal(int index, float value) {
    const ParamDesc& row = params.row(index);
    const double normalized = (static_cast<double>(value) - row.minValue) /
                              (static_cast<double>(row.maxValue) - row.minValue);
    params.updateRealValue(index, static_cast<float>(normalized));
}

void EngineRig::send(const std::vector<TimedMessage>& messages) {
    const EventList list(messages);
    engine.processEvents(list.get());
}

void EngineRig::noteOn(int note, int velocity, int deltaFrames, int channel) {
    send({{static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(note),
           static_cast<std::uint8_t>(velocity), deltaFrames}});
}

void EngineRig::noteOff(int note, int deltaFrames, int channel) {
    send({{static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(note), 64,
           deltaFrames}});
}

Stereo EngineRig::renderStereo(int frames, int blockSize) {
    Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
    if (frames == 0) {
        float unused = 0.0f;
        float* channels[2] = {&unused, &unused};
        engine.processReplacing(channels, 0);  // applies the queued events
    }
    for (int done = 0; done < frames; done += blockSize) {
        const int n = std::min(blockSize, frames - done);
        float* channels[2] = {out.left.data() + done, out.right.data() + done};
        engine.processReplacing(channels, n);
    }
    return out;
}

std::vector<float> EngineRig::render(int frames, int blockSize) {
    Stereo out = renderStereo(frames, blockSize);
    EXPECT_TRUE(out.left == out.right) << "the two outputs differ";
    return out.left;
}

void EngineRig::usePureTone() {
    if constexpr (kSynthVariant == SynthVariant::Subtractive) {
        setReal(param::kNoise, 0);
        setReal(param::kTremolo, 0);
    } else {
        setReal(param::kAmp1, 1);
        setReal(param::kAmp2, 0);
        setReal(param::kAmp3, 0);
        setReal(param::kAmp4, 0);
    }
    setReal(param::kFilterBypass, 1);
}

float EngineRig::pureToneAmplitude() {
    return kSynthVariant == SynthVariant::Subtractive ? 1.0f : 0.25f;
}

double measureFrequency(const std::vector<float>& signal, double sampleRate) {
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < signal.size(); ++i) {
        if (signal[i - 1] < 0.0f && signal[i] >= 0.0f) {
            const double at = (i - 1) + signal[i - 1] / (double(signal[i - 1]) - signal[i]);
            if (first < 0.0) {
                first = at;
            }
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2) {
        return 0.0;
    }
    return (crossings - 1) * sampleRate / (last - first);
}

double rms(const std::vector<float>& signal, std::size_t begin, std::size_t end) {
    end = std::min(end, signal.size());
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        sum += double(signal[i]) * signal[i];
    }
    return end > begin ? std::sqrt(sum / (end - begin)) : 0.0;
}

}  // namespace orvanta::test
