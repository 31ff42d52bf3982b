#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/content/AssetDatabase.h"
#include "engine/content/ValueReaders.h"

namespace engine {

// Makes fields of type std::shared_ptr<T> (and lists of them) settable in content from an asset path
// (null: none). `parseInline`, when given, reads an object written in place of the path and reports
// its problems through the context, at the paths of its own fields.
template <typename T>
void RegisterAssetField(
    const std::string& typeName,
    std::function<std::shared_ptr<T>(const nlohmann::json&, ReadContext&)> parseInline = nullptr) {
    ValueReaders& readers = ValueReaders::Get();
    readers.Register<std::shared_ptr<T>>(
        [typeName, parseInline](const nlohmann::json& v, std::shared_ptr<T>& out, ReadContext& c) {
            out = nullptr;
            if (v.is_null()) return true;
            if (v.is_object() && parseInline) {
                out = parseInline(v, c);
                return out != nullptr;
            }
            if (!v.is_string()) {
                c.Problem("expected the path of " + typeName + ", got " + ValueReaders::DescribeJson(v));
                return false;
            }
            std::string error;
            out = c.assets().Load<T>(v.get<std::string>(), error);
            if (!out) c.Problem(error);
            return out != nullptr;
        },
        typeName);
    readers.RegisterList<std::shared_ptr<T>>();
}

// A new kind of asset in one call: how its files load, and fields of its type in content.
// The audio module, for one, makes its clips from SoundData this way:
//   RegisterAssetType<AudioClip>("a sound clip", [](const std::string& path, const std::filesystem::path&,
//                                                   AssetDatabase& assets, std::string& error) {
//       SoundDataPtr data = assets.Load<SoundData>(path, error);
//       return data ? MakeClip(*data) : nullptr;
//   });
template <typename T>
void RegisterAssetType(const std::string& typeName,
                       std::function<std::shared_ptr<T>(const std::string&, const std::filesystem::path&,
                                                        AssetDatabase&, std::string&)>
                           loader) {
    AssetDatabase::RegisterDefaultLoader<T>(std::move(loader));
    RegisterAssetField<T>(typeName);
}

}  // namespace engine
