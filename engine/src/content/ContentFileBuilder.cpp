/*
 * Turns the JSON of one content file into live GameObjects: Build makes an object, applies its
 * settings and components, then recurses into its children. Shared state carries the context down
 * that recursion: object_ and the current field path say where a problem belongs, and depth_
 * limits the nesting. A bad value is recorded in problems_ and reading goes on with the next one.
 * References are only queued in pending_ while reading, so ResolveReferences has to run after the
 * last Build. A template instance is built by a second ContentFileBuilder, which has its own roots
 * and pending references, and is then adjusted by the outer one.
 */
#include "ContentFileBuilder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "ScopedValue.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// Far deeper than any scene needs, and shallow enough that building, copying and destroying the
// objects never runs out of stack.
constexpr int kDeepestNesting = 64;
// Placements past these are typing errors that put an object out of sight or out of physics' reach.
constexpr float kFarthestPosition = 1e5f;
// Applies to the size of the factor on each axis, so negative scales down to -1e4 are accepted
// too.
constexpr float kLargestScale = 1e4f;

// The limit itself is allowed. A NaN on any axis fails, because every comparison with NaN is
// false, and so does an infinity.
bool Within(const Vector3& v, float limit) {
    return std::abs(v.x) <= limit && std::abs(v.y) <= limit && std::abs(v.z) <= limit;
}

// The comparison is exact and case-sensitive, so "Name" is not accepted where "name" is listed.
bool Allowed(const std::string& key, std::initializer_list<const char*> keys) {
    return std::find_if(keys.begin(), keys.end(), [&](const char* k) { return key == k; }) != keys.end();
}

// An empty parent adds no slash: "" and "Door" give "Door", while "Room" and "Door" give
// "Room/Door". An empty name under a parent leaves a trailing slash, which ReadOverride removes.
std::string JoinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

}  // namespace

// Takes the place explicitly, because ResolveReferences reports after object_ and the field path
// have moved on from where the reference was read.
void ContentFileBuilder::AddProblem(const std::string& object, const std::string& field,
                                    const std::string& message) {
    problems_.push_back({file_, object, field, message});
}

void ContentFileBuilder::Problem(const std::string& message) {
    AddProblem(object_, fieldPath(), message);
}

// Only checks the form of the reference and queues it; the target may be an object further down
// the file that does not exist yet. The object and field are copied now so that a later failure
// can still be reported at the right place.
void ContentFileBuilder::Reference(const nlohmann::json& value,
                                   std::function<std::string(GameObject&)> assign) {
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
    } else if (value.is_object() && value.size() == 1 && value.contains("template") &&
               value["template"].is_string()) {
        // Reached only when "template" is the sole key and holds text; an object with a second key
        // falls through to the problem below instead of having that key ignored.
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
void CollectAtPath(Transform& from, const std::vector<std::string>& parts, std::size_t i,
                   std::vector<GameObject*>& out) {
    // Past the last name, `from` itself is the match. Callers have already matched `from` against
    // the name before index i.
    if (i == parts.size()) {
        out.push_back(&from.gameObject());
        return;
    }
    // Siblings may share a name, so the search follows every match instead of stopping at the
    // first. That lets ResolveReferences tell an ambiguous path from a unique one.
    for (Transform* child : from.children()) {
        if (child->gameObject().name() == parts[i]) CollectAtPath(*child, parts, i + 1, out);
    }
}
}  // namespace

