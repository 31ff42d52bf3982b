#include "contentgen/ContentGenerator.h"

#include <cmath>
#include <cstdio>

#include "contentgen/SoundLibrary.h"

namespace lather::contentgen {

namespace {

// A sound is rejected at or above this peak: it would clip once the mixer adds anything.
constexpr double kMaxPeakDbfs = -1.0;

double Round3(double v) { return std::round(v * 1000.0) / 1000.0; }

}  // namespace

bool ContentGenerator::Fail(const std::string& message) {
    error_ = message;
    return false;
}

bool ContentGenerator::Run() {
    return WriteSounds() && WriteMeshes() && WriteTextures() && WriteSprites() && writer_.WriteManifest(error_);
}

bool ContentGenerator::WriteSounds() {
    for (const SoundAsset& sound : BuildSounds()) {
        const double peak = sound.audio.PeakDbfs();
        const double rms = sound.audio.RmsDbfs();
        char line[160];
        std::snprintf(line, sizeof line, "sound %-18s %6.3f s  peak %6.2f dBFS  rms %6.2f dBFS", sound.name.c_str(),
                      sound.audio.LengthSeconds(), peak, rms);
        log_ << line << "\n";
        if (peak > kMaxPeakDbfs) return Fail("sound " + sound.name + " clips: peak above -1 dBFS");
        nlohmann::json entry = {{"name", sound.name},
                                {"clip", sound.clip},
                                {"loop", sound.loop},
                                {"description", sound.description},
                                {"sampleRate", AudioClip::kSampleRate},
                                {"channels", 1},
                                {"bitsPerSample", 16},
                                {"lengthSeconds", Round3(sound.audio.LengthSeconds())},
                                {"peakDbfs", Round3(peak)},
                                {"rmsDbfs", Round3(rms)}};
        if (!writer_.Write("sounds/" + sound.name + ".wav", "sound", sound.audio.EncodeWav(), std::move(entry), error_)) {
            return false;
        }
    }
    return true;
}

bool ContentGenerator::WriteMeshes() { return true; }
bool ContentGenerator::WriteTextures() { return true; }
bool ContentGenerator::WriteSprites() { return true; }

}  // namespace lather::contentgen
