/*
 * Turns JSON values into typed C++ values. One shared table, filled by the constructor, holds for
 * each registered type a reader function and a type name, and both are looked up by type_index. A
 * reader checks the kind of the JSON value, and where needed its range, before it sets its output;
 * on a mismatch it reports a problem to the ReadContext and returns false. The scalar readers
 * stand alone, while vectors, rectangles and rotations share one template for lists of floats.
 */
#include "engine/content/ValueReaders.h"

#include <cmath>
#include <limits>

#include "engine/content/AssetJson.h"

namespace engine {

// Words a value for the "got ..." part of a message. Lists and objects are only summed up, so a
// big one cannot flood the message: [1, 2, 3] becomes "a list of 3".
std::string ValueReaders::DescribeJson(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        case nlohmann::json::value_t::string:
            return "the text \"" + v.get<std::string>() + "\"";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return "the number " + v.dump();
        case nlohmann::json::value_t::array:
            return "a list of " + std::to_string(v.size());
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return "a value of another kind";
    }
}

// Built on the first call, so the constructor has registered the built-in types before a caller
// can look one up.
ValueReaders& ValueReaders::Get() {
    static ValueReaders readers;
    return readers;
}

// Gives null for a type nobody registered, so the caller must check. The pointer leads into the
// table itself.
const ValueReader* ValueReaders::Find(std::type_index type) const {
    auto it = readers_.find(type);
    return it == readers_.end() ? nullptr : &it->second.read;
}

// Falls back to "value", so a message can be put together even for a type without a reader.
std::string ValueReaders::TypeName(std::type_index type) const {
    auto it = readers_.find(type);
    return it == readers_.end() ? std::string("value") : it->second.typeName;
}

