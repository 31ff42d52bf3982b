#include "ContentFileBuilder.h"

#include "engine/core/Runtime.h"

#include <algorithm>

namespace engine {
namespace {

bool Allowed(const std::string& key, std::initializer_list<const char*> keys) {
    return std::find_if(keys.begin(), keys.end(), [&](const char* k) { return key == k; }) != keys.end();
}

std::string JoinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

}  // namespace

void ContentFileBuilder::AddProblem(const std::string& object, const std::string& field, const std::string& message) {
    problems_.push_back({file_, object, field, message});
}

void ContentFileBuilder::Problem(const std::string& message) { AddProblem(object_, fieldPath(), message); }

void ContentFileBuilder::Reference(const nlohmann::json& value, std::function<std::string(GameObject&)> assign) {
    PendingReference ref;
    ref.assign = std::move(assign);
    ref.object = object_;
    ref.field = fieldPath();
    if (value.is_string()) {
        ref.path = value.get<std::string>();
        if (ref.path.empty()) {
            Problem("an empty reference path (write null for no reference)");
            return;
        }
    } else if (value.is_object() && value.size() == 1 && value.contains("template") && value["template"].is_string()) {
        ref.path = value["template"].get<std::string>();
        ref.isTemplate = true;
    } else {
        Problem("expected the path of an object in this file or {\"template\": \"<path>\"}, got " +
                ValueReaders::DescribeJson(value));
        return;
    }
    pending_.push_back(std::move(ref));
}

GameObject* ContentFileBuilder::FindByPath(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (GameObject* root : roots_) {
        if (root->name() != head) continue;
        if (slash == std::string::npos) return root;
        if (Transform* found = root->transform().Find(path.substr(slash + 1))) return &found->gameObject();
    }
    return nullptr;
}

void ContentFileBuilder::ResolveReferences() {
    for (PendingReference& ref : pending_) {
        GameObject* target = nullptr;
        if (ref.isTemplate) {
            target = library_.LoadTemplate(ref.path);
            if (!target) {
                AddProblem(ref.object, ref.field, "the template '" + ref.path + "' failed to load");
                continue;
            }
        } else {
            target = FindByPath(ref.path);
            if (!target) {
                AddProblem(ref.object, ref.field, "the reference '" + ref.path + "' resolves to nothing in this file");
                continue;
            }
        }
        const std::string wrong = ref.assign(*target);
        if (!wrong.empty()) AddProblem(ref.object, ref.field, "the reference '" + ref.path + "': " + wrong);
    }
    pending_.clear();
}

GameObject* ContentFileBuilder::Build(const nlohmann::json& json, Transform* parent, const std::string& parentPath) {
    if (!json.is_object()) {
        AddProblem(parentPath, "", "an object must be written as a JSON object, got " + ValueReaders::DescribeJson(json));
        return nullptr;
    }
    if (json.contains("template")) return BuildTemplateInstance(json, parent, parentPath);

    std::string name = "GameObject";
    if (json.contains("name")) {
        if (json["name"].is_string() && !json["name"].get<std::string>().empty()) {
            name = json["name"].get<std::string>();
        } else {
            AddProblem(JoinPath(parentPath, "?"), "name", "expected a non-empty text, got " + ValueReaders::DescribeJson(json["name"]));
        }
    }
    const std::string saved = object_;
    object_ = JoinPath(parentPath, name);
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!Allowed(it.key(), {"name", "tag", "active", "transform", "rectTransform", "components", "children"})) {
            AddProblem(object_, it.key(), "an object has no setting '" + it.key() + "'");
        }
    }
    Runtime& runtime = Runtime::Current();
    GameObject* object = parent ? runtime.CreateObject(name, parent) : runtime.CreateTemplate(name);
    if (parent == nullptr || parentPath.empty()) {
        roots_.push_back(object);
        if (roots_.size() == 1 && onFirstRoot) onFirstRoot(object);
    }
    ReadObjectSettings(json, *object, false);
    if (json.contains("rectTransform")) {
        const ComponentType* rect = TypeRegistry::Get().Find("RectTransform");
        if (!rect) {
            AddProblem(object_, "rectTransform", "RectTransform is not a registered component type");
        } else if (!json["rectTransform"].is_object()) {
            AddProblem(object_, "rectTransform", "expected an object of RectTransform fields");
        } else {
            Component* c = object->AddComponent(rect->create());
            ReadComponentFields(json["rectTransform"], *rect, *c);
        }
    }
    ReadComponents(json, *object);
    ReadChildren(json, *object);
    object_ = saved;
    return object;
}

