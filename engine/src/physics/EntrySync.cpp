#include "EntrySync.h"

#include "BodySettings.h"
#include "BulletConversions.h"
#include "ShapeBuilder.h"
#include "engine/core/GameObject.h"

namespace engine::physics_detail {

namespace {

Vector3 AbsScale(const Transform& t) {
    return glm::abs(t.lossyScale());
}

// Where each shape is for the box query, which reads these rather than Bullet's objects.
void RefreshQueryPoses(WorldEntry& e, const Vector3& position, const Quaternion& rotation) {
    const glm::mat3 axes = glm::mat3_cast(rotation);
    for (ColliderShape& s : e.shapes) {
        s.framePosition = position;
        s.frameRotation = rotation;
        if (s.box) {
            s.worldBox.center = position + rotation * s.offset;
            s.worldBox.axes = axes;
        }
    }
}

// Farther than its own size in one step is a jump to a new place (the knife going home), not a
// sweep: sweeping it would hurl whatever lies along the way.
bool IsJump(const WorldEntry& e, const btTransform& to) {
    btVector3 aabbMin, aabbMax;
    e.bt->getCollisionShape()->getAabb(btTransform::getIdentity(), aabbMin, aabbMax);
    const btScalar size = (aabbMax - aabbMin).length();
    return (to.getOrigin() - e.bt->getInterpolationWorldTransform().getOrigin()).length() > size;
}

// Sets the pose of the entry's Bullet object. A driven collider keeps where it was at the last
// step as its interpolation pose, unless it is placed afresh: Bullet takes its velocity from the
// motion between the two.
void SetPose(WorldEntry& e, const btTransform& pose, bool jump) {
    if (e.driven && !jump) jump = IsJump(e, pose);
    if (e.driven && !jump) {
        e.bt->setWorldTransform(pose);
        e.bt->activate(true);
    } else if (btRigidBody* rb = e.driven ? e.rigid() : nullptr) {
        e.bt->setWorldTransform(pose);
        e.bt->setInterpolationWorldTransform(pose);
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        rb->setInterpolationLinearVelocity(btVector3(0, 0, 0));
        rb->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    } else {
        e.bt->setWorldTransform(pose);
        e.bt->setInterpolationWorldTransform(pose);
    }
    if (btRigidBody* rb = e.driven ? nullptr : e.rigid()) {
        rb->setCenterOfMassTransform(pose);
        if (!e.dynamic) {
            rb->setInterpolationLinearVelocity(btVector3(0, 0, 0));
            rb->setInterpolationAngularVelocity(btVector3(0, 0, 0));
        }
        rb->activate(true);
    }
}

// Puts the Bullet object where the object's transform is.
void PlaceFromTransform(BulletWorld& bullet, WorldEntry& e, bool jump = true) {
    const Transform& t = e.object->transform();
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    const btTransform pose(ToBt(rotation), ToBt(position + rotation * e.bodyOffset));
    bullet.WakeAround(e);  // where it was
    SetPose(e, pose, jump);
    if (e.inWorld) {
        bullet.world.updateSingleAabb(e.bt.get());
        bullet.WakeAround(e);  // where it is now
    }
    e.syncedVersion = t.version();
    RefreshQueryPoses(e, position, rotation);
}

void MakeDriven(btRigidBody& rb) {
    rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                         btCollisionObject::CF_KINEMATIC_OBJECT);
    // Asleep, Bullet would stop taking its velocity from its motion.
    rb.forceActivationState(DISABLE_DEACTIVATION);
}

// A rigid body for a body or a driven collider, a plain static object for any other collider.
std::unique_ptr<btCollisionObject> MakeBulletObject(const WorldEntry& e, btCollisionShape* shape) {
    if (e.body || e.driven) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        auto rb = std::make_unique<btRigidBody>(info);
        if (e.driven) MakeDriven(*rb);
        return rb;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shape);
    object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    return object;
}

