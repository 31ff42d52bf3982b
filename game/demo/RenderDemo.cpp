/*
 * Builds a demo scene entirely from code and adds it to the runtime's build list.
 * RegisterRenderDemo hands BuildScene to the runtime; BuildScene then puts the scene together from
 * the materials, textures and meshes that the small helpers make. The motion comes from two
 * endless tweens and three particle systems, so nothing here needs update code of its own.
 */
#include "game/demo/RenderDemo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/PrimitiveMeshes.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/Tween.h"

namespace lather {
namespace {

using namespace engine;

MaterialPtr MakeMaterial(const char* name, const Color& color, TexturePtr texture = nullptr) {
    // A new material on each call, so a SetFloat on one object's material leaves the other objects
    // alone.
    auto m = std::make_shared<Material>(name);
    m->SetColor(color);
    if (texture) m->SetMainTexture(std::move(texture));
    return m;
}

TexturePtr Checker(const Color& a, const Color& b, int cells) {
    auto t = std::make_shared<Texture>();
    t->name = "Checker";
    t->width = t->height = 64;
    // Without linear filtering the borders between the squares stay sharp when the texture is
    // enlarged.
    t->filterLinear = false;
    t->pixels.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Integer division turns a pixel into its column and row. With 8 cells a square is 8
            // pixels wide, so x 7 lies in column 0 and x 8 in column 1. An odd sum takes b: pixel
            // (8, 0) gets b, pixel (8, 8) gets a.
            const bool odd = ((x * cells / 64) + (y * cells / 64)) % 2 != 0;
            const Color& c = odd ? b : a;
            for (int k = 0; k < 4; ++k) {
                // Rows follow one another with four bytes per pixel. The cast cuts off the
                // fraction, so 0.95 becomes 242, and components must lie between 0 and 1 to fit a
                // byte.
                t->pixels[static_cast<std::size_t>((y * 64 + x) * 4 + k)] =
                    static_cast<std::uint8_t>(c[k] * 255.0f);
            }
        }
    }
    return t;
}

GameObject* MeshObject(const char* name, MeshPtr mesh, MaterialPtr material, const Vector3& position) {
    GameObject* o = CreateObject(name);
    o->transform().SetLocalPosition(position);
    o->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    o->AddComponent<MeshRenderer>()->sharedMaterials = {std::move(material)};
    return o;
}

// A soap-coloured block whose one blend shape raises its top and swells its sides, the way the
// mold liquids fill.
MeshPtr FillingBlock() {
    MeshPtr mesh = CreateCube(Vector3(1.0f, 0.3f, 1.0f));
    BlendShape fill;
    fill.name = "Fill";
    // The deltas are offsets from the rest position. At full weight an upper vertex at x 0.5 moves
    // out by 0.075 and up by 0.9, while vertices at or below y 0 do not move, which keeps the base
    // in place.
    for (const Vector3& v : mesh->vertices) {
        fill.deltaPositions.push_back(v.y > 0 ? Vector3(v.x * 0.15f, 0.9f, v.z * 0.15f) : Vector3(0));
    }
    // One zero per vertex: the normals stay those of the rest shape while the block grows.
    fill.deltaNormals.assign(mesh->vertices.size(), Vector3(0));
    mesh->blendShapes.push_back(std::move(fill));
    return mesh;
}

