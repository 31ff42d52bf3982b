/*
 * Reads JSON files and turns their content into animation clips, materials and sprites.
 * ReadJsonFile gives a parsed document or an error text; the Parse functions for assets then check
 * the document step by step and fill a new object. A reader that finds something wrong reports it
 * to the ReadContext under the path of the field and returns false, and its callers pass the
 * failure up until the Parse function returns null. ReadVector and ParseColor instead return false
 * without reporting, so their callers must do it. Textures come from the context's asset database.
 */
#include "engine/content/AssetJson.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/content/AssetDatabase.h"
#include "engine/content/ValueReaders.h"

namespace engine {
namespace {

// Whole and floating numbers pass; JSON's true and false do not.
bool Number(const nlohmann::json& j) {
    return j.is_number();
}

// Takes a list of exactly `n` numbers, and `out` must have room for them. On false it may be
// partly written: [1, 2, "x"] has already set two entries.
bool ReadVector(const nlohmann::json& j, std::size_t n, float* out) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!Number(j[i])) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// What the file holds at `key`, in words, for "expected ..., got ...".
std::string Given(const nlohmann::json& j, const char* key) {
    // `contains` comes first because reading a missing key of a const JSON object is undefined.
    return j.contains(key) ? ValueReaders::DescribeJson(j[key]) : std::string("nothing");
}

bool IsObject(const nlohmann::json& j, const std::string& what, ReadContext& c) {
    if (j.is_object()) return true;
    c.Problem("expected an object (" + what + "), got " + ValueReaders::DescribeJson(j));
    return false;
}

// Makes a misspelt setting an error instead of a silently ignored one. `j` must be an object
// already, since the entries of a list have no key to ask for; the callers run IsObject first.
bool KnownKeys(const nlohmann::json& j, std::initializer_list<const char*> known, const std::string& what,
               ReadContext& c) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find_if(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }) ==
            known.end()) {
            c.ProblemAt("." + it.key(), what + " has no setting '" + it.key() + "'");
            return false;
        }
    }
    return true;
}

// The list at `key`, if there is one, each entry read by `read` one step further down the path.
template <typename ReadEntry>
bool ReadEach(const nlohmann::json& j, const char* key, ReadContext& c, ReadEntry read) {
    if (!j.contains(key)) return true;
    // Both Field objects last while `read` runs, so a problem found inside it is reported under a
    // path such as "curves[2].keys[0]".
    ReadContext::Field field(c, std::string(".") + key);
    const nlohmann::json& list = j[key];
    if (!list.is_array()) {
        c.Problem("expected a list, got " + ValueReaders::DescribeJson(list));
        return false;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        ReadContext::Field entry(c, "[" + std::to_string(i) + "]");
        if (!read(list[i])) return false;
    }
    return true;
}

// A number of seconds, 0 or more.
bool ReadSeconds(const nlohmann::json& j, const char* key, float& out, ReadContext& c) {
    // A missing key is an error here, so a caller with an optional setting asks `contains` first.
    // `out` changes only on success.
    if (!j.contains(key) || !Number(j[key]) || j[key].get<float>() < 0) {
        c.ProblemAt(std::string(".") + key, "expected a number of seconds, 0 or more, got " + Given(j, key));
        return false;
    }
    out = j[key].get<float>();
    return true;
}

// The property a curve drives, and how many values each of its keys holds.
bool ReadCurveProperty(const nlohmann::json& j, AnimationCurve& curve, std::size_t& width, ReadContext& c) {
    static const std::pair<const char*, AnimatedProperty> kProperties[] = {
        {"position", AnimatedProperty::LocalPosition},
        {"rotation", AnimatedProperty::LocalRotation},
        {"scale", AnimatedProperty::LocalScale},
        {"active", AnimatedProperty::Active},
        {"blendShape", AnimatedProperty::BlendShape}};
    // A missing or non-text property becomes the empty string, which matches no name and so falls
    // through to the error.
    const std::string property = j.contains("property") && j["property"].is_string()
                                     ? j["property"].get<std::string>()
                                     : std::string();
    for (const auto& [name, value] : kProperties) {
        if (property != name) continue;
        curve.property = value;
        // Active and blend shape keys carry one value, the others x, y and z. ReadCurveKey relies
        // on this width, so the property must be read before the keys.
        width = value == AnimatedProperty::Active || value == AnimatedProperty::BlendShape ? 1 : 3;
        return true;
    }
    c.ProblemAt(".property",
                "expected position, rotation, scale, active or blendShape, got " + Given(j, "property"));
    return false;
}

