#pragma once

#include <memory>
#include <string>

namespace engine {

// Decibels at or below this are silence.
constexpr float kSilentDecibels = -80.0f;
// The loudest a group may be set to.
constexpr float kMaxDecibels = 20.0f;

// 10^(dB / 20), with -80 dB and below exactly 0.
float DecibelsToGain(float decibels);

// One channel strip of a mixer: a volume in decibels, routed into its parent group (none for the
// master). A source routed to a group is heard at the product of the gains along the way to the master.
class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent, float decibels)
        : name_(std::move(name)), parent_(std::move(parent)), decibels_(decibels) {}

    const std::string& name() const { return name_; }
    const AudioMixerGroup* parent() const { return parent_.get(); }
    float decibels() const { return decibels_; }
    void SetDecibels(float decibels);
    // This group's gain times its parents'.
    float Gain() const;

private:
    std::string name_;
    std::shared_ptr<AudioMixerGroup> parent_;
    float decibels_ = 0;
};

using AudioMixerGroupPtr = std::shared_ptr<AudioMixerGroup>;

}  // namespace engine
