#include "engine/content/AssetJson.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/content/AssetDatabase.h"

namespace engine {
namespace {

bool Number(const nlohmann::json& j) {
    return j.is_number();
}

bool ReadVector(const nlohmann::json& j, std::size_t n, float* out) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!Number(j[i])) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

bool CheckKeys(const nlohmann::json& j, std::initializer_list<const char*> known, const std::string& what,
               std::string& error) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find_if(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }) ==
            known.end()) {
            error = what + " has no setting '" + it.key() + "'";
            return false;
        }
    }
    return true;
}

}  // namespace

bool ParseColor(const nlohmann::json& json, Color& out) {
    if (json.is_string()) {
        const std::string s = json.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        if (s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) return false;
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            c[i] = static_cast<float>(std::stoi(s.substr(1 + i * 2, 2), nullptr, 16)) / 255.0f;
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    float c[4] = {1, 1, 1, 1};
    if (!ReadVector(json, 4, c) && !ReadVector(json, 3, c)) return false;
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    // The key last read names the field of a number the reader cannot hold.
    std::string lastKey;
    const nlohmann::json::parser_callback_t noteKeys = [&lastKey](int, nlohmann::json::parse_event_t event,
                                                                  nlohmann::json& parsed) {
        if (event == nlohmann::json::parse_event_t::key) lastKey = parsed.get<std::string>();
        return true;
    };
    try {
        out = nlohmann::json::parse(text, noteKeys);
        return true;
    } catch (const nlohmann::json::out_of_range& e) {
        // "number overflow parsing '1e999'": a number beyond a double.
        const std::string what = e.what();
        const std::size_t open = what.find('\'');
        const std::size_t close = what.rfind('\'');
        const std::string number = open < close ? what.substr(open + 1, close - open - 1) : "a number";
        error = (lastKey.empty() ? std::string() : lastKey + ": ") + "the number " + number +
                " is beyond the range of a double";
        return false;
    } catch (const nlohmann::json::parse_error& e) {
        // Point at the line and column: the byte offset alone helps nobody.
        const std::size_t at = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        const std::size_t line = 1 + static_cast<std::size_t>(std::count(
                                         text.begin(), text.begin() + static_cast<long>(at), '\n'));
        const std::size_t lineStart = text.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t column = at - (lineStart == std::string::npos ? 0 : lineStart + 1) + 1;
        std::string what = e.what();
        if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
        error = "malformed JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
                ": " + what;
        return false;
    } catch (const nlohmann::json::exception& e) {
        error = std::string("cannot be read: ") + e.what();
        return false;
    }
}

AnimationClipPtr ParseAnimationClip(const nlohmann::json& json, const std::string& name, std::string& error) {
    if (!json.is_object()) {
        error = "an animation clip must be an object";
        return nullptr;
    }
    if (!CheckKeys(json, {"length", "loop", "curves", "events"}, "an animation clip", error)) return nullptr;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    float lastTime = 0;
    if (json.contains("curves")) {
        const auto& curves = json["curves"];
        if (!curves.is_array()) {
            error = "'curves' must be a list";
            return nullptr;
        }
        for (std::size_t c = 0; c < curves.size(); ++c) {
            const auto& j = curves[c];
            const std::string where = "curves[" + std::to_string(c) + "]";
            if (!j.is_object() || !CheckKeys(j, {"path", "property", "blendShape", "keys"}, where, error)) {
                if (error.empty()) error = where + " must be an object";
                return nullptr;
            }
            AnimationCurve curve;
            if (j.contains("path")) {
                if (!j["path"].is_string()) {
                    error = where + ".path must be a text";
                    return nullptr;
                }
                curve.path = j["path"].get<std::string>();
            }
            const std::string property = j.contains("property") && j["property"].is_string()
                                             ? j["property"].get<std::string>()
                                             : std::string();
            std::size_t width = 3;
            if (property == "position")
                curve.property = AnimatedProperty::LocalPosition;
            else if (property == "rotation")
                curve.property = AnimatedProperty::LocalRotation;
            else if (property == "scale")
                curve.property = AnimatedProperty::LocalScale;
            else if (property == "active")
                curve.property = AnimatedProperty::Active, width = 1;
            else if (property == "blendShape")
                curve.property = AnimatedProperty::BlendShape, width = 1;
            else {
                error = where + ".property must be position, rotation, scale, active or blendShape, not '" +
                        property + "'";
                return nullptr;
            }
            if (curve.property == AnimatedProperty::BlendShape) {
                if (!j.contains("blendShape") ||
                    (!j["blendShape"].is_string() && !j["blendShape"].is_number_integer())) {
                    error = where + " needs the blend shape's name or index in 'blendShape'";
                    return nullptr;
                }
                curve.blendShape = j["blendShape"].is_string() ? j["blendShape"].get<std::string>()
                                                               : std::to_string(j["blendShape"].get<int>());
            }
            if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
                error = where + " needs at least one key";
                return nullptr;
            }
            for (std::size_t k = 0; k < j["keys"].size(); ++k) {
                const auto& key = j["keys"][k];
                float v[4] = {0, 0, 0, 0};
                const bool boolKey =
                    width == 1 && key.is_array() && key.size() == 2 && key[1].is_boolean() && Number(key[0]);
                if (boolKey) {
                    v[0] = key[0].get<float>();
                    v[1] = key[1].get<bool>() ? 1.0f : 0.0f;
                } else if (!ReadVector(key, width + 1, v)) {
                    error = where + ".keys[" + std::to_string(k) + "] must be [time, " +
                            (width == 1 ? std::string("value]") : std::string("x, y, z]"));
                    return nullptr;
                }
                if (!curve.keys.empty() && v[0] < curve.keys.back().time) {
                    error = where + ".keys[" + std::to_string(k) + "] is earlier than the key before it";
                    return nullptr;
                }
                curve.keys.push_back({v[0], Vector3(v[1], v[2], v[3])});
                lastTime = std::max(lastTime, v[0]);
            }
            clip->curves.push_back(std::move(curve));
        }
    }
    if (json.contains("events")) {
        const auto& events = json["events"];
        if (!events.is_array()) {
            error = "'events' must be a list";
            return nullptr;
        }
        for (std::size_t e = 0; e < events.size(); ++e) {
            const auto& j = events[e];
            const std::string where = "events[" + std::to_string(e) + "]";
            if (!j.is_object() || !CheckKeys(j, {"time", "function", "argument"}, where, error)) {
                if (error.empty()) error = where + " must be an object";
                return nullptr;
            }
            AnimationEvent event;
            if (!j.contains("time") || !Number(j["time"]) || j["time"].get<float>() < 0) {
                error = where + " needs a time of 0 or more";
                return nullptr;
            }
            if (!j.contains("function") || !j["function"].is_string() ||
                j["function"].get<std::string>().empty()) {
                error = where + " needs the name of the method it calls in 'function'";
                return nullptr;
            }
            event.time = j["time"].get<float>();
            event.functionName = j["function"].get<std::string>();
            if (j.contains("argument")) {
                const auto& a = j["argument"];
                if (a.is_boolean())
                    event.argument = a.get<bool>();
                else if (a.is_number_integer())
                    event.argument = a.get<int>();
                else if (a.is_number())
                    event.argument = a.get<float>();
                else if (a.is_string())
                    event.argument = a.get<std::string>();
                else if (!a.is_null()) {
                    error = where + ".argument must be a number, a text or true/false";
                    return nullptr;
                }
            }
            lastTime = std::max(lastTime, event.time);
            clip->events.push_back(std::move(event));
        }
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    if (json.contains("loop")) {
        if (!json["loop"].is_boolean()) {
            error = "'loop' must be true or false";
            return nullptr;
        }
        clip->loop = json["loop"].get<bool>();
    }
    clip->length = lastTime;
    if (json.contains("length")) {
        if (!Number(json["length"]) || json["length"].get<float>() < 0) {
            error = "'length' must be a number of seconds, 0 or more";
            return nullptr;
        }
        clip->length = json["length"].get<float>();
        if (clip->length < lastTime) {
            error = "'length' is shorter than the clip's last key or event";
            return nullptr;
        }
    }
    return clip;
}

MaterialPtr ParseMaterial(const nlohmann::json& json, const std::string& name, AssetDatabase& assets,
                          std::string& error) {
    if (!json.is_object()) {
        error = "a material must be an object";
        return nullptr;
    }
    auto material = std::make_shared<Material>(name);
    material->SetColor("_Color", Colors::White);
    auto texture = [&](const std::string& property, const nlohmann::json& value) -> bool {
        if (value.is_null()) return true;
        if (!value.is_string()) {
            error = "'" + property + "' must be the path of a picture";
            return false;
        }
        std::string why;
        TexturePtr t = assets.Load<Texture>(value.get<std::string>(), why);
        if (!t) {
            error = "'" + property + "': " + why;
            return false;
        }
        material->SetTexture(property, t);
        return true;
    };
    auto color = [&](const std::string& property, const nlohmann::json& value) -> bool {
        Color c;
        if (!ParseColor(value, c)) {
            error = "'" + property + "' must be [r, g, b, a] or \"#rrggbb\"";
            return false;
        }
        material->SetColor(property, c);
        return true;
    };
    // The render state first: "transparent" moves the default queue.
    if (json.contains("transparent")) {
        if (!json["transparent"].is_boolean()) {
            error = "'transparent' must be true or false";
            return nullptr;
        }
        material->transparent = json["transparent"].get<bool>();
        if (material->transparent) material->renderQueue = 3000;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& value = it.value();
        if (key == "transparent") continue;
        if (key == "shader" || key == "name") {
            if (!value.is_string()) {
                error = "'" + key + "' must be a text";
                return nullptr;
            }
            (key == "shader" ? material->shader : material->name) = value.get<std::string>();
        } else if (key == "renderQueue") {
            if (!value.is_number_integer()) {
                error = "'renderQueue' must be a whole number";
                return nullptr;
            }
            material->renderQueue = value.get<int>();
        } else if (key == "_Color") {
            if (!color(key, value)) return nullptr;
        } else if (key == "_MainTex") {
            if (!texture(key, value)) return nullptr;
        } else if (key == "floats" || key == "colors" || key == "textures") {
            if (!value.is_object()) {
                error = "'" + key + "' must map property names to values";
                return nullptr;
            }
            for (auto p = value.begin(); p != value.end(); ++p) {
                if (key == "floats") {
                    if (!Number(p.value())) {
                        error = "'floats." + p.key() + "' must be a number";
                        return nullptr;
                    }
                    material->SetFloat(p.key(), p.value().get<float>());
                } else if (key == "colors" ? !color(p.key(), p.value()) : !texture(p.key(), p.value())) {
                    return nullptr;
                }
            }
        } else if (!key.empty() && key[0] == '_') {
            // Any other shader property, by the kind of its value.
            if (Number(value))
                material->SetFloat(key, value.get<float>());
            else if (value.is_string() && value.get<std::string>().rfind('#', 0) != 0) {
                if (!texture(key, value)) return nullptr;
            } else if (!color(key, value)) {
                return nullptr;
            }
        } else {
            error = "a material has no setting '" + key + "' (shader properties start with '_')";
            return nullptr;
        }
    }
    return material;
}

SpritePtr ParseSprite(const nlohmann::json& json, const std::string& name, AssetDatabase& assets,
                      std::string& error) {
    if (!json.is_object()) {
        error = "a sprite must be an object";
        return nullptr;
    }
    if (!CheckKeys(json, {"texture", "rect", "border", "pixelsPerUnit"}, "a sprite", error)) return nullptr;
    if (!json.contains("texture") || !json["texture"].is_string()) {
        error = "a sprite needs the path of its picture in 'texture'";
        return nullptr;
    }
    std::string why;
    TexturePtr texture = assets.Load<Texture>(json["texture"].get<std::string>(), why);
    if (!texture) {
        error = "'texture': " + why;
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->texture = texture;
    sprite->rect = Rect{0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    if (json.contains("rect")) {
        float r[4];
        if (!ReadVector(json["rect"], 4, r)) {
            error = "'rect' must be [x, y, width, height] in pixels";
            return nullptr;
        }
        if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 ||
            r[0] + r[2] > static_cast<float>(texture->width) ||
            r[1] + r[3] > static_cast<float>(texture->height)) {
            error = "'rect' reaches outside the " + std::to_string(texture->width) + " x " +
                    std::to_string(texture->height) + " picture";
            return nullptr;
        }
        sprite->rect = Rect{r[0], r[1], r[2], r[3]};
    }
    if (json.contains("border")) {
        float b[4];
        if (!ReadVector(json["border"], 4, b)) {
            error = "'border' must be [left, bottom, right, top] in pixels";
            return nullptr;
        }
        sprite->border = Vector4(b[0], b[1], b[2], b[3]);
    }
    if (json.contains("pixelsPerUnit")) {
        if (!Number(json["pixelsPerUnit"]) || json["pixelsPerUnit"].get<float>() <= 0) {
            error = "'pixelsPerUnit' must be a number above 0";
            return nullptr;
        }
        sprite->pixelsPerUnit = json["pixelsPerUnit"].get<float>();
    }
    return sprite;
}

}  // namespace engine