bool ReadCurveKey(const nlohmann::json& key, std::size_t width, AnimationCurve& curve, ReadContext& c) {
    // Slot 0 is the time, the rest the value. The zeros matter: a one-value key fills only v[1]
    // and is stored as (value, 0, 0).
    float v[4] = {0, 0, 0, 0};
    // Lets [0.5, true] stand for [0.5, 1]. The test is on the width alone, so blend shape curves
    // accept it too.
    const bool boolKey =
        width == 1 && key.is_array() && key.size() == 2 && key[1].is_boolean() && Number(key[0]);
    if (boolKey) {
        v[0] = key[0].get<float>();
        v[1] = key[1].get<bool>() ? 1.0f : 0.0f;
    } else if (!ReadVector(key, width + 1, v)) {
        c.Problem(std::string("expected ") + (width == 1 ? "[time, value]" : "[time, x, y, z]") + ", got " +
                  ValueReaders::DescribeJson(key));
        return false;
    }
    // Two keys at the same time are allowed; only a step back is refused. This keeps each curve's
    // keys in time order.
    if (!curve.keys.empty() && v[0] < curve.keys.back().time) {
        c.Problem("earlier than the key before it");
        return false;
    }
    curve.keys.push_back({v[0], Vector3(v[1], v[2], v[3])});
    return true;
}

bool ReadCurve(const nlohmann::json& j, AnimationCurve& curve, ReadContext& c) {
    if (!IsObject(j, "animation curve", c) ||
        !KnownKeys(j, {"path", "property", "blendShape", "keys"}, "a curve", c))
        return false;
    if (j.contains("path") && !c.ReadAt(".path", j["path"], curve.path)) return false;
    std::size_t width = 3;
    if (!ReadCurveProperty(j, curve, width, c)) return false;
    if (curve.property == AnimatedProperty::BlendShape) {
        if (!j.contains("blendShape") ||
            (!j["blendShape"].is_string() && !j["blendShape"].is_number_integer())) {
            c.ProblemAt(".blendShape",
                        "expected the blend shape's name or index, got " + Given(j, "blendShape"));
            return false;
        }
        // An index is kept as text, 3 becoming "3", so that name and index share one field.
        curve.blendShape = j["blendShape"].is_string() ? j["blendShape"].get<std::string>()
                                                       : std::to_string(j["blendShape"].get<int>());
    }
    // Checked here because ReadEach accepts a missing or empty list. A curve that passes has at
    // least one key.
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
        c.ProblemAt(".keys", "expected a list of one key or more, got " + Given(j, "keys"));
        return false;
    }
    return ReadEach(j, "keys", c,
                    [&](const nlohmann::json& key) { return ReadCurveKey(key, width, curve, c); });
}

bool ReadEvent(const nlohmann::json& j, AnimationEvent& event, ReadContext& c) {
    if (!IsObject(j, "animation event", c) || !KnownKeys(j, {"time", "function", "argument"}, "an event", c))
        return false;
    if (!ReadSeconds(j, "time", event.time, c)) return false;
    if (!j.contains("function") || !j["function"].is_string() || j["function"].get<std::string>().empty()) {
        c.ProblemAt(".function", "expected the name of the method it calls, got " + Given(j, "function"));
        return false;
    }
    event.functionName = j["function"].get<std::string>();
    // The argument is optional; without it the event keeps the default it was created with.
    return !j.contains("argument") || c.ReadAt(".argument", j["argument"], event.argument);
}

