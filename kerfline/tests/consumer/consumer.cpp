// A program outside the tree that cuts a unit cube through an installed Kerfline.
#include <kerfline/Kerfline.h>

#include <cstdio>

int main() {
    const glm::vec3 c[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                            {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const std::vector<glm::vec3> positions(c, c + 8);
    // Two triangles to a face, each wound counter-clockwise seen from outside: 0, 2, 1 lies in z =
    // 0 and faces -z.
    const std::vector<std::uint32_t> indices = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                                3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    std::span<const std::uint32_t> submeshes[] = {indices};
    Kerfline::MeshView mesh{positions, {}, {}, {}, submeshes};
    Kerfline::SlicedHull out;
    Kerfline::SliceWorkspace workspace;
    // The plane y = 0.5 passes between the corners, which lie at y = 0 or y = 1, so none is on it.
    const Kerfline::SliceResult r =
        Kerfline::Slicer::Slice(mesh, Kerfline::Plane(glm::vec3(0.5f), glm::vec3(0, 1, 0)),
                                Kerfline::TextureRegion(), 1, out, workspace);
    // Anything but a cut counts as failure here.
    if (!r.isCut()) {
        std::printf("not cut: %s\n", r.Message().c_str());
        return 1;
    }
    std::printf("cut\n");
    return 0;
}
