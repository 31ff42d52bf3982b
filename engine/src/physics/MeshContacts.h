#pragma once

class btCollisionDispatcher;

namespace engine::physics_detail {

// A concave mesh collider is the surface of a closed solid with its triangles facing out. Bullet
// treats each triangle as two-sided: a thin body that sinks past a face's plane gets pushed on
// through it, and a body lying flush with a side face gets contacts from that face that crowd out
// the ones holding it up (a manifold keeps four points). Installed on a dispatcher, this makes
// triangles one-sided for every convex shape: a contact that would push a body behind a triangle
// is dropped, unless the body has sunk through that triangle, in which case it is pushed back out
// through the front.
void UseOneSidedTriangles(btCollisionDispatcher& dispatcher);

}  // namespace engine::physics_detail
