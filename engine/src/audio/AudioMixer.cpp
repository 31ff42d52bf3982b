/*
 * Builds a tree of volume groups from a description or from JSON text, and turns their decibels
 * into gains. Parsing checks the JSON and fills a description; creation then checks names and
 * parents and makes the groups. A failure in either gives no mixer but a message. Gains are worked
 * out on request by walking up to the master, so a changed group affects those below it with no
 * update step. Chosen volumes can also be set by an exposed parameter name, which remembers the
 * initial volume.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

// Between the two limits, 0 decibels gives 1 and -20 gives 0.1. At or below the silent limit the
// result is exactly 0, not a tiny gain.
float DecibelsToGain(float decibels) {
    if (!(decibels > kSilentDecibels)) return 0.0f;  // NaN is silence too
    return std::pow(10.0f, std::min(decibels, kMaxDecibels) / 20.0f);
}

void AudioMixerGroup::SetDecibels(float decibels) {
    // Clamping would let NaN through, so it is dropped here and the old volume stays.
    if (std::isnan(decibels)) return;
    decibels_ = std::clamp(decibels, kSilentDecibels, kMaxDecibels);
}

float AudioMixerGroup::Gain() const {
    float gain = DecibelsToGain(decibels_);
    // Gains multiply along the parents: 0.1 under 0.1 gives 0.01. The walk stops at 0, which no
    // parent can raise.
    for (const AudioMixerGroup* g = parent(); g && gain > 0; g = g->parent())
        gain *= DecibelsToGain(g->decibels());
    return gain;
}

AudioMixerBuild AudioMixer::Create(const AudioMixerDescription& description) {
    auto fail = [&](const std::string& why) {
        return AudioMixerBuild{nullptr, "The mixer '" + description.name + "' " + why};
    };
    auto mixer = std::make_shared<AudioMixer>();
    mixer->name_ = description.name;
    // The master comes first because later groups fall back on it as their parent. It also takes
    // the name "Master", so a described group of that name is refused as a duplicate.
    mixer->groups_.push_back(std::make_shared<AudioMixerGroup>("Master", nullptr, 0.0f));
    mixer->master()->SetDecibels(description.masterDecibels);

    // An empty name means not exposed and succeeds. A name already in use is not replaced and
    // gives false. The group's volume must be set before this call, as it is stored as the one
    // ClearFloat returns to.
    auto expose = [&](const std::string& parameter, const AudioMixerGroupPtr& group) -> bool {
        if (parameter.empty()) return true;
        return mixer->exposed_.emplace(parameter, Exposed{group, group->decibels()}).second;
    };
    if (!expose(description.masterExposed, mixer->master()))
        return fail("exposes '" + description.masterExposed + "' twice");

    for (const auto& g : description.groups) {
        if (g.name.empty()) return fail("has a group without a name");
        if (mixer->FindGroup(g.name)) return fail("has two groups named '" + g.name + "'");
        // A parent must be listed earlier. As a group is added only at the end of its own turn, it
        // cannot find itself or a later group, so the tree has no cycles.
        AudioMixerGroupPtr parent = g.parent.empty() ? mixer->master() : mixer->FindGroup(g.parent);
        if (!parent)
            return fail("group '" + g.name + "' feeds '" + g.parent + "', which is not listed before it");
        if (std::isnan(g.decibels)) return fail("group '" + g.name + "' has a volume that is not a number");
        auto group = std::make_shared<AudioMixerGroup>(g.name, parent, 0.0f);
        group->SetDecibels(g.decibels);
        if (!expose(g.exposed, group)) return fail("exposes '" + g.exposed + "' twice");
        mixer->groups_.push_back(std::move(group));
    }
    return {std::move(mixer), {}};
}

AudioMixerBuild AudioMixer::Parse(const std::string& jsonText, const std::string& sourceName) {
    auto fail = [&](const std::string& why) {
        return AudioMixerBuild{nullptr, "Bad mixer file '" + sourceName + "': " + why};
    };
    // The last argument turns parse exceptions off; bad text comes back as a discarded value
    // instead.
    nlohmann::json doc = nlohmann::json::parse(jsonText, nullptr, false);
    if (doc.is_discarded()) return fail("it is not valid JSON");
    if (!doc.is_object()) return fail("it is not a JSON object");

    // A missing key is a success that leaves `out` alone, so the description's default stays. Only
    // a key of the wrong type fails and fills `error`.
    auto text = [](const nlohmann::json& o, const char* key, std::string& out, std::string& error) {
        if (!o.contains(key)) return true;
        if (!o.at(key).is_string()) {
            error = std::string("\"") + key + "\" is not a text";
            return false;
        }
        out = o.at(key).get<std::string>();
        return true;
    };
    auto number = [](const nlohmann::json& o, const char* key, float& out, std::string& error) {
        if (!o.contains(key)) return true;
        if (!o.at(key).is_number()) {
            error = std::string("\"") + key + "\" is not a number";
            return false;
        }
        out = o.at(key).get<float>();
        return true;
    };

    AudioMixerDescription description;
    // The source name serves as the mixer's name unless the document gives its own.
    description.name = sourceName;
    std::string error;
    if (!text(doc, "name", description.name, error)) return fail(error);
    if (doc.contains("master")) {
        const auto& m = doc["master"];
        if (!m.is_object()) return fail("\"master\" is not an object");
        if (!number(m, "decibels", description.masterDecibels, error) ||
            !text(m, "exposed", description.masterExposed, error)) {
            return fail("master: " + error);
        }
    }
    if (doc.contains("groups")) {
        const auto& list = doc["groups"];
        if (!list.is_array()) return fail("\"groups\" is not a list");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto& g = list[i];
            const std::string where = "group " + std::to_string(i);
            if (!g.is_object()) return fail(where + " is not an object");
            AudioMixerDescription::Group group;
            if (!text(g, "name", group.name, error) || !text(g, "parent", group.parent, error) ||
                !number(g, "decibels", group.decibels, error) || !text(g, "exposed", group.exposed, error)) {
                return fail(where + ": " + error);
            }
            description.groups.push_back(std::move(group));
        }
    }
    AudioMixerBuild built = Create(description);
    // Create's message names the mixer, which may differ from the source, so the source is put in
    // front.
    if (!built) built.error = "Bad mixer file '" + sourceName + "': " + built.error;
    return built;
}

AudioMixerGroupPtr AudioMixer::FindGroup(const std::string& groupName) const {
    for (const auto& g : groups_) {
        if (g->name() == groupName) return g;
    }
    return nullptr;
}

// An unknown parameter or NaN is logged and changes nothing. Other values are clamped by the
// group, so GetFloat may give back a different number than was set.
bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) {
        Log::Error("The mixer '{}' exposes no parameter '{}'", name_, parameter);
        return false;
    }
    if (std::isnan(decibels)) {
        Log::Error("The mixer '{}' was given a value for '{}' that is not a number", name_, parameter);
        return false;
    }
    it->second.group->SetDecibels(decibels);
    return true;
}

// For an unknown parameter the caller's variable keeps its value and nothing is logged.
bool AudioMixer::GetFloat(const std::string& parameter, float& decibels) const {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    decibels = it->second.group->decibels();
    return true;
}

bool AudioMixer::ClearFloat(const std::string& parameter) {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    it->second.group->SetDecibels(it->second.initialDecibels);
    return true;
}

std::vector<std::string> AudioMixer::ExposedParameters() const {
    std::vector<std::string> names;
    for (const auto& [n, e] : exposed_) names.push_back(n);
    return names;
}

}  // namespace engine
