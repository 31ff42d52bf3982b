// Convex hull by Bullet's btConvexHullComputer (Preparata-Hong divide and conquer), faces read
// straight from its polygons.
#include "HullShape.h"

#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>

namespace engine::physics_detail {

namespace {

// Newell's normal: sound for any polygon, whichever corners lie in a line.
btVector3 NewellNormal(const btConvexHullComputer& hull, const btFace& face) {
    btVector3 normal(0, 0, 0);
    for (int i = 0; i < face.m_indices.size(); ++i) {
        const btVector3& a = hull.vertices[face.m_indices[i]];
        const btVector3& b = hull.vertices[face.m_indices[(i + 1) % face.m_indices.size()]];
        normal += btVector3((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()),
                            (a.x() - b.x()) * (a.y() + b.y()));
    }
    return normal;
}

// The corners of one of the hull's polygons, in the order its edges go round it.
btFace CornersOf(const btConvexHullComputer& hull, int f) {
    btFace face;
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
    const btConvexHullComputer::Edge* edge = first;
    do {
        face.m_indices.push_back(edge->getSourceVertex());
        edge = edge->getNextEdgeOfFace();
    } while (edge != first);
    return face;
}

// The faces of a hull for Bullet's contact clipping, straight from the hull's own polygons (each
// wound anticlockwise seen from outside). Bullet's own way merges nearly level faces pair by pair
// and finds the unique edge directions, which only its separating-axis test reads: milliseconds
// for a soap block of a few hundred corners.
btConvexPolyhedron FacesOf(const btConvexHullComputer& hull) {
    btConvexPolyhedron polyhedron;
    btVector3 centre(0, 0, 0);
    for (int i = 0; i < hull.vertices.size(); ++i) {
        polyhedron.m_vertices.push_back(hull.vertices[i]);
        centre += hull.vertices[i];
    }
    centre /= static_cast<btScalar>(hull.vertices.size());
    for (int f = 0; f < hull.faces.size(); ++f) {
        btFace face = CornersOf(hull, f);
        btVector3 normal = NewellNormal(hull, face);
        if (face.m_indices.size() < 3 || normal.length2() <= SIMD_EPSILON * SIMD_EPSILON) continue;
        normal.normalize();
        const btVector3& corner = hull.vertices[face.m_indices[0]];
        if (normal.dot(corner - centre) < 0) {
            for (int i = 0, j = face.m_indices.size() - 1; i < j; ++i, --j) face.m_indices.swap(i, j);
            normal = -normal;
        }
        btScalar nearest = BT_LARGE_FLOAT;
        for (int i = 0; i < face.m_indices.size(); ++i)
            nearest = std::min(nearest, normal.dot(hull.vertices[face.m_indices[i]]));
        face.m_plane[0] = normal.x();
        face.m_plane[1] = normal.y();
        face.m_plane[2] = normal.z();
        face.m_plane[3] = -nearest;
        polyhedron.m_faces.push_back(face);
    }
    polyhedron.initialize2();
    return polyhedron;
}

std::vector<Vector3> DistinctCorners(const std::vector<Vector3>& vertices) {
    std::vector<Vector3> corners = vertices;
    std::sort(corners.begin(), corners.end(), [](const Vector3& a, const Vector3& b) {
        return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
    });
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    return corners;
}

}  // namespace

std::unique_ptr<btConvexHullShape> BuildHullShape(const std::vector<Vector3>& vertices, bool moving) {
    std::vector<Vector3> corners = DistinctCorners(vertices);
    btConvexHullComputer hull;
    hull.compute(&corners[0].x, sizeof(Vector3), static_cast<int>(corners.size()), 0, 0);
    // A flat or degenerate mesh: its corners as they are.
    if (hull.vertices.size() < 4 || hull.faces.size() < 4) {
        auto shape = std::make_unique<btConvexHullShape>(&corners[0].x, static_cast<int>(corners.size()),
                                                         sizeof(Vector3));
        shape->setMargin(0.0f);
        shape->initializePolyhedralFeatures();
        return shape;
    }
    auto shape =
        std::make_unique<btConvexHullShape>(&hull.vertices[0].x(), hull.vertices.size(), sizeof(btVector3));
    shape->setMargin(0.0f);
    if (moving) {
        shape->initializePolyhedralFeatures();
    } else {
        btConvexPolyhedron faces = FacesOf(hull);
        shape->setPolyhedralFeatures(faces);
    }
    return shape;
}

}  // namespace engine::physics_detail