// Splits on slashes and matches from the roots down, so a path starts with the name of a top-level
// object: "Room/Door" becomes "Room" and "Door", the first compared with the roots and the second
// with their children. There is always at least one part, even for an empty path, so parts[0] is
// valid.
std::vector<GameObject*> ContentFileBuilder::FindByPath(const std::string& path) const {
    std::vector<std::string> parts;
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

// Needs all objects of the file to exist, and the components that the queued assign functions
// write to must still be alive. Each failure is recorded and the loop carries on, so one bad
// reference does not hide the others.
void ContentFileBuilder::ResolveReferences() {
    for (PendingReference& ref : pending_) {
        GameObject* target = nullptr;
        if (ref.isTemplate) {
            // A template reference is bound to the object the library returns for that path; no
            // copy is built among this file's objects.
            target = library_.LoadTemplate(ref.path, false);
            if (!target) {
                AddProblem(ref.object, ref.field, library_.TemplateFailure(ref.path));
                continue;
            }
        } else {
            const std::vector<GameObject*> found = FindByPath(ref.path);
            if (found.empty()) {
                AddProblem(ref.object, ref.field,
                           "the reference '" + ref.path + "' resolves to nothing in this file");
                continue;
            }
            if (found.size() > 1) {
                AddProblem(ref.object, ref.field,
                           "the reference '" + ref.path + "' is ambiguous: " + std::to_string(found.size()) +
                               " objects have that path");
                continue;
            }
            target = found[0];
        }
        // An empty text means the reference was set; otherwise it is the reason the target did not
        // fit the field.
        const std::string wrong = ref.assign(*target);
        if (!wrong.empty()) AddProblem(ref.object, ref.field, "the reference '" + ref.path + "': " + wrong);
    }
    // Emptied so that a second call does not bind the same references again.
    pending_.clear();
}

GameObject* ContentFileBuilder::Build(const nlohmann::json& json, Transform* parent,
                                      const std::string& parentPath) {
    // Until the name is known, problems belong to the parent. The scope also matters to
    // ReadChildren, which passes object_ to Build for child after child and needs it back at the
    // parent's path each time.
    ScopedValue<std::string> object(object_, parentPath);
    if (!json.is_object()) {
        Problem("an object must be written as a JSON object, got " + ValueReaders::DescribeJson(json));
        return nullptr;
    }
    // The mere presence of the key decides, whatever its value; BuildTemplateInstance reports a
    // value that is not text.
    if (json.contains("template")) return BuildTemplateInstance(json, parent, parentPath);
    const std::string name = ReadName(json, parentPath);
    object_ = JoinPath(parentPath, name);
    RefuseUnknownKeys(json, {"name", "tag", "active", "transform", "rectTransform", "components", "children"},
                      "an object");
    Runtime& runtime = Runtime::Current();
    // Without a parent the object becomes a new template root; with one it is created directly
    // beneath it.
    GameObject* built = parent ? runtime.CreateObject(name, parent) : runtime.CreateTemplate(name);
    // The second condition covers a nested builder: BuildTemplateCopy passes a real parent but an
    // empty path, and the object must still count as a root for the template's own references. At
    // this point the object has its name but none of its settings, components or children.
    if (parent == nullptr || parentPath.empty()) AddRoot(built);
    ReadObjectSettings(json, *built);
    if (json.contains("rectTransform")) ReadRectTransform(json["rectTransform"], *built);
    ReadComponents(json, *built);
    ReadChildren(json, *built);
    return built;
}

std::string ContentFileBuilder::ReadName(const nlohmann::json& json, const std::string& parentPath) {
    // A missing name is fine and gets the default silently. The test also has to come before
    // json["name"], since nlohmann's operator[] on a const object requires the key to exist; the
    // other readers keep the same order.
    if (!json.contains("name")) return "GameObject";
    if (json["name"].is_string() && !json["name"].get<std::string>().empty())
        return json["name"].get<std::string>();
    // There is no usable name to report under, so the problem is placed at "?" below the parent.
    // The default name then lets the rest of the object be read and checked.
    ScopedValue<std::string> unnamed(object_, JoinPath(parentPath, "?"));
    ProblemAt("name", "expected a non-empty text, got " + ValueReaders::DescribeJson(json["name"]));
    return "GameObject";
}

void ContentFileBuilder::RefuseUnknownKeys(const nlohmann::json& json,
                                           std::initializer_list<const char*> keys, const std::string& what) {
    // Reports each unknown key separately and stops nothing: the known settings are still read
    // afterwards.
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!Allowed(it.key(), keys)) ProblemAt(it.key(), what + " has no setting '" + it.key() + "'");
    }
}

void ContentFileBuilder::AddRoot(GameObject* root) {
    roots_.push_back(root);
    // The size is tested after the push, so the callback runs for the first root only, and only if
    // one was set.
    if (roots_.size() == 1 && onFirstRoot) onFirstRoot(root);
}

