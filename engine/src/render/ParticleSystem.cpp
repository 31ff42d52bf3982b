/*
 * Runs a particle effect on the CPU: emits particles, ages and moves them, and works out their
 * current place, colour and size for drawing. Simulate drives it, splitting a step at loop ends,
 * emitting for each piece and then calling Advance once for the whole step. The loop's clock, the
 * emission remainder and the burst counters belong to the current loop and are reset together by
 * Restart. Particles are stored in world or local space according to worldSpace, which is read
 * again when they are emitted, moved and placed for drawing.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {
constexpr float kGravity = 9.81f;

// Effects draw from their own random stream so that a visual effect never shifts the game's.
std::uint32_t NextParticleSeed() {
    static std::uint32_t counter = 0;
    // The counter steps before use, so each new system gets the next seed, and systems made in the
    // same order get the same seeds in every run.
    return 0x5eed1u + 7919u * ++counter;
}
}  // namespace

ParticleSystem::ParticleSystem() : rng_(NextParticleSeed()) {}

// A copy takes the settings; it starts with no particles, stopped, on its own random stream.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other),
      duration(other.duration),
      looping(other.looping),
      playOnAwake(other.playOnAwake),
      worldSpace(other.worldSpace),
      maxParticles(other.maxParticles),
      startLifetime(other.startLifetime),
      startSpeed(other.startSpeed),
      startSize(other.startSize),
      startRotation(other.startRotation),
      angularVelocity(other.angularVelocity),
      startColor(other.startColor),
      startColor2(other.startColor2),
      randomBetweenTwoColors(other.randomBetweenTwoColors),
      gravityModifier(other.gravityModifier),
      drag(other.drag),
      endSizeFactor(other.endSizeFactor),
      endAlphaFactor(other.endAlphaFactor),
      rateOverTime(other.rateOverTime),
      bursts(other.bursts),
      shape(other.shape),
      shapeAngle(other.shapeAngle),
      shapeRadius(other.shapeRadius),
      shapeBoxSize(other.shapeBoxSize),
      material(other.material),
      rng_(NextParticleSeed()) {}

// A particle costs a few hundred bytes once emitted; a billion would take the device's memory.
constexpr int kMostParticles = 100000;

// Registers the settings and methods by name. Only maxParticles, rateOverTime and shapeRadius are
// given a range rule here.
void ParticleSystem::Describe(TypeInfo<ParticleSystem>& t) {
    t.field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("worldSpace", &ParticleSystem::worldSpace)
        .field("maxParticles", &ParticleSystem::maxParticles,
               Between(0, kMostParticles, "a whole number from 0 to 100000"))
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startRotation", &ParticleSystem::startRotation)
        .field("angularVelocity", &ParticleSystem::angularVelocity)
        .field("startColor", &ParticleSystem::startColor)
        .field("startColor2", &ParticleSystem::startColor2)
        .field("randomBetweenTwoColors", &ParticleSystem::randomBetweenTwoColors)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("drag", &ParticleSystem::drag)
        .field("endSizeFactor", &ParticleSystem::endSizeFactor)
        .field("endAlphaFactor", &ParticleSystem::endAlphaFactor)
        .field("rateOverTime", &ParticleSystem::rateOverTime, NotNegativeNumber())
        .field("bursts", &ParticleSystem::bursts)
        .field("shape", &ParticleSystem::shape)
        .field("shapeAngle", &ParticleSystem::shapeAngle)
        .field("shapeRadius", &ParticleSystem::shapeRadius, NotNegativeNumber())
        .field("shapeBoxSize", &ParticleSystem::shapeBoxSize)
        .field("material", &ParticleSystem::material)
        .method("Play", &ParticleSystem::Play)
        .method("Stop", &ParticleSystem::Stop)
        .method("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::OnEnable() {
    RenderSystem::Of(Runtime::Current()).Register(this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    // A hidden effect shows nothing; shown again, it starts over (when it plays on awake).
    Stop(true);
    // The render system may be absent at this point, hence the null check.
    if (auto* system = Runtime::Current().GetSystem<RenderSystem>()) system->Unregister(this);
}

void ParticleSystem::Restart() {
    time_ = 0;
    emitAccumulator_ = 0;
    burstCyclesDone_.assign(bursts.size(), 0);
}

void ParticleSystem::Play() {
    // Playing while already emitting keeps the place in the loop; after a stop or a finished run
    // the loop starts from zero. Particles still alive stay either way.
    if (!emitting_) Restart();
    playing_ = emitting_ = true;
}

void ParticleSystem::Stop(bool clear) {
    // Without `clear`, particles already out live on, because Simulate advances them even when
    // nothing is emitted.
    playing_ = emitting_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    // A count of zero or less emits nothing.
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::SetStartColor(const Color& c) {
    startColor = c;
    // Otherwise new particles would still be mixed with startColor2.
    randomBetweenTwoColors = false;
}

float ParticleSystem::Pick(const Vector2& range) {
    // A range with equal ends uses no random number, so it does not move the stream on.
    if (range.x == range.y) return range.x;
    // The distribution needs its lower end first; the min and max let a range be given in either
    // order.
    std::uniform_real_distribution<float> d(std::min(range.x, range.y), std::max(range.x, range.y));
    return d(rng_);
}

void ParticleSystem::EmitOne() {
    // At the limit the new particle is dropped; older ones are not replaced.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Vector3 position(0);
    // Local +z, which the box shape keeps for all its particles.
    Vector3 direction(0, 0, 1);
    switch (shape) {
        case ParticleShape::Cone: {
            // A point on the base disc; the farther out, the more its direction leans outward.
            const float angle = unit(rng_) * 2.0f * 3.14159265f;
            // The square root spreads points evenly over the disc's area: a draw of 0.25 gives
            // 0.5, and a quarter of the area lies within half the radius.
            const float radial = std::sqrt(unit(rng_));
            const Vector2 around(std::cos(angle), std::sin(angle));
            position = Vector3(around * (radial * shapeRadius), 0.0f);
            // With shapeAngle 30, a point halfway out leans 15 degrees and one on the rim 30.
            const float lean = shapeAngle * radial * kDeg2Rad;
            direction = Vector3(around * std::sin(lean), std::cos(lean));
            break;
        }
        case ParticleShape::Sphere: {
            Vector3 d;
            // Draws points in a cube until one falls inside the unit ball, so no direction is
            // favoured. Points almost at the centre are drawn again, since they cannot be
            // normalized reliably.
            do {
                d = Vector3(unit(rng_), unit(rng_), unit(rng_)) * 2.0f - 1.0f;
            } while (glm::dot(d, d) > 1.0f || glm::dot(d, d) < 1e-6f);
            direction = glm::normalize(d);
            // The cube root fills the volume evenly: a draw of 0.125 lands at half the radius.
            position = direction * (shapeRadius * std::cbrt(unit(rng_)));
            break;
        }
        case ParticleShape::Box:
            position = (Vector3(unit(rng_), unit(rng_), unit(rng_)) - 0.5f) * shapeBoxSize;
            break;
    }
    Particle p;
    const float speed = Pick(startSpeed);
    if (worldSpace) {
        p.position = transform().TransformPoint(position);
        // Normalized after the transform, so its scale does not change the speed.
        p.velocity = glm::normalize(transform().TransformDirection(direction)) * speed;
    } else {
        p.position = position;
        p.velocity = direction * speed;
    }
    // One draw mixes all channels, so the colour lies on the line between the two.
    p.color = randomBetweenTwoColors ? glm::mix(startColor, startColor2, unit(rng_)) : startColor;
    p.startSize = Pick(startSize);
    p.rotation = Pick(startRotation);
    p.angularVelocity = Pick(angularVelocity);
    // The floor keeps age / lifetime from dividing by zero.
    p.lifetime = std::max(Pick(startLifetime), 1e-4f);
    particles_.push_back(p);
}

void ParticleSystem::EmitBursts(float to) {
    // The list may have changed since the last Restart; added bursts begin with no cycles done.
    if (burstCyclesDone_.size() != bursts.size()) burstCyclesDone_.resize(bursts.size(), 0);
    for (std::size_t i = 0; i < bursts.size(); ++i) {
        const ParticleBurst& b = bursts[i];
        int& done = burstCyclesDone_[i];
        // The floor makes a burst with unlimited cycles move forward in time, so the loop below
        // ends.
        const float interval = std::max(b.interval, 1e-3f);
        // Each cycle fires once, in the step during which the loop's clock passes its moment.
        while (b.cycles <= 0 || done < b.cycles) {
            // With time 0.5 and interval 0.2 the moments are 0.5, 0.7 and 0.9; a step from 0.6 to
            // 0.8 fires only the second. A moment equal to `to` waits for the next step, and those
            // at or past the duration do not fire.
            const float at = b.time + interval * static_cast<float>(done);
            if (at >= duration || at >= to) break;
            Emit(b.count);
            ++done;
        }
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Keeps a looping effect of zero duration from restarting forever without using up any time.
    const float loopLength = std::max(duration, 1e-3f);
    float remaining = dt;
    // A long step may run past the end of a loop: finish the loop, then start the next one.
    while (emitting_) {
        // With a loop of 1.0, the clock at 0.9 and dt 0.25, the first pass takes 0.1 and the next
        // loop the other 0.15. The inner maximum covers a duration shortened below the clock while
        // running.
        const float step = std::min(remaining, std::max(loopLength - time_, 0.0f));
        time_ += step;
        remaining -= step;
        EmitBursts(time_);
        emitAccumulator_ += rateOverTime * step;
        // The small allowance keeps float sums such as 50 x 0.4 from falling one particle short.
        const int due = static_cast<int>(emitAccumulator_ + 1e-4f);
        // The fraction is carried over: at rate 10, a step of 0.25 adds 2.5, emits 2 and keeps
        // 0.5. It can dip just below zero when the allowance rounded up.
        emitAccumulator_ -= static_cast<float>(due);
        Emit(due);
        if (time_ < loopLength) break;
        if (!looping) {
            playing_ = emitting_ = false;
            break;
        }
        Restart();
        // A step ending exactly on the loop's end stops here; the new loop's bursts at time 0 fire
        // in the next step that takes time.
        if (remaining <= 0) break;
    }
    // Outside the loop, so particles keep moving and dying after emission has ended.
    Advance(dt);
}

void ParticleSystem::Advance(float dt) {
    Vector3 pull(0, -kGravity * gravityModifier, 0);
    // Local particles turn with the effect, so gravity is brought into its space to keep pulling
    // down in the world.
    if (!worldSpace) pull = transform().InverseTransformDirection(pull);
    // Drag 2 over 0.1 s keeps 0.8 of the velocity. Over 0.6 s it would give -0.2, and the floor
    // stops the particle instead of reversing it.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    std::size_t alive = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity = (p.velocity + pull * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        // Survivors are packed to the front in their old order. `alive` never passes `i`, so no
        // particle is overwritten before it is read.
        particles_[alive++] = p;
    }
    particles_.resize(alive);
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return worldSpace ? p.position : transform().TransformPoint(p.position);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    const float t = Clamp01(p.age / p.lifetime);
    Color c = p.color;
    // Only alpha fades: 0.8 with an end factor of 0.5 is 0.8 * 0.75 = 0.6 at half its life.
    c.a *= Lerp(1.0f, endAlphaFactor, t);
    return c;
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    // A start size of 2 with an end factor of 0 is 1.5 after a quarter of the lifetime.
    return p.startSize * Lerp(1.0f, endSizeFactor, Clamp01(p.age / p.lifetime));
}

}  // namespace engine
