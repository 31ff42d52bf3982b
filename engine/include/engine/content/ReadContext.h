#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class AssetDatabase;
class GameObject;

// The one way content is read and its problems reported: a reader says what is wrong with
// Problem(), and the context adds where ("curves[1].keys[0]", "KnifeControl.speed") and whose file.
// The value readers, the asset readers and the file builder all report through it.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    virtual AssetDatabase& assets() = 0;
    // Reports what is wrong with the value at the current field path.
    virtual void Problem(const std::string& message) = 0;
    // A reference: a path to an object of this file ("Canvas/Panel"), or {"template": "templates/x.json"}.
    // `assign` runs once the whole file is built and returns what is wrong with the object, or "".
    virtual void Reference(const nlohmann::json& value, std::function<std::string(GameObject&)> assign) = 0;

    // Reads a value of a registered type into `out`; false (with a problem) when it cannot.
    bool Read(std::type_index type, const nlohmann::json& value, void* out);
    template <typename T>
    bool Read(const nlohmann::json& value, T& out) {
        return Read(std::type_index(typeid(T)), value, &out);
    }
    // The same, one step further down the field path: ReadAt(".loop", json["loop"], clip.loop).
    template <typename T>
    bool ReadAt(const std::string& part, const nlohmann::json& value, T& out) {
        Field field(*this, part);
        return Read(value, out);
    }
    // A problem one step further down the field path than the reader is.
    void ProblemAt(const std::string& part, const std::string& message);

    // Where in the field the reader is: "states", "[1]", ".clip" give "states[1].clip".
    std::string fieldPath() const;

    // One step down the field path for as long as it lives, so that every way out of a reader
    // leaves the path as it found it.
    class Field {
    public:
        Field(ReadContext& context, const std::string& part) : context_(context) {
            context_.fieldParts_.push_back(part);
        }
        ~Field() { context_.fieldParts_.pop_back(); }
        Field(const Field&) = delete;
        Field& operator=(const Field&) = delete;

    private:
        ReadContext& context_;
    };

private:
    std::vector<std::string> fieldParts_;
};

}  // namespace engine