void ContentFileBuilder::ReadRectTransform(const nlohmann::json& json, GameObject& object) {
    const ComponentType* rect = TypeRegistry::Get().Find("RectTransform");
    if (!rect) {
        ProblemAt("rectTransform", "RectTransform is not a registered component type");
    } else if (!json.is_object()) {
        ProblemAt("rectTransform", "expected an object of RectTransform fields");
    } else {
        // Fields are read once the component is attached, through the same path as entries of
        // "components", so "enabled" and "fields" work here as well.
        Component* c = object.AddComponent(rect->create());
        ReadComponentFields(json, *rect, *c);
    }
}

// Named after the instance's own name, or else the template's root.
std::string ContentFileBuilder::InstanceName(const nlohmann::json& json) {
    // Runs before the instance exists, to give its problems a path. The instance's own name wins,
    // then the name in the template's JSON, and "?" when neither is there.
    if (json.contains("name") && json["name"].is_string()) return json["name"].get<std::string>();
    if (!json["template"].is_string()) return "?";
    const nlohmann::json* source = library_.ReadJson(json["template"].get<std::string>());
    if (source && source->is_object() && source->contains("name") && (*source)["name"].is_string())
        return (*source)["name"].get<std::string>();
    return "?";
}

GameObject* ContentFileBuilder::BuildTemplateInstance(const nlohmann::json& json, Transform* parent,
                                                      const std::string& parentPath) {
    const std::string name = InstanceName(json);
    ScopedValue<std::string> objectPath(object_, JoinPath(parentPath, name));
    // Unlike a plain object, an instance does not accept "rectTransform"; that key is reported as
    // unknown.
    RefuseUnknownKeys(
        json, {"template", "name", "tag", "active", "transform", "components", "children", "overrides"},
        "a template instance");
    if (!json["template"].is_string()) {
        ProblemAt("template", "expected the path of a template file");
        return nullptr;
    }
    const std::string path = json["template"].get<std::string>();
    GameObject* object = BuildTemplateCopy(path, parent);
    if (!object) return nullptr;
    // The root is registered under the name its template gave it. FindByPath compares names only
    // when references are resolved, so it sees the name set on the next line.
    if (parent == nullptr || parentPath.empty()) AddRoot(object);
    if (json.contains("name")) object->SetName(name);
    object_ = JoinPath(parentPath, object->name());
    // Only keys that are present change anything, so whatever the instance leaves out keeps the
    // template's value.
    ReadObjectSettings(json, *object);
    // Overrides come before the instance's own components and children, so they reach only what
    // the template brought. If the template has one component of a type and the instance adds
    // another, index 0 is the template's and index 1 is reported as missing.
    if (json.contains("overrides")) ReadOverrides(json["overrides"], *object);
    ReadComponents(json, *object);
    ReadChildren(json, *object);
    return object;
}

GameObject* ContentFileBuilder::BuildTemplateCopy(const std::string& path, Transform* parent) {
    // Checked before loading, because a template that contains itself would otherwise be expanded
    // without end.
    if (const std::string loop = library_.TemplateLoop(path); !loop.empty()) {
        ProblemAt("template", "the template '" + path + "' contains itself (" + loop + ")");
        return nullptr;
    }
    // The template on its own first: its problems are reported once, against its own file.
    if (!library_.LoadTemplate(path, false)) {
        ProblemAt("template", library_.TemplateFailure(path));
        return nullptr;
    }
    const nlohmann::json* source = library_.ReadJson(path);
    // A separate builder keeps the template's roots apart from this file's, so its internal paths
    // resolve within this one copy, and two copies in the same file do not make them ambiguous. It
    // also files its problems under the template's path. The depth is handed on so that nesting
    // through templates counts toward the same limit.
    ContentFileBuilder nested(library_, path);
    nested.depth_ = depth_;
    GameObject* object = nullptr;
    {
        // Must live through both calls below, since building and resolving references can each
        // load further templates.
        ContentLibrary::BuildingTemplate building(library_, path);
        object = source ? nested.Build(*source, parent, "") : nullptr;
        // Resolved before the caller renames the root, so paths in the template that start with
        // its original root name still match. References in the instance's overrides are queued in
        // the outer builder and start from the outer file's roots.
        nested.ResolveReferences();
    }
    for (const ContentProblem& p : nested.problems()) problems_.push_back(p);
    return object;
}

