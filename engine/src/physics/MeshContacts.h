#pragma once

class btCollisionDispatcher;

namespace engine::physics_detail {

// A concave mesh collider is the surface of a closed solid with its triangles facing out. Bullet
// treats each triangle as two-sided: a thin body that sinks past a face's plane gets pushed on
// through it, a thin body landing on its edge is pushed sideways rather than up, and a body lying
// flush with a side face or across the edges between triangles gets sideways contacts that crowd
// out the ones holding it up (a manifold keeps four points). Installed on a dispatcher, this makes
// triangles one-sided for every convex shape against a triangle mesh:
// - a body that reaches behind a triangle at a point over it is pushed out of its front;
// - a contact over the triangle takes the triangle's normal;
// - what is left that would push a body behind a triangle is dropped: the faces in front hold it.
void UseOneSidedTriangles(btCollisionDispatcher& dispatcher);

}  // namespace engine::physics_detail
