/*
 * Turns the JSON of a scene or template file into a tree of GameObjects, noting problems as it
 * goes and carrying on with the rest. Build makes one object, then reads its settings, components
 * and children, which leads back to Build; an object that names a template goes through a second
 * builder made for that file. References between objects are only queued in pending_ while the
 * tree grows, so ResolveReferences has to run after the last Build. object_, the field path and
 * depth_ say where reading stands, and are put back when a step is done.
 */
#include "ContentFileBuilder.h"

#include "engine/core/Runtime.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Far deeper than any scene needs, and shallow enough that building, copying and destroying the
// objects never runs out of stack.
constexpr int kDeepestNesting = 64;
// Placements past these are typing errors that put an object out of sight or out of physics' reach.
constexpr float kFarthestPosition = 1e5f;
constexpr float kLargestScale = 1e4f;

// The limits are inclusive. NaN fails every comparison and so counts as outside, as infinity does.
bool Within(const Vector3& v, float limit) {
    return std::abs(v.x) <= limit && std::abs(v.y) <= limit && std::abs(v.z) <= limit;
}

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

// Takes the place from object_ and the pushed field path, so a caller pushes the field first and
// pops it afterwards.
void ContentFileBuilder::Problem(const std::string& message) { AddProblem(object_, fieldPath(), message); }

