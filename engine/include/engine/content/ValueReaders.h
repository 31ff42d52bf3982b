/*
 * Keeps a table from C++ type to a function that fills a field of that type from JSON. Lists,
 * enums, references and structs are built on one Register call, and the list and struct readers go
 * back through the ReadContext for each element or field, so nested content is read by recursion.
 * Readers return false after reporting a problem, yet lists and structs carry on to report the
 * rest. References are the exception: their slot is filled only once the whole file is built, so
 * the memory read into must stay put until then.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/content/ReadContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// Reads a JSON value into a field of one C++ type.
using ValueReader = std::function<bool(const nlohmann::json& value, void* out, ReadContext& context)>;

template <typename T>
class StructReader;

// Every value type the content can set, by C++ type: numbers, texts, vectors, colours, lists, assets,
// bindings, the engine's enums and structs. Modules and the game add theirs at start-up.
class ValueReaders {
public:
    static ValueReaders& Get();

    // Wraps the typed reader so that all types fit one map. `out` must really point at a T, since
    // the cast is unchecked. Registering a type again replaces its earlier reader.
    template <typename T>
    void Register(std::function<bool(const nlohmann::json&, T&, ReadContext&)> read, std::string typeName) {
        readers_[std::type_index(typeid(T))] = {[read](const nlohmann::json& v, void* out, ReadContext& c) {
                                                    return read(v, *static_cast<T*>(out), c);
                                                },
                                                std::move(typeName)};
    }
    // std::vector<T> from a JSON array, each element read as a T.
    template <typename T>
    void RegisterList() {
        // Only the element's type is captured; its reader is looked up for each value read, while
        // its name is asked for right here.
        const std::type_index element(typeid(T));
        Register<std::vector<T>>(
            [element](const nlohmann::json& v, std::vector<T>& out, ReadContext& c) {
                if (!v.is_array()) {
                    c.Problem("expected a list, got " + DescribeJson(v));
                    return false;
                }
                out.clear();
                // Needed for more than speed: a Ref element hands its address to a callback that
                // runs later, and growing the vector would move the elements away from it.
                out.reserve(v.size());
                bool ok = true;
                for (std::size_t i = 0; i < v.size(); ++i) {
                    ReadContext::Field field(c, "[" + std::to_string(i) + "]");
                    out.emplace_back();
                    // The read stands before `&& ok` so that later elements are still read, and
                    // their problems reported, after one has failed.
                    ok = c.Read(element, v[i], &out.back()) && ok;
                }
                return ok;
            },
            "list of " + TypeName(element));
    }
    // An enum from its value names.
    template <typename E>
    void RegisterEnum(std::vector<std::pair<std::string, E>> names, std::string typeName) {
        Register<E>(
            [names, typeName](const nlohmann::json& v, E& out, ReadContext& c) {
                if (v.is_string()) {
                    // Names must match exactly, case included; without a match `out` keeps its
                    // value.
                    for (const auto& [n, e] : names) {
                        if (n == v.get<std::string>()) {
                            out = e;
                            return true;
                        }
                    }
                }
                std::string known;
                for (const auto& [n, e] : names) known += (known.empty() ? "" : ", ") + n;
                c.Problem("expected one of " + known + " for " + typeName + ", got " + DescribeJson(v));
                return false;
            },
            typeName);
    }
    // Ref<U> (and lists of them) outside components: inside structs and lists.
    template <typename U>
    void RegisterRef() {
        Register<Ref<U>>(
            [](const nlohmann::json& v, Ref<U>& out, ReadContext& c) {
                // Cleared first, so a null in the content means an empty reference and counts as
                // success.
                out = nullptr;
                if (v.is_null()) return true;
                Ref<U>* slot = &out;
                // Runs after this reader has returned true, so a missing component is reported
                // through the returned text, not the result.
                c.Reference(v, [slot](GameObject& object) -> std::string {
                    Object* found = detail::FindRefTarget(
                        object, [](Object* o) { return dynamic_cast<U*>(o) != nullptr; });
                    if (!found) return "'" + object.name() + "' has no component of the referenced type";
                    *slot = Ref<U>(dynamic_cast<U*>(found));
                    return {};
                });
                return true;
            },
            "reference");
        RegisterList<Ref<U>>();
    }
    // A plain struct from a JSON object with its fields by name: RegisterStruct<S>("S").field("a", &S::a).
    template <typename T>
    StructReader<T> RegisterStruct(std::string typeName);

    const ValueReader* Find(std::type_index type) const;
    std::string TypeName(std::type_index type) const;
    static std::string DescribeJson(const nlohmann::json& v);

private:
    ValueReaders();
    struct Entry {
        ValueReader read;
        std::string typeName;
    };
    std::map<std::type_index, Entry> readers_;
};

template <typename T>
class StructReader {
public:
    explicit StructReader(
        std::shared_ptr<
            std::vector<std::pair<std::string, std::function<bool(const nlohmann::json&, T&, ReadContext&)>>>>
            fields)
        : fields_(std::move(fields)) {}

    // With a check, a value of the right type that it refuses is an error: .field("count", &S::count,
    // NotNegative()).
    template <typename F>
    StructReader& field(const char* name, F T::*member, std::type_identity_t<FieldCheck<F>> check = {}) {
        // Registers the reference's reader on demand, so a struct with a Ref field needs no
        // separate RegisterRef call.
        if constexpr (detail::RefField<F>::isRef) {
            ValueReaders::Get().RegisterRef<typename detail::RefField<F>::Target>();
        }
        fields_->emplace_back(name, [member, check](const nlohmann::json& v, T& out, ReadContext& c) {
            // The value is stored before it is checked, so a refused one stays in the field: -3
            // under NotNegative() is written, then reported. A check on a Ref sees it still empty.
            if (!c.Read(v, out.*member)) return false;
            const std::string requirement = check ? check(out.*member) : std::string();
            if (requirement.empty()) return true;
            c.Problem("expected " + requirement + ", got " + ValueReaders::DescribeJson(v));
            return false;
        });
        return *this;
    }

private:
    std::shared_ptr<
        std::vector<std::pair<std::string, std::function<bool(const nlohmann::json&, T&, ReadContext&)>>>>
        fields_;
};

template <typename T>
StructReader<T> ValueReaders::RegisterStruct(std::string typeName) {
    using FieldList =
        std::vector<std::pair<std::string, std::function<bool(const nlohmann::json&, T&, ReadContext&)>>>;
    // Shared with the StructReader: the reader is registered while the list is empty, and later
    // field() calls add to what it sees.
    auto fields = std::make_shared<FieldList>();
    Register<T>(
        [fields, typeName](const nlohmann::json& v, T& out, ReadContext& c) {
            if (!v.is_object()) {
                c.Problem("expected an object (" + typeName + "), got " + DescribeJson(v));
                return false;
            }
            bool ok = true;
            // Walks the keys in the JSON, not the registered fields: a field left out keeps its
            // value without a problem, and {} succeeds.
            for (auto it = v.begin(); it != v.end(); ++it) {
                bool known = false;
                for (const auto& [name, read] : *fields) {
                    if (name != it.key()) continue;
                    known = true;
                    ReadContext::Field field(c, "." + name);
                    ok = read(it.value(), out, c) && ok;
                }
                if (!known) {
                    // An unknown key is an error, so a misspelt field name doesn't pass unnoticed.
                    c.ProblemAt("." + it.key(), typeName + " has no field '" + it.key() + "'");
                    ok = false;
                }
            }
            return ok;
        },
        typeName);
    RegisterList<T>();
    return StructReader<T>(fields);
}

}  // namespace engine