void ContentFileBuilder::ReadOverrides(const nlohmann::json& list, GameObject& instance) {
    if (!list.is_array()) {
        ProblemAt("overrides", "expected a list of {\"path\", \"component\", \"fields\"}");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i)
        ReadOverride(list[i], "overrides[" + std::to_string(i) + "]", instance);
}

namespace {
// The `index`th component of `type` on `target`, counting only components of that type.
Component* NthComponent(GameObject& target, const ComponentType* type, int index) {
    const TypeRegistry& registry = TypeRegistry::Get();
    int seen = 0;
    for (const auto& c : target.components()) {
        // Looks up the type by the component's actual class, so a component of a class derived
        // from `type` is not counted.
        if (registry.Find(std::type_index(typeid(*c))) != type) continue;
        // Compares first and counts after: for index 1 the first match compares 0 and moves on,
        // the second compares 1 and is returned.
        if (seen++ == index) return c.get();
    }
    return nullptr;
}
}  // namespace

// The object of the instance an override names by its "path": the instance itself when it has none.
GameObject* ContentFileBuilder::OverrideTarget(const nlohmann::json& o, const std::string& where,
                                               GameObject& instance) {
    // The path starts below the instance and does not include its name, unlike a reference path,
    // which begins with a root.
    if (!o.contains("path") || (o["path"].is_string() && o["path"].get<std::string>().empty()))
        return &instance;
    Transform* found =
        o["path"].is_string() ? instance.transform().Find(o["path"].get<std::string>()) : nullptr;
    if (!found) {
        ProblemAt(where + ".path",
                  "the instance has no object at '" +
                      (o["path"].is_string() ? o["path"].get<std::string>() : std::string("?")) + "'");
        return nullptr;
    }
    return &found->gameObject();
}

void ContentFileBuilder::ReadOverride(const nlohmann::json& o, const std::string& where,
                                      GameObject& instance) {
    // The order of the tests matters: each one makes the next lookup valid, so later code can use
    // "component" and "fields" without checking again.
    if (!o.is_object() || !o.contains("component") || !o["component"].is_string() || !o.contains("fields") ||
        !o["fields"].is_object()) {
        ProblemAt(where, "an override is {\"path\", \"component\", \"index\", \"fields\": {...}}");
        return;
    }
    // An unknown key is reported, but the rest of the override is still applied.
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!Allowed(it.key(), {"path", "component", "index", "fields"}))
            ProblemAt(where, "an override has no setting '" + it.key() + "'");
    }
    GameObject* target = OverrideTarget(o, where, instance);
    if (!target) return;
    const std::string typeName = o["component"].get<std::string>();
    const ComponentType* type = TypeRegistry::Get().Find(typeName);
    if (!type) {
        ProblemAt(where + ".component", "unknown component type '" + typeName + "'");
        return;
    }
    int index = 0;
    if (o.contains("index")) {
        // A number written as 1.0 is a float in JSON terms and is refused. Testing the kind first
        // keeps get<int> from throwing on text.
        if (!o["index"].is_number_integer() || o["index"].get<int>() < 0) {
            ProblemAt(where + ".index", "expected a whole number, 0 or more");
            return;
        }
        index = o["index"].get<int>();
    }
    Component* component = NthComponent(*target, type, index);
    if (!component) {
        ProblemAt(where, "'" + target->name() + "' has no " + typeName + " number " + std::to_string(index));
        return;
    }
    // Problems in the fields are reported at the overridden object. With object_ at "Door", the
    // path "Hinge" gives "Door/Hinge"; without a path the join gives "Door/" and the slash is cut
    // off below.
    std::string path =
        JoinPath(object_, o.contains("path") && o["path"].is_string() ? o["path"].get<std::string>() : "");
    if (!path.empty() && path.back() == '/') path.pop_back();
    ScopedValue<std::string> objectPath(object_, path);
    ReadComponentFields(o["fields"], *type, *component);
}