void BuildScene() {
    GameObject* cameraObject = CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetLocalPosition({0, 3.4f, -8.5f});
    cameraObject->transform().SetLocalEulerAngles({16, 0, 0});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 45;
    camera->backgroundColor = {0.93f, 0.86f, 0.92f, 1};

    GameObject* lightObject = CreateObject("Directional Light");
    lightObject->transform().SetLocalEulerAngles({50, -30, 0});
    lightObject->AddComponent<Light>();

    // The slab is 0.2 high and centred at y -0.1, so its top lies at y 0, the level on which the
    // other objects are placed.
    GameObject* floor = MeshObject(
        "Floor", CreateCube({4.4f, 0.2f, 5}),
        MakeMaterial("Tiles", Colors::White, Checker({0.95f, 0.95f, 0.97f, 1}, {0.75f, 0.82f, 0.9f, 1}, 8)),
        {0, -0.1f, 1});
    (void)floor;

    GameObject* cube = MeshObject("Soap Cube", CreateCube(Vector3(0.8f)),
                                  MakeMaterial("Pink soap", {0.96f, 0.45f, 0.62f, 1}), {-1.15f, 0.8f, -0.4f});
    cube->GetComponent<MeshRenderer>()->sharedMaterial()->SetFloat("_Glossiness", 0.5f);
    // FastBeyond360 makes the tween run through the full 360 degrees, which would otherwise count
    // as no turn at all. Linear easing keeps the speed the same across the seam between two loops.
    DOLocalRotate(cube->transform(), {0, 360, 0}, 6, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1);

    GameObject* poster = MeshObject(
        "Poster", CreateQuad(1.6f, 1.6f),
        MakeMaterial("Poster", Colors::White, Checker({0.2f, 0.6f, 0.9f, 1}, {1, 0.85f, 0.3f, 1}, 4)),
        {0, 2.1f, 2.5f});
    poster->GetComponent<MeshRenderer>()->sharedMaterial()->SetFloat("_Cull", 0);

    auto glass = MakeMaterial("Bubble", {0.6f, 0.85f, 1.0f, 0.45f});
    glass->transparent = true;
    glass->SetFloat("_Glossiness", 0.9f);
    MeshObject("Bubble", CreateSphere(0.45f), glass, {1.2f, 0.9f, -0.8f});

    GameObject* liquid = CreateObject("Mold Liquid");
    // Half the block's height of 0.3, so that its base rests on the floor.
    liquid->transform().SetLocalPosition({0.2f, 0.15f, 0.2f});
    auto* skinned = liquid->AddComponent<SkinnedMeshRenderer>();
    skinned->sharedMesh = FillingBlock();
    skinned->sharedMaterials = {MakeMaterial("Liquid", {0.55f, 0.85f, 0.45f, 1})};
    skinned->sharedMaterials[0]->SetFloat("_Glossiness", 0.7f);
    // Yoyo takes the weight from 0 to 100 and back again, 1.5 seconds each way, so the block fills
    // and sinks without a jump.
    DOValue(
        0, 100, 1.5f, [skinned](float w) { skinned->SetBlendShapeWeight(0, w); }, skinned)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo);

    // A pouring stream into the liquid.
    GameObject* stream = CreateObject("Liquid Particles");
    stream->transform().SetLocalPosition({0.2f, 2.4f, 0.2f});
    // This turn points the emitter down; the confetti uses -90 to shoot upwards.
    stream->transform().SetLocalEulerAngles({90, 0, 0});
    auto* pour = stream->AddComponent<ParticleSystem>();
    pour->startLifetime = {0.45f, 0.5f};
    pour->startSpeed = {1.5f, 1.8f};
    pour->startSize = {0.12f, 0.16f};
    pour->shapeAngle = 2;
    pour->shapeRadius = 0.05f;
    pour->gravityModifier = 0.5f;
    pour->rateOverTime = 120;
    pour->worldSpace = true;
    pour->SetStartColor({0.55f, 0.85f, 0.45f, 1});

    // Confetti: bursts of spinning coloured squares that fall and fade.
    GameObject* confettiObject = CreateObject("Confetti");
    confettiObject->transform().SetLocalPosition({0, 3.2f, 0.5f});
    confettiObject->transform().SetLocalEulerAngles({-90, 0, 0});
    auto* confetti = confettiObject->AddComponent<ParticleSystem>();
    confetti->duration = 2.5f;
    // With no steady rate the squares come from the burst alone; the coins are set up the same
    // way.
    confetti->rateOverTime = 0;
    confetti->bursts = {{0.0f, 80, 1, 0.1f}};
    confetti->startLifetime = {2.0f, 2.5f};
    confetti->startSpeed = {3, 5};
    confetti->startSize = {0.1f, 0.18f};
    confetti->startRotation = {0, 360};
    confetti->angularVelocity = {-360, 360};
    confetti->shapeAngle = 40;
    confetti->shapeRadius = 0.3f;
    confetti->gravityModifier = 0.6f;
    confetti->drag = 0.8f;
    confetti->endAlphaFactor = 0.2f;
    // Brings startColor2 into play beside startColor; the stream and the coins have a single
    // colour.
    confetti->randomBetweenTwoColors = true;
    confetti->startColor = {1, 0.3f, 0.5f, 1};
    confetti->startColor2 = {0.3f, 0.7f, 1, 1};
    confetti->worldSpace = true;
    // One white pixel gives a plain square and leaves the particle's own colour unchanged.
    auto square = std::make_shared<Texture>();
    square->name = "Confetti";
    square->width = square->height = 1;
    square->pixels = {255, 255, 255, 255};
    confetti->material = MakeMaterial("Confetti", Colors::White, square);

    // A coin burst: golden discs thrown up from the cube.
    GameObject* coinsObject = CreateObject("Coin Burst");
    // Same x and z as the cube. The cube is centred at y 0.8 with an edge of 0.8, so its top is at
    // 1.2 and the coins start 0.2 above it.
    coinsObject->transform().SetLocalPosition({-1.15f, 1.4f, -0.4f});
    auto* coins = coinsObject->AddComponent<ParticleSystem>();
    coins->duration = 1.5f;
    coins->rateOverTime = 0;
    coins->bursts = {{0.2f, 12, 1, 0.1f}};
    coins->shape = ParticleShape::Sphere;
    coins->shapeRadius = 0.1f;
    coins->startLifetime = {1.0f, 1.2f};
    coins->startSpeed = {2, 3};
    // Equal ends of the range give the coins one common size.
    coins->startSize = {0.22f, 0.22f};
    coins->gravityModifier = 0.8f;
    coins->worldSpace = true;
    coins->SetStartColor({1, 0.8f, 0.15f, 1});
}

}  // namespace

void RegisterRenderDemo(engine::Runtime& runtime) {
    runtime.RegisterScene("RenderDemo", BuildScene);
    // The name goes to the end of a copy, which is then set back, so the scenes already listed
    // keep their positions.
    std::vector<std::string> list = runtime.BuildList();
    list.push_back("RenderDemo");
    runtime.SetBuildList(std::move(list));
}

}  // namespace lather
