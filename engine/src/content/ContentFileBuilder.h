#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/content/ValueReaders.h"

namespace engine {

// Builds the objects of one content file as template objects, collecting every problem, then
// resolves the file's references once all of its objects exist.
class ContentFileBuilder : public ReadContext {
public:
    ContentFileBuilder(ContentLibrary& library, std::string file)
        : library_(library), file_(std::move(file)) {}

    AssetDatabase& assets() override { return library_.assets(); }
    void Problem(const std::string& message) override;
    void Reference(const nlohmann::json& value, std::function<std::string(GameObject&)> assign) override;

    // Builds one object (and what is below it) under `parent`, or as a new template root when there
    // is none; top-level objects of the file are the roots its references start from.
    GameObject* Build(const nlohmann::json& json, Transform* parent, const std::string& parentPath);
    void ResolveReferences();
    // Called with the file's first top-level object as soon as it exists.
    std::function<void(GameObject*)> onFirstRoot;

    const ContentProblems& problems() const { return problems_; }

private:
    struct PendingReference {
        std::string path;  // within the file, or the template's path
        bool isTemplate = false;
        std::function<std::string(GameObject&)> assign;
        std::string object;
        std::string field;
    };

    std::string ReadName(const nlohmann::json& json, const std::string& parentPath);
    void RefuseUnknownKeys(const nlohmann::json& json, std::initializer_list<const char*> keys,
                           const std::string& what);
    void AddRoot(GameObject* root);
    void ReadRectTransform(const nlohmann::json& json, GameObject& object);
    std::string InstanceName(const nlohmann::json& json);
    GameObject* BuildTemplateInstance(const nlohmann::json& json, Transform* parent,
                                      const std::string& parentPath);
    // A copy of the template at `path`, built after the template on its own has loaded.
    GameObject* BuildTemplateCopy(const std::string& path, Transform* parent);
    void ReadObjectSettings(const nlohmann::json& json, GameObject& object);
    void ReadTransform(const nlohmann::json& json, Transform& transform);
    void ReadPosition(const nlohmann::json& value, Transform& transform);
    void ReadRotation(const nlohmann::json& value, Transform& transform);
    void ReadScale(const nlohmann::json& value, Transform& transform);
    void ReadComponents(const nlohmann::json& json, GameObject& object);
    void ReadComponent(const nlohmann::json& json, const std::string& where, GameObject& object);
    // plainFields: every key is a field (inside "fields"), none is a component setting.
    void ReadComponentFields(const nlohmann::json& json, const ComponentType& type, Component& component,
                             bool plainFields = false);
    void ReadEnabled(const nlohmann::json& value, Component& component);
    void ReadComponentField(const std::string& key, const nlohmann::json& value, const ComponentType& type,
                            Component& component);
    void ReadReferenceField(const FieldInfo& field, const nlohmann::json& value, void* address);
    void ReadChildren(const nlohmann::json& json, GameObject& object);
    // Field values of components the template already has, on the instance.
    void ReadOverrides(const nlohmann::json& list, GameObject& instance);
    void ReadOverride(const nlohmann::json& entry, const std::string& where, GameObject& instance);
    GameObject* OverrideTarget(const nlohmann::json& entry, const std::string& where, GameObject& instance);
    std::vector<GameObject*> FindByPath(const std::string& path) const;
    // Problems of references are found after the file is read, against the object and field they were
    // read at; every other problem goes through Problem(), at the object being read.
    void AddProblem(const std::string& object, const std::string& field, const std::string& message);

    ContentLibrary& library_;
    std::string file_;
    std::string object_;  // the path of the object being read, where Problem() reports
    std::vector<GameObject*> roots_;
    std::vector<PendingReference> pending_;
    ContentProblems problems_;
    int depth_ = 0;  // of the object being read, counted through template instances
};

}  // namespace engine
