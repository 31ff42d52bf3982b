/*
 * Adds to the engine's shared value readers what they need to turn JSON content into sound clips
 * and into the enum settings of images and texts. A clip is given as a path string, which is
 * resolved through the asset database, loaded and kept in a cache that later reads draw on. The
 * enums are given by name, through tables that pair each accepted string with its value. Bad input
 * is reported on the read context and answered with false, so the caller learns of it without an
 * exception from this code.
 */
#include "game/GameContentValues.h"

#include "engine/audio/AudioClip.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/ValueReaders.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <map>
#include <string>

namespace lather {

void RegisterGameContentValues() {
    // The flag is set before the work starts, so a second call returns without registering the
    // readers or the Image type again.
    static bool done = false;
    if (done) return;
    done = true;
    engine::ValueReaders& readers = engine::ValueReaders::Get();

    readers.Register<engine::AudioClipPtr>(
        [](const nlohmann::json& v, engine::AudioClipPtr& out, engine::ReadContext& c) {
            // Cleared first, so an explicit JSON null succeeds with no clip, and a failed read
            // doesn't leave an old clip in the field.
            out = nullptr;
            if (v.is_null()) return true;
            if (!v.is_string()) {
                c.Problem("expected the path of a sound file, got " + engine::ValueReaders::DescribeJson(v));
                return false;
            }
            const std::string path = v.get<std::string>();
            // A clip is read once and shared by every source that plays it.
            static std::map<std::string, engine::AudioClipPtr> loaded;
            const std::filesystem::path file = c.assets().Resolve(path);
            if (file.empty()) {
                c.Problem("no sound file '" + path + "' in the content or the generated assets");
                return false;
            }
            // The key is the resolved file, not the text in the content, so two spellings that
            // resolve to the same file share one clip. Indexing creates a null entry on first use.
            // If loading fails the entry stays null, so the next read of that path tries the file
            // again and reports the problem again.
            auto& clip = loaded[file.string()];
            if (!clip) {
                engine::AudioClipLoad load = engine::AudioClip::LoadFile(file.string());
                clip = load.clip;
                if (!clip) {
                    c.Problem("the sound '" + path + "' cannot be read: " + load.error);
                    return false;
                }
            }
            out = clip;
            return true;
        },
        "sound clip");
    readers.RegisterList<engine::AudioClipPtr>();

    // These strings are the spellings content uses, so renaming one here means changing the
    // content as well.
    readers.RegisterEnum<engine::Image::Type>(
        {{"Simple", engine::Image::Type::Simple}, {"Sliced", engine::Image::Type::Sliced}, {"Filled", engine::Image::Type::Filled}},
        "image type");
    readers.RegisterEnum<engine::Image::FillMethod>({{"Horizontal", engine::Image::FillMethod::Horizontal},
                                                     {"Vertical", engine::Image::FillMethod::Vertical},
                                                     {"Radial360", engine::Image::FillMethod::Radial360}},
                                                    "fill method");
    readers.RegisterEnum<engine::TextAnchor>({{"UpperLeft", engine::TextAnchor::UpperLeft},
                                              {"UpperCenter", engine::TextAnchor::UpperCenter},
                                              {"UpperRight", engine::TextAnchor::UpperRight},
                                              {"MiddleLeft", engine::TextAnchor::MiddleLeft},
                                              {"MiddleCenter", engine::TextAnchor::MiddleCenter},
                                              {"MiddleRight", engine::TextAnchor::MiddleRight},
                                              {"LowerLeft", engine::TextAnchor::LowerLeft},
                                              {"LowerCenter", engine::TextAnchor::LowerCenter},
                                              {"LowerRight", engine::TextAnchor::LowerRight}},
                                             "text alignment");

    // A component's "type" key names its component type, so the image's own `type` field is set in
    // content as "imageType".
    engine::ComponentType& image = engine::TypeRegistry::Get().Register<engine::Image>("Image");
    // The reference returned by the registration is wrapped here so that the field can be added to
    // that same component type.
    engine::TypeInfo<engine::Image>(image).field("imageType", &engine::Image::type);
}

}  // namespace lather