GameObject* ContentFileBuilder::BuildTemplateInstance(const nlohmann::json& json, Transform* parent,
                                                      const std::string& parentPath) {
    const std::string saved = object_;
    // Named after the instance's own name, or else the template's root.
    std::string name = "?";
    if (json.contains("name") && json["name"].is_string()) {
        name = json["name"].get<std::string>();
    } else if (json["template"].is_string()) {
        const nlohmann::json* source = library_.ReadJson(json["template"].get<std::string>());
        if (source && source->is_object() && source->contains("name") && (*source)["name"].is_string()) {
            name = (*source)["name"].get<std::string>();
        }
    }
    object_ = JoinPath(parentPath, name);
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!Allowed(it.key(), {"template", "name", "tag", "active", "transform", "components", "children"})) {
            AddProblem(object_, it.key(), "a template instance has no setting '" + it.key() + "'");
        }
    }
    if (!json["template"].is_string()) {
        AddProblem(object_, "template", "expected the path of a template file");
        object_ = saved;
        return nullptr;
    }
    const std::string path = json["template"].get<std::string>();
    auto& chain = library_.building_;
    if (std::find(chain.begin(), chain.end(), path) != chain.end()) {
        AddProblem(object_, "template", "the template '" + path + "' contains itself");
        object_ = saved;
        return nullptr;
    }
    // The template on its own first: its problems are reported once, against its own file.
    if (!library_.LoadTemplate(path)) {
        AddProblem(object_, "template", "the template '" + path + "' failed to load");
        object_ = saved;
        return nullptr;
    }
    const nlohmann::json* source = library_.ReadJson(path);
    ContentFileBuilder nested(library_, path);
    chain.push_back(path);
    GameObject* object = source ? nested.Build(*source, parent, "") : nullptr;
    nested.ResolveReferences();
    chain.pop_back();
    for (const ContentProblem& p : nested.problems()) problems_.push_back(p);
    if (!object) {
        object_ = saved;
        return nullptr;
    }
    if (parent == nullptr || parentPath.empty()) {
        roots_.push_back(object);
        if (roots_.size() == 1 && onFirstRoot) onFirstRoot(object);
    }
    if (json.contains("name")) object->SetName(name);
    object_ = JoinPath(parentPath, object->name());
    ReadObjectSettings(json, *object, true);
    ReadComponents(json, *object);
    ReadChildren(json, *object);
    object_ = saved;
    return object;
}

void ContentFileBuilder::ReadObjectSettings(const nlohmann::json& json, GameObject& object, bool) {
    if (json.contains("tag")) {
        if (json["tag"].is_string()) object.SetTag(json["tag"].get<std::string>());
        else AddProblem(object_, "tag", "expected a text, got " + ValueReaders::DescribeJson(json["tag"]));
    }
    if (json.contains("active")) {
        if (json["active"].is_boolean()) object.SetActive(json["active"].get<bool>());
        else AddProblem(object_, "active", "expected true or false, got " + ValueReaders::DescribeJson(json["active"]));
    }
    if (json.contains("transform")) ReadTransform(json["transform"], object.transform());
}