void ContentFileBuilder::ReadObjectSettings(const nlohmann::json& json, GameObject& object) {
    if (json.contains("tag")) {
        if (json["tag"].is_string())
            object.SetTag(json["tag"].get<std::string>());
        else
            ProblemAt("tag", "expected a text, got " + ValueReaders::DescribeJson(json["tag"]));
    }
    if (json.contains("active")) {
        if (json["active"].is_boolean())
            object.SetActive(json["active"].get<bool>());
        else
            ProblemAt("active", "expected true or false, got " + ValueReaders::DescribeJson(json["active"]));
    }
    if (json.contains("transform")) ReadTransform(json["transform"], object.transform());
}

void ContentFileBuilder::ReadTransform(const nlohmann::json& json, Transform& transform) {
    if (!json.is_object()) {
        ProblemAt("transform", "expected {\"position\", \"rotation\", \"scale\"}, got " +
                                   ValueReaders::DescribeJson(json));
        return;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        // Sets the field path for this key, which Problem() and the reading functions below report
        // at.
        Field field(*this, "transform." + it.key());
        if (it.key() == "position")
            ReadPosition(it.value(), transform);
        else if (it.key() == "rotation")
            ReadRotation(it.value(), transform);
        else if (it.key() == "scale")
            ReadScale(it.value(), transform);
        else
            Problem("a transform has no setting '" + it.key() + "' (position, rotation, scale)");
    }
}

void ContentFileBuilder::ReadPosition(const nlohmann::json& value, Transform& transform) {
    Vector3 p;
    if (!Read(value, p)) return;
    // The limit is on the local position, axis by axis; offsets of the parents are not added in. A
    // refused position leaves the transform as it was.
    if (!Within(p, kFarthestPosition)) {
        Problem(fmt::format("expected a position within {} of the origin on each axis, got {}",
                            kFarthestPosition, value.dump()));
        return;
    }
    transform.SetLocalPosition(p);
}

void ContentFileBuilder::ReadRotation(const nlohmann::json& value, Transform& transform) {
    Vector3 e;
    if (Read(value, e)) transform.SetLocalEulerAngles(e);
}

// One number scales all three axes alike.
void ContentFileBuilder::ReadScale(const nlohmann::json& value, Transform& transform) {
    Vector3 s(1);
    // The comma expression stores the number on all three axes and counts as read, so 2 becomes
    // (2, 2, 2); anything else is read as a vector.
    const bool read = value.is_number() ? (s = Vector3(value.get<float>()), true) : Read(value, s);
    if (!read) return;
    if (!Within(s, kLargestScale)) {
        Problem(fmt::format("expected a scale from -{0} to {0} on each axis, got {1}", kLargestScale,
                            value.dump()));
        return;
    }
    transform.SetLocalScale(s);
}

void ContentFileBuilder::ReadComponents(const nlohmann::json& json, GameObject& object) {
    if (!json.contains("components")) return;
    const auto& list = json["components"];
    if (!list.is_array()) {
        ProblemAt("components", "expected a list of components, got " + ValueReaders::DescribeJson(list));
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i)
        ReadComponent(list[i], "components[" + std::to_string(i) + "]", object);
}

void ContentFileBuilder::ReadComponent(const nlohmann::json& c, const std::string& where,
                                       GameObject& object) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        ProblemAt(where, "a component needs its type name in \"type\"");
        return;
    }
    const std::string typeName = c["type"].get<std::string>();
    if (typeName == "Transform") {
        ProblemAt(where, "every object has its Transform: set it with \"transform\"");
        return;
    }
    const ComponentType* type = TypeRegistry::Get().Find(typeName);
    // A type registered without a create function cannot be built from content and gets the same
    // message as an unknown name.
    if (!type || !type->create) {
        ProblemAt(where, "unknown component type '" + typeName + "'");
        return;
    }
    if (!type->clone) {
        // Scenes and templates are copied into play: a type that cannot be copied cannot be content.
        ProblemAt(where, typeName + " cannot be copied, so it cannot be set in content");
        return;
    }
    Component* component = object.AddComponent(type->create());
    ReadComponentFields(c, *type, *component);
}

