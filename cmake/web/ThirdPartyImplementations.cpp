// The implementations of the header-only readers and writers, which Debian ships compiled in
// libstb and libtinygltf on the desktop; the browser build compiles them once here.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include <tiny_gltf.h>

// The Ogg Vorbis decoder, whole (last: it leaves short macros of its own behind).
#include <stb_vorbis.h>
