#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"

namespace engine {

class AudioMixer;
using AudioMixerPtr = std::shared_ptr<AudioMixer>;

// The layout of a mixer: its groups, parents listed before their children. A group with no parent
// feeds the master group, which every mixer has under the name "Master".
struct AudioMixerDescription {
    struct Group {
        std::string name;
        std::string parent;   // empty: the master
        float decibels = 0;   // the starting volume
        std::string exposed;  // the name its volume is set and read by; empty: not exposed
    };
    std::string name;
    std::vector<Group> groups;
    float masterDecibels = 0;
    std::string masterExposed;
};

// What building a mixer gave: the mixer, or what is wrong with its description.
struct AudioMixerBuild {
    AudioMixerPtr mixer;
    std::string error;
    explicit operator bool() const { return mixer != nullptr; }
};

// Named groups and exposed volume parameters in decibels (0 full, -80 silent).
class AudioMixer {
public:
    static AudioMixerBuild Create(const AudioMixerDescription& description);
    // Reads a mixer asset: {"name": ..., "master": {"decibels": 0, "exposed": ...},
    // "groups": [{"name": ..., "parent": ..., "decibels": 0, "exposed": ...}, ...]}.
    // `sourceName` names the file in errors.
    static AudioMixerBuild Parse(const std::string& jsonText, const std::string& sourceName);

    const std::string& name() const { return name_; }
    const AudioMixerGroupPtr& master() const { return groups_.front(); }
    // The group of that name, or null.
    AudioMixerGroupPtr FindGroup(const std::string& groupName) const;
    const std::vector<AudioMixerGroupPtr>& groups() const { return groups_; }

    // Sets an exposed parameter, clamped to [-80, 20] dB; false with a logged error when the mixer
    // exposes no such parameter or the value is not a number.
    bool SetFloat(const std::string& parameter, float decibels);
    // Reads an exposed parameter; false (and `decibels` untouched) when there is none of that name.
    bool GetFloat(const std::string& parameter, float& decibels) const;
    // Puts an exposed parameter back to the value the mixer was made with.
    bool ClearFloat(const std::string& parameter);
    bool HasParameter(const std::string& parameter) const { return exposed_.count(parameter) > 0; }
    std::vector<std::string> ExposedParameters() const;

private:
    struct Exposed {
        AudioMixerGroupPtr group;
        float initialDecibels = 0;
    };
    std::string name_;
    std::vector<AudioMixerGroupPtr> groups_;  // the master first
    std::map<std::string, Exposed> exposed_;
};

}  // namespace engine