void Rebuild(BulletWorld& bullet, WorldEntry& e) {
    bullet.Remove(e);
    e.scale = AbsScale(e.object->transform());
    btCollisionShape* shape = BuildShapes(e);
    if (e.body) e.driven = false;
    e.bt = MakeBulletObject(e, shape);
    e.bt->setUserIndex(static_cast<int>(e.id));
    e.bt->setUserPointer(&e);
    e.dynamic = false;
    if (e.body) {
        ApplyMode(e, bullet.gravity);
        ApplyDamping(e);
    }
    PlaceFromTransform(bullet, e);
    bullet.Add(e);
    if (e.body) ApplyVelocities(e);
    e.needsRebuild = false;
}

// Swaps a static collider's plain Bullet object for a kinematic body at the same place.
void DriveStatic(BulletWorld& bullet, WorldEntry& e) {
    const btTransform was = e.bt->getWorldTransform();
    bullet.Remove(e);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e.bt->getCollisionShape());
    auto rb = std::make_unique<btRigidBody>(info);
    MakeDriven(*rb);
    rb->setWorldTransform(was);
    rb->setInterpolationWorldTransform(was);
    rb->setUserIndex(static_cast<int>(e.id));
    rb->setUserPointer(&e);
    e.bt = std::move(rb);
    e.driven = true;
    bullet.Add(e);
}

bool NeedsRebuild(const WorldEntry& e, bool moved) {
    bool rebuild = e.needsRebuild;
    for (std::size_t i = 0; i < e.shapes.size() && !rebuild; ++i) rebuild = ShapeOutOfDate(e, e.shapes[i]);
    if (!rebuild && moved && AbsScale(*e.transform) != e.scale) rebuild = true;
    return rebuild;
}

void SyncBodySettings(BulletWorld& bullet, WorldEntry& e) {
    if (e.body->isKinematic == e.dynamic || e.body->mass != e.mass) {
        // Bullet sorts bodies into static and moving ones when they are added: re-add.
        bullet.Remove(e);
        ApplyMode(e, bullet.gravity);
        bullet.Add(e);
        ApplyVelocities(e);
    }
    if (e.body->useGravity != e.gravity) ApplyGravity(e, bullet.gravity);
    if (e.body->drag != e.drag || e.body->angularDrag != e.angularDrag) ApplyDamping(e);
    if (e.body->velocity != e.velocity || e.body->angularVelocity != e.angularVelocity) ApplyVelocities(e);
}

void SyncEntry(BulletWorld& bullet, WorldEntry& e, bool withBodies) {
    const bool moved = e.transform->version() != e.syncedVersion;
    if (NeedsRebuild(e, moved)) {
        Rebuild(bullet, e);
        return;
    }
    if (e.body && withBodies) SyncBodySettings(bullet, e);
    if (moved && !e.body && !e.driven) DriveStatic(bullet, e);
    if (moved) PlaceFromTransform(bullet, e, false);
}

// A dynamic body that is awake moves its object.
void WriteBackBody(WorldEntry& e) {
    btRigidBody* rb = e.rigid();
    if (!e.dynamic || !e.body || !rb) return;
    e.velocity = e.body->velocity = FromBt(rb->getLinearVelocity());
    e.angularVelocity = e.body->angularVelocity = FromBt(rb->getAngularVelocity());
    if (!rb->isActive()) return;  // asleep: where it was
    const btTransform& pose = rb->getCenterOfMassTransform();
    const Quaternion rotation = glm::normalize(FromBt(pose.getRotation()));
    const Vector3 position = FromBt(pose.getOrigin()) - rotation * e.bodyOffset;
    Transform& t = e.object->transform();
    t.SetPosition(position);
    t.SetRotation(rotation);
    e.syncedVersion = t.version();
    RefreshQueryPoses(e, position, rotation);
}

}  // namespace

void SyncEntries(BulletWorld& bullet, const std::vector<std::unique_ptr<WorldEntry>>& entries,
                 bool withBodies) {
    for (const auto& e : entries) SyncEntry(bullet, *e, withBodies);
}

void WriteBackBodies(const std::vector<std::unique_ptr<WorldEntry>>& entries) {
    for (const auto& e : entries) WriteBackBody(*e);
}

}  // namespace engine::physics_detail
