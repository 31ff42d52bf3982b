/*
 * Teaches the content readers the engine's own value types: assets, method bindings, and structs
 * and enums with the names that content files use for them. RegisterContentValueTypes is the entry
 * point and fills the shared ValueReaders table a single time. A binding is handled in two steps:
 * ReadBinding takes method, component and argument from the JSON, then leaves a callback that
 * stores the target object and has CheckBinding compare the call with the target's components.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/TweenAnimation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/content/AssetFields.h"
#include "engine/content/AssetJson.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ValueReaders.h"
#include "engine/core/Binding.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// The numbers are positions in the variant that holds a binding's argument, and
// MethodInfo::argKind uses the same ones. Reordering the variant's alternatives would break both
// these words and the comparison in CheckBinding.
const char* ArgKindName(std::size_t kind) {
    switch (kind) {
        case 1:
            return "a whole number";
        case 2:
            return "a number";
        case 3:
            return "a text";
        case 4:
            return "true or false";
        default:
            return "no argument";
    }
}

// What is wrong with calling binding's method on `target`, or "".
std::string CheckBinding(const Binding& b, GameObject& target) {
    const TypeRegistry& registry = TypeRegistry::Get();
    // Asked first, so that a misspelled type is called unknown rather than absent from the target.
    if (!b.component.empty() && !registry.Find(b.component))
        return "unknown component type '" + b.component + "'";
    bool hasComponent = false;
    for (const auto& c : target.components()) {
        // typeid of the object gives its most derived type, so a component is matched under its
        // own registered name and not under that of a base class.
        const ComponentType* type = registry.Find(std::type_index(typeid(*c)));
        if (!type || (!b.component.empty() && type->name != b.component)) continue;
        // Set before the method is looked up, which lets the messages at the end tell a missing
        // component from a component without the method.
        hasComponent = true;
        const MethodInfo* method = type->FindMethod(b.method);
        // Not yet a failure: another component of the target may have the method.
        if (!method) continue;
        const std::size_t given = b.argument.index();
        // A whole number (1) may go to a method that takes a number (2). The reverse, 2 given
        // where 1 is taken, is refused because it could lose a fraction.
        const bool fits = given == method->argKind || (method->argKind == 2 && given == 1);
        if (!fits) {
            return type->name + "." + b.method + " takes " + ArgKindName(method->argKind) +
                   ", the binding gives " + ArgKindName(given);
        }
        // The first component with the method settles the answer; later ones are not looked at.
        return {};
    }
    if (!b.component.empty() && !hasComponent) return "'" + target.name() + "' has no " + b.component;
    if (b.component.empty())
        return "'" + target.name() + "' has no component with a callable method '" + b.method + "'";
    return b.component + " has no callable method '" + b.method + "'";
}

// Sprites, materials and animation clips come with a parser for a JSON value; the other kinds are
// registered with their description alone.
void RegisterAssetFields() {
    RegisterAssetField<Mesh>("a mesh");
    RegisterAssetField<Texture>("a picture");
    RegisterAssetField<Sprite>(
        "a sprite", [](const nlohmann::json& v, ReadContext& c) { return ParseSprite(v, "sprite", c); });
    RegisterAssetField<Material>("a material", [](const nlohmann::json& v, ReadContext& c) {
        return ParseMaterial(v, "material", c);
    });
    RegisterAssetField<AnimationClip>("an animation clip", [](const nlohmann::json& v, ReadContext& c) {
        return ParseAnimationClip(v, "clip", c);
    });
    RegisterAssetField<SoundData>("a sound");
    RegisterAssetField<FontAsset>("a font");
    RegisterAssetField<AudioClip>("a sound clip");
    RegisterAssetField<AudioMixer>("a mixer");
    RegisterAssetField<AudioMixerGroup>("a mixer group");
}

// {"target": <reference>, "component": "Type", "method": "Name", "argument": <value>}
bool ReadBinding(const nlohmann::json& v, Binding& out, ReadContext& c) {
    if (!v.is_object()) {
        c.Problem("expected a binding {\"target\", \"component\", \"method\", \"argument\"}, got " +
                  ValueReaders::DescribeJson(v));
        return false;
    }
    bool ok = true;
    // An unknown key does not end the reading, so the problems of the known settings are reported
    // in the same pass.
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& k = it.key();
        if (k != "target" && k != "component" && k != "method" && k != "argument") {
            c.Problem("a binding has no setting '" + k + "'");
            ok = false;
        }
    }
    if (!v.contains("method") || !v["method"].is_string() || v["method"].get<std::string>().empty()) {
        c.Problem("a binding needs the name of the method it calls in \"method\"");
        return false;
    }
    out.method = v["method"].get<std::string>();
    // Cleared because `out` may hold an earlier value. An empty component means that any component
    // of the target may provide the method.
    out.component.clear();
    // ReadAt stands to the left of "&& ok" on purpose: the other way round, an earlier problem
    // would skip the read and hide whatever is wrong with this value.
    if (v.contains("component")) ok = c.ReadAt(".component", v["component"], out.component) && ok;
    // monostate stands for "no argument" and is what a binding without the setting keeps.
    out.argument = std::monostate{};
    if (v.contains("argument")) ok = c.ReadAt(".argument", v["argument"], out.argument) && ok;
    if (!v.contains("target") || v["target"].is_null()) {
        c.Problem("a binding needs its target object in \"target\"");
        return false;
    }
    // The callback writes through this pointer, so `out` must stay at the same address until the
    // reference has been resolved.
    Binding* slot = &out;
    c.Reference(v["target"], [slot](GameObject& target) -> std::string {
        slot->target = &target;
        // An empty text means the call fits. The target is stored beforehand, whatever the
        // verdict.
        return CheckBinding(*slot, target);
    });
    // True says only that the settings could be read; whether the target has a fitting method is
    // judged in the callback.
    return ok;
}

// The engine's structs and enums that components hold.
void RegisterEngineStructsAndEnums(ValueReaders& readers) {
    // The quoted names are what content files spell. Changing one makes files that use it
    // unreadable, whereas a C++ member can be renamed freely as long as its text stays.
    readers.RegisterStruct<AnimatorState>("animator state")
        .field("name", &AnimatorState::name)
        .field("clip", &AnimatorState::clip)
        .field("speed", &AnimatorState::speed);

    // A burst at a negative time never fires and a zero interval would repeat it in no time at all.
    readers.RegisterStruct<ParticleBurst>("particle burst")
        .field("time", &ParticleBurst::time, NotNegativeNumber())
        .field("count", &ParticleBurst::count, NotNegative())
        .field("cycles", &ParticleBurst::cycles, NotNegative())
        .field("interval", &ParticleBurst::interval, Positive());
    readers.RegisterEnum<ParticleShape>(
        {{"Cone", ParticleShape::Cone}, {"Sphere", ParticleShape::Sphere}, {"Box", ParticleShape::Box}},
        "emitter shape");

    // As with the other tables here, a new enum value cannot be named in content until it has an
    // entry.
    readers.RegisterEnum<Ease>({{"Linear", Ease::Linear},
                                {"OutBack", Ease::OutBack},
                                {"InBack", Ease::InBack},
                                {"InQuad", Ease::InQuad},
                                {"OutQuad", Ease::OutQuad},
                                {"InOutQuad", Ease::InOutQuad},
                                {"InOutSine", Ease::InOutSine},
                                {"OutCubic", Ease::OutCubic},
                                {"OutBounce", Ease::OutBounce}},
                               "ease");
    readers.RegisterEnum<LoopType>(
        {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}, {"Incremental", LoopType::Incremental}},
        "loop type");
    readers.RegisterEnum<RotateMode>(
        {{"Fast", RotateMode::Fast}, {"FastBeyond360", RotateMode::FastBeyond360}}, "rotate mode");
    readers.RegisterEnum<Image::Type>(
        {{"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced}, {"Filled", Image::Type::Filled}},
        "image type");
    readers.RegisterEnum<Image::FillMethod>({{"Horizontal", Image::FillMethod::Horizontal},
                                             {"Vertical", Image::FillMethod::Vertical},
                                             {"Radial360", Image::FillMethod::Radial360}},
                                            "fill method");
    readers.RegisterEnum<ScreenMatchMode>({{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                           {"Expand", ScreenMatchMode::Expand},
                                           {"Shrink", ScreenMatchMode::Shrink}},
                                          "screen match mode");
    readers.RegisterEnum<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                                      {"UpperCenter", TextAnchor::UpperCenter},
                                      {"UpperRight", TextAnchor::UpperRight},
                                      {"MiddleLeft", TextAnchor::MiddleLeft},
                                      {"MiddleCenter", TextAnchor::MiddleCenter},
                                      {"MiddleRight", TextAnchor::MiddleRight},
                                      {"LowerLeft", TextAnchor::LowerLeft},
                                      {"LowerCenter", TextAnchor::LowerCenter},
                                      {"LowerRight", TextAnchor::LowerRight}},
                                     "text anchor");
    readers.RegisterEnum<TweenAnimationType>({{"Move", TweenAnimationType::Move},
                                              {"LocalMove", TweenAnimationType::LocalMove},
                                              {"Rotate", TweenAnimationType::Rotate},
                                              {"LocalRotate", TweenAnimationType::LocalRotate},
                                              {"Scale", TweenAnimationType::Scale}},
                                             "tween animation type");
}

}  // namespace

void RegisterContentValueTypes() {
    // Configure calls this each time it runs, so the flag keeps a second call from registering the
    // same types again.
    static bool done = false;
    if (done) return;
    done = true;
    ValueReaders& readers = ValueReaders::Get();
    RegisterAssetFields();
    readers.Register<Binding>(ReadBinding, "binding");
    readers.RegisterList<Binding>();
    RegisterEngineStructsAndEnums(readers);
}

}  // namespace engine
