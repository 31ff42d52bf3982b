#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"

namespace engine {

// `count` particles at `time` seconds into each loop, repeated `cycles` times (0: until the end of
// the loop) every `interval` seconds.
struct ParticleBurst {
    float time = 0;
    int count = 10;
    int cycles = 1;
    float interval = 0.1f;
};

enum class ParticleShape { Cone, Sphere, Box };

struct Particle {
    Vector3 position{0};
    Vector3 velocity{0};
    Color color{1};
    float startSize = 1;
    float rotation = 0;         // degrees about the view axis
    float angularVelocity = 0;  // degrees per second
    float age = 0;
    float lifetime = 1;
};

// Camera-facing quads emitted over time and in bursts, simulated on the CPU every frame (also
// without a window, so game logic can ask whether an effect is still playing).
// Ranges are (min, max), picked uniformly per particle.
class ParticleSystem : public Component {
public:
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    // Particles stay where they were emitted when the object moves (else they move with it).
    bool worldSpace = false;
    int maxParticles = 1000;

    Vector2 startLifetime{5, 5};
    Vector2 startSpeed{5, 5};
    Vector2 startSize{1, 1};
    Vector2 startRotation{0, 0};  // degrees
    Vector2 angularVelocity{0, 0};
    // One colour, or a random mix between startColor and startColor2.
    Color startColor{1, 1, 1, 1};
    Color startColor2{1, 1, 1, 1};
    bool randomBetweenTwoColors = false;
    // Times the downward pull of 9.81 m/s².
    float gravityModifier = 0;
    // Fraction of the velocity lost per second.
    float drag = 0;
    // Size and alpha at the end of a particle's life, as factors of its start (linear in between).
    float endSizeFactor = 1;
    float endAlphaFactor = 1;

    float rateOverTime = 10;  // particles per second
    std::vector<ParticleBurst> bursts;

    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25;  // cone half-angle, degrees, around the object's +z
    float shapeRadius = 1;  // cone base and sphere
    Vector3 shapeBoxSize{1, 1, 1};

    // Its "_MainTex" is the particle picture (a soft disc when there is none), "_Color" tints it.
    MaterialPtr material;

    void Play();
    // Ends emission; with clear the living particles go too.
    void Stop(bool clear = false);
    void Clear();
    void Emit(int count);
    void SetStartColor(const Color& c);

    bool isPlaying() const { return playing_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // Positions in world space, whatever the simulation space.
    Vector3 WorldPosition(const Particle& p) const;
    // Colour and size at the particle's age (start values faded toward the end factors).
    Color CurrentColor(const Particle& p) const;
    float CurrentSize(const Particle& p) const;

    // Advances the effect by dt seconds (the render system calls it every frame).
    void Simulate(float dt);

    ParticleSystem();
    ParticleSystem(const ParticleSystem& other);
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeInfo<ParticleSystem>& t);

private:
    void Restart();
    void EmitBursts(float to);
    void EmitOne();
    void Advance(float dt);
    float Pick(const Vector2& range);

    std::vector<Particle> particles_;
    std::vector<int> burstCyclesDone_;
    std::minstd_rand rng_;
    float time_ = 0;
    float emitAccumulator_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
};

}  // namespace engine