void ContentFileBuilder::ReadComponentFields(const nlohmann::json& json, const ComponentType& type,
                                             Component& component, bool plainFields) {
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& value = it.value();
        // Already used by ReadComponent to choose the class. Inside "fields" it is an ordinary
        // field name and is looked up like the rest.
        if (!plainFields && key == "type") continue;
        // "fields" holds fields whose names are taken by the component's own settings ("type", "enabled").
        if (!plainFields && key == "fields" && !type.FindField("fields")) {
            // With {"enabled": false, "fields": {"enabled": 3}}, the outer key switches the
            // component off and the inner one sets its field of that name. If the type has a real
            // field called "fields", this branch is skipped and the key is read as that field.
            if (value.is_object())
                ReadComponentFields(value, type, component, true);
            else
                ProblemAt(type.name + ".fields",
                          "expected an object of field values, got " + ValueReaders::DescribeJson(value));
            continue;
        }
        Field field(*this, type.name + "." + key);
        if (!plainFields && key == "enabled")
            ReadEnabled(value, component);
        else
            ReadComponentField(key, value, type, component);
    }
}

void ContentFileBuilder::ReadEnabled(const nlohmann::json& value, Component& component) {
    if (value.is_boolean())
        component.SetEnabled(value.get<bool>());
    else
        Problem("expected true or false, got " + ValueReaders::DescribeJson(value));
}

void ContentFileBuilder::ReadComponentField(const std::string& key, const nlohmann::json& value,
                                            const ComponentType& type, Component& component) {
    const FieldInfo* field = type.FindField(key);
    if (!field) {
        Problem(type.name + " has no field '" + key + "'");
        return;
    }
    // Points into the component itself. For references it is kept until ResolveReferences, so the
    // component must not move or be destroyed before then.
    void* address = field->address(component);
    if (field->setRef) {
        ReadReferenceField(*field, value, address);
        return;
    }
    if (!Read(field->type, value, address) || !field->check) return;
    // The check sees the converted value in the component, not the JSON, and returns an empty text
    // when the value is acceptable.
    const std::string requirement = field->check(address);
    // A vector says which of its axes is wrong by showing them all.
    const bool vector = value.is_array() && value.size() <= 4;
    if (!requirement.empty())
        Problem("expected " + requirement + ", got " +
                (vector ? value.dump() : ValueReaders::DescribeJson(value)));
}

void ContentFileBuilder::ReadReferenceField(const FieldInfo& field, const nlohmann::json& value,
                                            void* address) {
    auto setRef = field.setRef;
    // Runs long after this method has returned, so it holds its own copies of the setter and the
    // address rather than references to the arguments.
    auto assign = [setRef, address](GameObject& target) -> std::string {
        if (setRef(address, target)) return {};
        return "'" + target.name() + "' has no component of the type this field holds";
    };
    if (!field.isRefList) {
        // Null means no reference, so nothing is queued and the field is left as it is.
        if (!value.is_null()) Reference(value, assign);
        return;
    }
    if (!value.is_array()) {
        Problem("expected a list of references, got " + ValueReaders::DescribeJson(value));
        return;
    }
    // All entries share one address, and setRef is called once per entry that resolves. The queue
    // is worked through from front to back, so the targets arrive in the order of the list.
    for (std::size_t i = 0; i < value.size(); ++i) {
        Field entry(*this, "[" + std::to_string(i) + "]");
        // An empty entry keeps its place in the list.
        if (value[i].is_null())
            Problem("a list of references cannot hold null");
        else
            Reference(value[i], assign);
    }
}

void ContentFileBuilder::ReadChildren(const nlohmann::json& json, GameObject& object) {
    if (!json.contains("children")) return;
    const auto& list = json["children"];
    if (!list.is_array()) {
        ProblemAt("children", "expected a list of objects, got " + ValueReaders::DescribeJson(list));
        return;
    }
    // The top object is at depth 0, so depths 0 to 63 are allowed: at depth 62 the test is 63 >=
    // 64 and children are built, at depth 63 it is 64 >= 64 and they are refused.
    if (depth_ + 1 >= kDeepestNesting) {
        ProblemAt("children", "objects nest more than " + std::to_string(kDeepestNesting) + " levels deep");
        return;
    }
    ++depth_;
    // The result is not needed: a child that could not be built has already been reported, and its
    // siblings are still read.
    for (const auto& child : list) Build(child, &object.transform(), object_);
    --depth_;
}

}  // namespace engine
