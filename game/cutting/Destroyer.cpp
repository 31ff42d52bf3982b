/*
 * Destroys an object that collides with this one, unless it carries a KnifeControl; a collision
 * without an object is ignored.
 */
#include "game/cutting/Destroyer.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Collision.h"
#include "game/cutting/KnifeControl.h"

namespace lather {

void Destroyer::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (!other || other->GetComponent<KnifeControl>()) return;
    engine::Destroy(other);
}

}  // namespace lather