namespace {

// A JSON number beyond a float's range would become infinity.
bool FitsAFloat(const nlohmann::json& v) {
    // Compared as a double, before any narrowing: 1e39 is refused because the largest float is
    // about 3.4e38. The absolute value covers the negative side too.
    return std::abs(v.get<double>()) <= std::numeric_limits<float>::max();
}

// Reads a list of exactly N numbers into a vector type that has an index operator. The text in
// what names the expected form in the message.
template <std::size_t N, typename V>
bool ReadFloats(const nlohmann::json& v, V& out, ReadContext& c, const char* what) {
    if (v.is_array() && v.size() == N) {
        // Filled on the side, so out keeps its old value when a later element turns out to be bad.
        V value{};
        bool numbers = true;
        for (std::size_t i = 0; i < N; ++i) {
            if (v[i].is_number() && !FitsAFloat(v[i])) {
                c.Problem("the number " + v[i].dump() + " is beyond the range of a float");
                return false;
            }
            // The loop goes on after a non-number, so ["a", 1e39] is reported for its range and
            // not for its kind.
            if (!v[i].is_number())
                numbers = false;
            else
                value[static_cast<int>(i)] = v[i].get<float>();
        }
        if (numbers) {
            out = value;
            return true;
        }
    }
    // Reached for a value that is no list, a list of the wrong length and a list with a non-number
    // in it.
    c.Problem(std::string("expected ") + what + ", got " + ValueReaders::DescribeJson(v));
    return false;
}

bool ReadBool(const nlohmann::json& v, bool& out, ReadContext& c) {
    if (!v.is_boolean()) {
        c.Problem("expected true or false, got " + ValueReaders::DescribeJson(v));
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool ReadInt(const nlohmann::json& v, int& out, ReadContext& c) {
    // Goes by how the number is written: 3 passes, but 3.0 is a floating-point value in JSON and
    // is refused.
    if (!v.is_number_integer()) {
        c.Problem("expected a whole number, got " + ValueReaders::DescribeJson(v));
        return false;
    }
    const auto n = v.get<long long>();
    // Reading into a wider type first lets 3000000000 be seen to exceed 2147483647 before the cast
    // to int.
    if (n < INT32_MIN || n > INT32_MAX) {
        c.Problem("the number " + v.dump() + " is too large");
        return false;
    }
    out = static_cast<int>(n);
    return true;
}

bool ReadFloat(const nlohmann::json& v, float& out, ReadContext& c) {
    if (!v.is_number()) {
        c.Problem("expected a number, got " + ValueReaders::DescribeJson(v));
        return false;
    }
    if (!FitsAFloat(v)) {
        c.Problem("the number " + v.dump() + " is beyond the range of a float");
        return false;
    }
    out = v.get<float>();
    return true;
}

bool ReadDouble(const nlohmann::json& v, double& out, ReadContext& c) {
    if (!v.is_number()) {
        c.Problem("expected a number, got " + ValueReaders::DescribeJson(v));
        return false;
    }
    out = v.get<double>();
    return true;
}

bool ReadText(const nlohmann::json& v, std::string& out, ReadContext& c) {
    if (!v.is_string()) {
        c.Problem("expected a text, got " + ValueReaders::DescribeJson(v));
        return false;
    }
    out = v.get<std::string>();
    return true;
}

// Vector4 and Color are the same type: four numbers, or a colour written "#rrggbb(aa)" or [r, g, b].
bool ReadVector4(const nlohmann::json& v, Vector4& out, ReadContext& c) {
    // ParseColor alone decides which forms are accepted; this function only adds the message.
    if (ParseColor(v, out)) return true;
    c.Problem("expected [x, y, z, w] or a colour (\"#rrggbb\", [r, g, b]), got " +
              ValueReaders::DescribeJson(v));
    return false;
}

bool ReadRotation(const nlohmann::json& v, Quaternion& out, ReadContext& c) {
    Vector3 euler;
    if (!ReadFloats<3>(v, euler, c, "Euler angles [x, y, z] in degrees")) return false;
    // Angles are converted only once all three were read, so a failure leaves out as it was.
    out = EulerToQuaternion(euler);
    return true;
}

bool ReadRect(const nlohmann::json& v, Rect& out, ReadContext& c) {
    Vector4 r;
    if (!ReadFloats<4>(v, r, c, "[x, y, width, height]")) return false;
    // The last two numbers arrive as z and w: [10, 20, 300, 40] gives a width of 300 and a height
    // of 40.
    out = Rect{r.x, r.y, r.z, r.w};
    return true;
}

// Picks the alternative from the JSON kind. Whole numbers are tested before numbers in general,
// because is_number is true for both: 2 is stored as an int, 2.5 as a float. Null becomes the
// empty alternative.
bool ReadMethodArg(const nlohmann::json& v, MethodArg& out, ReadContext& c) {
    if (v.is_null())
        out = std::monostate{};
    else if (v.is_boolean())
        out = v.get<bool>();
    else if (v.is_number_integer())
        out = v.get<int>();
    else if (v.is_number())
        out = v.get<float>();
    else if (v.is_string())
        out = v.get<std::string>();
    else {
        c.Problem("an argument must be a number, a text or true/false, got " + ValueReaders::DescribeJson(v));
        return false;
    }
    return true;
}

}  // namespace

ValueReaders::ValueReaders() {
    Register<bool>(ReadBool, "true/false");
    Register<int>(ReadInt, "whole number");
    Register<float>(ReadFloat, "number");
    Register<double>(ReadDouble, "number");
    Register<std::string>(ReadText, "text");
    // The lambdas supply the length and the expected form, which a plain reader function has no
    // parameters for.
    Register<Vector2>([](const nlohmann::json& v, Vector2& out,
                         ReadContext& c) { return ReadFloats<2>(v, out, c, "[x, y]"); },
                      "vector");
    Register<Vector3>([](const nlohmann::json& v, Vector3& out,
                         ReadContext& c) { return ReadFloats<3>(v, out, c, "[x, y, z]"); },
                      "vector");
    Register<Vector4>(ReadVector4, "vector or colour");
    Register<Quaternion>(ReadRotation, "rotation");
    Register<Rect>(ReadRect, "rectangle");
    Register<MethodArg>(ReadMethodArg, "argument");
    // Each list type needs its own entry, since lookup goes by the exact type.
    RegisterList<int>();
    RegisterList<float>();
    RegisterList<std::string>();
    RegisterList<Vector2>();
    RegisterList<Vector3>();
    RegisterList<Vector4>();
    RegisterRef<GameObject>();
    RegisterRef<Transform>();
}

}  // namespace engine