// The clip lasts to its last key or event unless it says it lasts longer.
bool ReadClipLength(const nlohmann::json& json, AnimationClip& clip, ReadContext& c) {
    // Must run after the curves and events are filled, because it takes the latest of their times.
    // With the last key at 1.5 the length is 1.5; "length": 2 raises it to 2, and "length": 1 is
    // refused. A clip with no curves or events gets 0.
    float lastTime = 0;
    for (const AnimationCurve& curve : clip.curves) {
        for (const Keyframe& key : curve.keys) lastTime = std::max(lastTime, key.time);
    }
    for (const AnimationEvent& event : clip.events) lastTime = std::max(lastTime, event.time);
    clip.length = lastTime;
    if (!json.contains("length")) return true;
    if (!ReadSeconds(json, "length", clip.length, c)) return false;
    if (clip.length < lastTime) {
        c.ProblemAt(".length", "shorter than the clip's last key or event");
        return false;
    }
    return true;
}

}  // namespace

bool ParseColor(const nlohmann::json& json, Color& out) {
    if (json.is_string()) {
        const std::string s = json.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        // std::stoi would throw on "zz" and read "1g" as 1, so the digits are checked beforehand.
        if (s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) return false;
        float c[4] = {1, 1, 1, 1};
        // Two digits a channel: "#ff8000" runs for i = 0 to 2 and gives 1, 128 / 255 (about 0.502)
        // and 0, with alpha left at 1. Nine characters add a fourth round for alpha.
        for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            c[i] = static_cast<float>(std::stoi(s.substr(1 + i * 2, 2), nullptr, 16)) / 255.0f;
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    float c[4] = {1, 1, 1, 1};
    // A list of three keeps the alpha of 1 set above: the attempt to read four compares sizes
    // before it writes anything.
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
    // Called for each parse event; returning true keeps the value. Only the key itself is noted,
    // not the path that leads to it.
    const nlohmann::json::parser_callback_t noteKeys = [&lastKey](int, nlohmann::json::parse_event_t event,
                                                                  nlohmann::json& parsed) {
        if (event == nlohmann::json::parse_event_t::key) lastKey = parsed.get<std::string>();
        return true;
    };
    try {
        // out_of_range and parse_error both derive from json::exception, so their handlers have to
        // stand before the general one.
        out = nlohmann::json::parse(text, noteKeys);
        return true;
    } catch (const nlohmann::json::out_of_range& e) {
        // "number overflow parsing '1e999'": a number beyond a double.
        const std::string what = e.what();
        const std::size_t open = what.find('\'');
        const std::size_t close = what.rfind('\'');
        // With fewer than two quotes both searches give the same position, and the plain words are
        // used instead.
        const std::string number = open < close ? what.substr(open + 1, close - open - 1) : "a number";
        // {"length": 1e999} gives "length: the number 1e999 is beyond the range of a double".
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
        // Cuts the library's own prefix ahead of these words, as the message already gives the
        // position.
        if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
        error = "malformed JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
                ": " + what;
        return false;
    } catch (const nlohmann::json::exception& e) {
        error = std::string("cannot be read: ") + e.what();
        return false;
    }
}

AnimationClipPtr ParseAnimationClip(const nlohmann::json& json, const std::string& name, ReadContext& c) {
    if (!IsObject(json, "animation clip", c) ||
        !KnownKeys(json, {"length", "loop", "curves", "events"}, "an animation clip", c))
        return nullptr;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    const bool read = ReadEach(json, "curves", c,
                               [&](const nlohmann::json& j) {
                                   // Added before it is read, so a failed read leaves half an
                                   // entry behind, which goes away with the whole clip.
                                   clip->curves.emplace_back();
                                   return ReadCurve(j, clip->curves.back(), c);
                               }) &&
                      ReadEach(json, "events", c, [&](const nlohmann::json& j) {
                          clip->events.emplace_back();
                          return ReadEvent(j, clip->events.back(), c);
                      });
    if (!read) return nullptr;
    // Events may come in any order in the file, unlike the keys of a curve. The stable sort keeps
    // those with equal times in file order.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    if (json.contains("loop") && !c.ReadAt(".loop", json["loop"], clip->loop)) return nullptr;
    if (!ReadClipLength(json, *clip, c)) return nullptr;
    return clip;
}

namespace {

// A picture's path: `property` is set to it, and null leaves the property unset.
bool ReadMaterialTexture(const std::string& property, const nlohmann::json& value, Material& material,
                         ReadContext& c) {
    if (value.is_null()) return true;
    if (!value.is_string()) {
        c.Problem("expected the path of a picture, got " + ValueReaders::DescribeJson(value));
        return false;
    }
    std::string why;
    // `why` brings the database's reason, and the context ties it to the field that asked for the
    // picture.
    TexturePtr texture = c.assets().Load<Texture>(value.get<std::string>(), why);
    if (!texture) {
        c.Problem(why);
        return false;
    }
    material.SetTexture(property, texture);
    return true;
}

bool ReadMaterialColor(const std::string& property, const nlohmann::json& value, Material& material,
                       ReadContext& c) {
    Color color;
    if (!ParseColor(value, color)) {
        c.Problem("expected [r, g, b, a] or \"#rrggbb\", got " + ValueReaders::DescribeJson(value));
        return false;
    }
    material.SetColor(property, color);
    return true;
}

// "floats", "colors" or "textures": shader properties of the kind the key names outright.
bool ReadMaterialProperties(const std::string& kind, const nlohmann::json& properties, Material& material,
                            ReadContext& c) {
    if (!properties.is_object()) {
        c.Problem("expected an object of shader properties, got " + ValueReaders::DescribeJson(properties));
        return false;
    }
    for (auto p = properties.begin(); p != properties.end(); ++p) {
        ReadContext::Field field(c, "." + p.key());
        // The kind is not checked again: anything but "floats" and "colors" is read as a picture,
        // so callers must pass one of the three names. Property names need no leading '_' here.
        if (kind == "floats") {
            if (!Number(p.value())) {
                c.Problem("expected a number, got " + ValueReaders::DescribeJson(p.value()));
                return false;
            }
            material.SetFloat(p.key(), p.value().get<float>());
        } else if (kind == "colors" ? !ReadMaterialColor(p.key(), p.value(), material, c)
                                    : !ReadMaterialTexture(p.key(), p.value(), material, c)) {
            return false;
        }
    }
    return true;
}

// Any other shader property, by the kind of its value.
bool ReadShaderProperty(const std::string& key, const nlohmann::json& value, Material& material,
                        ReadContext& c) {
    // A number becomes a float, text without a leading '#' a picture path, and the rest is tried
    // as a colour: 0.5, "art/glow.png", and "#ff0000" or [1, 0, 0]. A value that suits none, such
    // as true, therefore gets the colour reader's message.
    if (Number(value)) {
        material.SetFloat(key, value.get<float>());
        return true;
    }
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with '#'.
    if (value.is_string() && value.get<std::string>().rfind('#', 0) != 0)
        return ReadMaterialTexture(key, value, material, c);
    return ReadMaterialColor(key, value, material, c);
}

bool ReadMaterialSetting(const std::string& key, const nlohmann::json& value, Material& material,
                         ReadContext& c) {
    ReadContext::Field field(c, "." + key);
    if (key == "shader") return c.Read(value, material.shader);
    if (key == "name") return c.Read(value, material.name);
    if (key == "renderQueue") return c.Read(value, material.renderQueue);
    // This name and the next have a fixed kind, so they are caught before the general '_' rule. A
    // plain word for _Color is then an error and not taken for a picture path.
    if (key == "_Color") return ReadMaterialColor(key, value, material, c);
    if (key == "_MainTex") return ReadMaterialTexture(key, value, material, c);
    if (key == "floats" || key == "colors" || key == "textures")
        return ReadMaterialProperties(key, value, material, c);
    if (!key.empty() && key[0] == '_') return ReadShaderProperty(key, value, material, c);
    c.Problem("a material has no setting '" + key + "' (shader properties start with '_')");
    return false;
}

}  // namespace

MaterialPtr ParseMaterial(const nlohmann::json& json, const std::string& name, ReadContext& c) {
    if (!IsObject(json, "material", c)) return nullptr;
    auto material = std::make_shared<Material>(name);
    // Set before the file's settings are read, so that a _Color in the file has the last word.
    material->SetColor("_Color", Colors::White);
    // The render state first: "transparent" moves the default queue.
    if (json.contains("transparent")) {
        if (!c.ReadAt(".transparent", json["transparent"], material->transparent)) return nullptr;
        // nlohmann::json hands out keys in sorted order, so the loop below would meet
        // "renderQueue" before "transparent", and 3000 would overwrite it. Done here, 3000 is only
        // a default: {"transparent": true, "renderQueue": 2500} ends at 2500.
        if (material->transparent) material->renderQueue = 3000;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        // Already handled above; ReadMaterialSetting would refuse it as unknown.
        if (it.key() == "transparent") continue;
        if (!ReadMaterialSetting(it.key(), it.value(), *material, c)) return nullptr;
    }
    return material;
}

namespace {

// The part of the picture the sprite shows, in pixels from its bottom-left corner.
bool ReadSpriteRect(const nlohmann::json& value, Sprite& sprite, ReadContext& c) {
    ReadContext::Field field(c, ".rect");
    float r[4];
    if (!ReadVector(value, 4, r)) {
        c.Problem("expected [x, y, width, height] in pixels, got " + ValueReaders::DescribeJson(value));
        return false;
    }
    // The sprite must have its texture by now; ParseSprite sets it before it reads the rectangle.
    const Texture& texture = *sprite.texture;
    // In a 64 x 32 picture [32, 0, 32, 32] just fits, as 32 + 32 = 64, while [40, 0, 32, 32]
    // reaches 72 and is refused. A width or height of 0 is refused as well.
    if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || r[0] + r[2] > static_cast<float>(texture.width) ||
        r[1] + r[3] > static_cast<float>(texture.height)) {
        c.Problem("reaches outside the " + std::to_string(texture.width) + " x " +
                  std::to_string(texture.height) + " picture");
        return false;
    }
    sprite.rect = Rect{r[0], r[1], r[2], r[3]};
    return true;
}

bool ReadSpriteBorder(const nlohmann::json& value, Sprite& sprite, ReadContext& c) {
    float b[4];
    if (!ReadVector(value, 4, b)) {
        c.ProblemAt(".border", "expected [left, bottom, right, top] in pixels, got " +
                                   ValueReaders::DescribeJson(value));
        return false;
    }
    sprite.border = Vector4(b[0], b[1], b[2], b[3]);
    return true;
}

bool ReadPixelsPerUnit(const nlohmann::json& value, Sprite& sprite, ReadContext& c) {
    if (!Number(value) || value.get<float>() <= 0) {
        c.ProblemAt(".pixelsPerUnit", "expected a number above 0, got " + ValueReaders::DescribeJson(value));
        return false;
    }
    sprite.pixelsPerUnit = value.get<float>();
    return true;
}

}  // namespace

SpritePtr ParseSprite(const nlohmann::json& json, const std::string& name, ReadContext& c) {
    if (!IsObject(json, "sprite", c) ||
        !KnownKeys(json, {"texture", "rect", "border", "pixelsPerUnit"}, "a sprite", c))
        return nullptr;
    if (!json.contains("texture") || !json["texture"].is_string()) {
        c.ProblemAt(".texture", "expected the path of its picture, got " + Given(json, "texture"));
        return nullptr;
    }
    std::string why;
    TexturePtr texture = c.assets().Load<Texture>(json["texture"].get<std::string>(), why);
    if (!texture) {
        c.ProblemAt(".texture", why);
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->texture = texture;
    // The whole picture is the default, kept when the file gives no "rect".
    sprite->rect = Rect{0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    if (json.contains("rect") && !ReadSpriteRect(json["rect"], *sprite, c)) return nullptr;
    if (json.contains("border") && !ReadSpriteBorder(json["border"], *sprite, c)) return nullptr;
    if (json.contains("pixelsPerUnit") && !ReadPixelsPerUnit(json["pixelsPerUnit"], *sprite, c))
        return nullptr;
    return sprite;
}

}  // namespace engine
