// webpicture IN OUT.jpg QUALITY SCALE: a picture for the browser build, at SCALE times its size
// (each side at least one pixel) and as a JPEG of QUALITY (1-100). A phone shows the soaps'
// marbled pictures at a few hundred pixels, where a JPEG is a third of the PNG's bytes.
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: webpicture IN OUT.jpg QUALITY SCALE\n");
        return 2;
    }
    const int quality = std::atoi(argv[3]);
    const double scale = std::atof(argv[4]);
    if (quality < 1 || quality > 100 || !(scale > 0.0 && scale <= 1.0)) {
        std::fprintf(stderr, "webpicture: QUALITY is 1 to 100 and SCALE above 0 up to 1 (got %s, %s)\n",
                     argv[3], argv[4]);
        return 2;
    }
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(argv[1], &width, &height, &channels, 3),
                                                     stbi_image_free);
    if (!pixels) {
        std::fprintf(stderr, "webpicture: cannot read %s: %s\n", argv[1], stbi_failure_reason());
        return 1;
    }
    const int outWidth = std::max(1, static_cast<int>(width * scale + 0.5));
    const int outHeight = std::max(1, static_cast<int>(height * scale + 0.5));
    std::vector<unsigned char> resized(static_cast<std::size_t>(outWidth) * outHeight * 3);
    if (!stbir_resize_uint8(pixels.get(), width, height, 0, resized.data(), outWidth, outHeight, 0, 3)) {
        std::fprintf(stderr, "webpicture: cannot scale %s\n", argv[1]);
        return 1;
    }
    if (!stbi_write_jpg(argv[2], outWidth, outHeight, 3, resized.data(), quality)) {
        std::fprintf(stderr, "webpicture: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