void ContentFileBuilder::ReadTransform(const nlohmann::json& json, Transform& transform) {
    if (!json.is_object()) {
        AddProblem(object_, "transform", "expected {\"position\", \"rotation\", \"scale\"}, got " + ValueReaders::DescribeJson(json));
        return;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        PushField("transform." + it.key());
        if (it.key() == "position") {
            Vector3 p;
            if (Read(it.value(), p)) transform.SetLocalPosition(p);
        } else if (it.key() == "rotation") {
            Vector3 e;
            if (Read(it.value(), e)) transform.SetLocalEulerAngles(e);
        } else if (it.key() == "scale") {
            if (it.value().is_number()) {
                transform.SetLocalScale(Vector3(it.value().get<float>()));
            } else {
                Vector3 s;
                if (Read(it.value(), s)) transform.SetLocalScale(s);
            }
        } else {
            Problem("a transform has no setting '" + it.key() + "' (position, rotation, scale)");
        }
        PopField();
    }
}

void ContentFileBuilder::ReadComponents(const nlohmann::json& json, GameObject& object) {
    if (!json.contains("components")) return;
    const auto& list = json["components"];
    if (!list.is_array()) {
        AddProblem(object_, "components", "expected a list of components, got " + ValueReaders::DescribeJson(list));
        return;
    }
    const TypeRegistry& registry = TypeRegistry::Get();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& c = list[i];
        const std::string where = "components[" + std::to_string(i) + "]";
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            AddProblem(object_, where, "a component needs its type name in \"type\"");
            continue;
        }
        const std::string typeName = c["type"].get<std::string>();
        if (typeName == "Transform") {
            AddProblem(object_, where, "every object has its Transform: set it with \"transform\"");
            continue;
        }
        const ComponentType* type = registry.Find(typeName);
        if (!type || !type->create) {
            AddProblem(object_, where, "unknown component type '" + typeName + "'");
            continue;
        }
        Component* component = object.AddComponent(type->create());
        ReadComponentFields(c, *type, *component);
    }
}

void ContentFileBuilder::ReadComponentFields(const nlohmann::json& json, const ComponentType& type, Component& component) {
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& value = it.value();
        if (key == "type") continue;
        PushField(type.name + "." + key);
        if (key == "enabled") {
            if (value.is_boolean()) component.SetEnabled(value.get<bool>());
            else Problem("expected true or false, got " + ValueReaders::DescribeJson(value));
            PopField();
            continue;
        }
        const FieldInfo* field = type.FindField(key);
        if (!field) {
            Problem(type.name + " has no field '" + key + "'");
            PopField();
            continue;
        }
        void* address = field->address(component);
        if (field->setRef) {
            auto setRef = field->setRef;
            auto assign = [setRef, address](GameObject& target) -> std::string {
                if (setRef(address, target)) return {};
                return "'" + target.name() + "' has no component of the type this field holds";
            };
            if (field->isRefList) {
                if (!value.is_array()) {
                    Problem("expected a list of references, got " + ValueReaders::DescribeJson(value));
                } else {
                    for (std::size_t i = 0; i < value.size(); ++i) {
                        PushField("[" + std::to_string(i) + "]");
                        // An empty entry keeps its place in the list.
                        if (value[i].is_null()) Problem("a list of references cannot hold null");
                        else Reference(value[i], assign);
                        PopField();
                    }
                }
            } else if (!value.is_null()) {
                Reference(value, assign);
            }
        } else {
            Read(field->type, value, address);
        }
        PopField();
    }
}

void ContentFileBuilder::ReadChildren(const nlohmann::json& json, GameObject& object) {
    if (!json.contains("children")) return;
    const auto& list = json["children"];
    if (!list.is_array()) {
        AddProblem(object_, "children", "expected a list of objects, got " + ValueReaders::DescribeJson(list));
        return;
    }
    for (const auto& child : list) Build(child, &object.transform(), object_);
}

}  // namespace engine