// Checks only the form of a reference and queues it; the target may stand further down in the file
// and not exist yet. A malformed one is reported and not queued.
void ContentFileBuilder::Reference(const nlohmann::json& value, std::function<std::string(GameObject&)> assign) {
    PendingReference ref;
    ref.assign = std::move(assign);
    // object_ and the field path will have moved on by the time the reference is resolved, so both
    // are noted now.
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

namespace {
// Every object below `from` at the path of names `parts[i..]`.
void CollectAtPath(Transform& from, const std::vector<std::string>& parts, std::size_t i, std::vector<GameObject*>& out) {
    if (i == parts.size()) {
        out.push_back(&from.gameObject());
        return;
    }
    for (Transform* child : from.children()) {
        // The search goes on after a hit, since siblings may share a name and the caller has to
        // see all of them.
        if (child->gameObject().name() == parts[i]) CollectAtPath(*child, parts, i + 1, out);
    }
}
}  // namespace

std::vector<GameObject*> ContentFileBuilder::FindByPath(const std::string& path) const {
    std::vector<std::string> parts;
    // Splits at the slashes: Car/Wheel gives Car from 0 to 3, then Wheel from 4 to the end. Even
    // an empty path yields one part, so parts[0] below exists.
    for (std::size_t start = 0;;) {
        const auto slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::vector<GameObject*> found;
    for (GameObject* root : roots_) {
        if (root->name() == parts[0]) CollectAtPath(root->transform(), parts, 1, found);
    }
    return found;
}

// Needs roots_ complete, because names are looked up among the objects built so far. A reference
// that fails is reported at the place noted by Reference, and the others still get their turn.
void ContentFileBuilder::ResolveReferences() {
    for (PendingReference& ref : pending_) {
        GameObject* target = nullptr;
        if (ref.isTemplate) {
            target = library_.LoadTemplate(ref.path, false);
            if (!target) {
                AddProblem(ref.object, ref.field, library_.TemplateFailure(ref.path));
                continue;
            }
        } else {
            const std::vector<GameObject*> found = FindByPath(ref.path);
            if (found.empty()) {
                AddProblem(ref.object, ref.field, "the reference '" + ref.path + "' resolves to nothing in this file");
                continue;
            }
            if (found.size() > 1) {
                AddProblem(ref.object, ref.field, "the reference '" + ref.path + "' is ambiguous: " +
                                                      std::to_string(found.size()) + " objects have that path");
                continue;
            }
            target = found[0];
        }
        const std::string wrong = ref.assign(*target);
        if (!wrong.empty()) AddProblem(ref.object, ref.field, "the reference '" + ref.path + "': " + wrong);
    }
    pending_.clear();
}

// Returns null if nothing could be built; wrong names or settings are reported but still leave an
// object. Without a parent the object is made by CreateTemplate instead of CreateObject.
GameObject* ContentFileBuilder::Build(const nlohmann::json& json, Transform* parent, const std::string& parentPath) {
    if (!json.is_object()) {
        AddProblem(parentPath, "", "an object must be written as a JSON object, got " + ValueReaders::DescribeJson(json));
        return nullptr;
    }
    // Has to come before the checks below: an instance allows other settings, such as overrides,
    // and takes its name from the template if it has none.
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
    // A nested builder passes an empty path even when there is a parent: the object hangs in the
    // outer tree and is still a root of its own file, where that file's references start.
    if (parent == nullptr || parentPath.empty()) {
        roots_.push_back(object);
        // The hook runs while the object is still bare, before its settings, components and
        // children are read.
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
    // ReadChildren passes object_ as the parent path for each child, so a child must put it back
    // or the next sibling would be reported below it.
    object_ = saved;
    return object;
}

// Builds a fresh tree from the template's JSON, then applies what the instance changes. Returns
// null, with object_ put back, if the template path is not text, the template contains itself or
// it cannot be loaded.
GameObject* ContentFileBuilder::BuildTemplateInstance(const nlohmann::json& json, Transform* parent,
                                                      const std::string& parentPath) {
    const std::string saved = object_;
    // Named after the instance's own name, or else the template's root.
    std::string name = "?";
    if (json.contains("name") && json["name"].is_string()) {
        name = json["name"].get<std::string>();
    } else if (json["template"].is_string()) {
        // Reads the template's JSON just for its name, so that the failures below can be reported
        // under it; "?" stays if there is none.
        const nlohmann::json* source = library_.ReadJson(json["template"].get<std::string>());
        if (source && source->is_object() && source->contains("name") && (*source)["name"].is_string()) {
            name = (*source)["name"].get<std::string>();
        }
    }
    object_ = JoinPath(parentPath, name);
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!Allowed(it.key(), {"template", "name", "tag", "active", "transform", "components", "children", "overrides"})) {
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
    // The chain lists the templates under construction, outermost first. With a.json and b.json in
    // it, an a.json inside b.json is found at the start and reported as a.json > b.json > a.json.
    if (auto at = std::find(chain.begin(), chain.end(), path); at != chain.end()) {
        std::string loop;
        for (auto it = at; it != chain.end(); ++it) loop += *it + " > ";
        AddProblem(object_, "template", "the template '" + path + "' contains itself (" + loop + path + ")");
        object_ = saved;
        return nullptr;
    }
    // The template on its own first: its problems are reported once, against its own file.
    if (!library_.LoadTemplate(path, false)) {
        AddProblem(object_, "template", library_.TemplateFailure(path));
        object_ = saved;
        return nullptr;
    }
    const nlohmann::json* source = library_.ReadJson(path);
    // A builder of its own keeps roots_ and pending_ apart, so references inside the template find
    // this instance's objects and not others of the same name in the outer file.
    ContentFileBuilder nested(library_, path);
    // Levels count across files: an instance at depth 10 puts its template's children at depth 11,
    // under the same limit.
    nested.depth_ = depth_;
    chain.push_back(path);
    GameObject* object = source ? nested.Build(*source, parent, "") : nullptr;
    // Must come before SetName and the overrides: paths in the template begin with its root's own
    // name, and an override has to be applied after the template's values to win.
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
    // Read before the instance's own components and children are added, so paths and indices here
    // count only what the template brought.
    if (json.contains("overrides")) ReadOverrides(json["overrides"], *object);
    ReadComponents(json, *object);
    ReadChildren(json, *object);
    object_ = saved;
    return object;
}

// Changes fields of components that the template already gave the instance. A bad entry is
// reported as, say, overrides[2] and skipped; the entries after it still apply.
void ContentFileBuilder::ReadOverrides(const nlohmann::json& list, GameObject& instance) {
    if (!list.is_array()) {
        AddProblem(object_, "overrides", "expected a list of {\"path\", \"component\", \"fields\"}");
        return;
    }
    const TypeRegistry& registry = TypeRegistry::Get();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& o = list[i];
        const std::string where = "overrides[" + std::to_string(i) + "]";
        if (!o.is_object() || !o.contains("component") || !o["component"].is_string() || !o.contains("fields") ||
            !o["fields"].is_object()) {
            AddProblem(object_, where, "an override is {\"path\", \"component\", \"index\", \"fields\": {...}}");
            continue;
        }
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!Allowed(it.key(), {"path", "component", "index", "fields"})) {
                AddProblem(object_, where, "an override has no setting '" + it.key() + "'");
            }
        }
        GameObject* target = &instance;
        // A missing or empty path means the instance itself. A path that isn't text ends in the
        // problem below, shown as "?".
        if (o.contains("path") && !(o["path"].is_string() && o["path"].get<std::string>().empty())) {
            Transform* found = o["path"].is_string() ? instance.transform().Find(o["path"].get<std::string>()) : nullptr;
            if (!found) {
                AddProblem(object_, where + ".path", "the instance has no object at '" + (o["path"].is_string() ? o["path"].get<std::string>() : std::string("?")) + "'");
                continue;
            }
            target = &found->gameObject();
        }
        const std::string typeName = o["component"].get<std::string>();
        const ComponentType* type = registry.Find(typeName);
        if (!type) {
            AddProblem(object_, where + ".component", "unknown component type '" + typeName + "'");
            continue;
        }
        int index = 0;
        if (o.contains("index")) {
            if (!o["index"].is_number_integer() || o["index"].get<int>() < 0) {
                AddProblem(object_, where + ".index", "expected a whole number, 0 or more");
                continue;
            }
            index = o["index"].get<int>();
        }
        Component* component = nullptr;
        int seen = 0;
        for (const auto& c : target->components()) {
            // typeid gives the component's actual class, so one derived from the named type is not
            // counted as that type.
            if (registry.Find(std::type_index(typeid(*c))) != type) continue;
            // index counts components of this type only: for 1, the first match compares 0 and
            // raises seen, the second compares 1 and is taken.
            if (seen++ == index) {
                component = c.get();
                break;
            }
        }
        if (!component) {
            AddProblem(object_, where, "'" + target->name() + "' has no " + typeName + " number " + std::to_string(index));
            continue;
        }
        const std::string saved = object_;
        // Problems inside the fields have to name the target: Car and Wheel give Car/Wheel. With
        // no path JoinPath leaves Car/, and the next line cuts the slash.
        object_ = JoinPath(object_, o.contains("path") && o["path"].is_string() ? o["path"].get<std::string>() : "");
        if (!object_.empty() && object_.back() == '/') object_.pop_back();
        ReadComponentFields(o["fields"], *type, *component);
        object_ = saved;
    }
}

