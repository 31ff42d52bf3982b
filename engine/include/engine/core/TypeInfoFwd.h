#pragma once

namespace engine {

// Enough for a component's header to declare `static void Describe(TypeInfo<T>&)`: the source file
// that defines Describe includes engine/core/TypeRegistry.h, so the headers the whole game includes
// stay free of the registry and its templates.
template <typename T>
class TypeInfo;

}  // namespace engine