// Settings that are absent leave the object as it is, which lets a template instance keep the
// template's tag, active state and transform.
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
        // Pushed for each key and popped at the end of the pass; leaving early without PopField
        // would spoil the field names of later problems.
        PushField("transform." + it.key());
        if (it.key() == "position") {
            Vector3 p;
            const bool read = Read(it.value(), p);
            // A position out of range is reported and not set, so the former one stays; the
            // message shows the value as written in the file.
            if (read && !Within(p, kFarthestPosition))
                Problem(fmt::format("expected a position within {} of the origin on each axis, got {}", kFarthestPosition,
                                    it.value().dump()));
            else if (read) transform.SetLocalPosition(p);
        } else if (it.key() == "rotation") {
            Vector3 e;
            if (Read(it.value(), e)) transform.SetLocalEulerAngles(e);
        } else if (it.key() == "scale") {
            Vector3 s(1);
            // A single number scales all axes: 2 becomes (2, 2, 2), and the comma makes the
            // expression true. Anything else must read as a vector.
            const bool read = it.value().is_number() ? (s = Vector3(it.value().get<float>()), true) : Read(it.value(), s);
            if (read && !Within(s, kLargestScale))
                Problem(fmt::format("expected a scale from -{0} to {0} on each axis, got {1}", kLargestScale,
                                    it.value().dump()));
            else if (read) transform.SetLocalScale(s);
        } else {
            Problem("a transform has no setting '" + it.key() + "' (position, rotation, scale)");
        }
        PopField();
    }
}

// Adds to what the object has; for a template instance these come on top of the template's
// components. A bad entry is skipped and the rest are still read.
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
        if (!type->clone) {
            // Scenes and templates are copied into play: a type that cannot be copied cannot be content.
            AddProblem(object_, where, typeName + " cannot be copied, so it cannot be set in content");
            continue;
        }
        Component* component = object.AddComponent(type->create());
        ReadComponentFields(c, *type, *component);
    }
}

// Fields that the JSON does not mention are left alone, which is how an override changes only part
// of a component. plainFields is true inside "fields", where "type" and "enabled" are names of
// fields and not settings.
void ContentFileBuilder::ReadComponentFields(const nlohmann::json& json, const ComponentType& type, Component& component,
                                             bool plainFields) {
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& value = it.value();
        if (!plainFields && key == "type") continue;
        // "fields" holds fields whose names are taken by the component's own settings ("type", "enabled").
        if (!plainFields && key == "fields" && !type.FindField("fields")) {
            if (value.is_object()) {
                ReadComponentFields(value, type, component, true);
            } else {
                PushField(type.name + ".fields");
                Problem("expected an object of field values, got " + ValueReaders::DescribeJson(value));
                PopField();
            }
            continue;
        }
        PushField(type.name + "." + key);
        if (!plainFields && key == "enabled") {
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
        // Points into the component and is kept by queued references, so the component has to live
        // until ResolveReferences has run.
        void* address = field->address(component);
        if (field->setRef) {
            auto setRef = field->setRef;
            // Captures by value because it is called after this method has returned; setRef gives
            // false when the target doesn't hold what the field needs.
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
        } else if (Read(field->type, value, address) && field->check) {
            // Runs on the value just stored: a failed check is reported, but the field is not put
            // back.
            const std::string requirement = field->check(address);
            // A vector says which of its axes is wrong by showing them all.
            const bool vector = value.is_array() && value.size() <= 4;
            if (!requirement.empty())
                Problem("expected " + requirement + ", got " + (vector ? value.dump() : ValueReaders::DescribeJson(value)));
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
    // Roots are at depth 0. At depth 62 children are allowed and land on 63, the 64th level; at 63
    // the test is 64 >= 64 and they are refused.
    if (depth_ + 1 >= kDeepestNesting) {
        AddProblem(object_, "children", "objects nest more than " + std::to_string(kDeepestNesting) + " levels deep");
        return;
    }
    ++depth_;
    // A child that couldn't be built has already been reported, so its null result is ignored and
    // its siblings follow.
    for (const auto& child : list) Build(child, &object.transform(), object_);
    --depth_;
}

}  // namespace engine
