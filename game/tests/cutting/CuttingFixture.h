#pragma once

#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "../audio/SettingsFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Runtime.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundsManager.h"
#include "game/cutting/BonusLevelController.h"
#include "game/cutting/Cutter.h"
#include "game/cutting/GameManager.h"
#include "game/cutting/KnifeControl.h"
#include "game/cutting/SoapCuttingController.h"
#include "game/cutting/SoapMakingCutController.h"
#include "game/economy/getTopBarInfo.h"

namespace lather {

// A convex solid from its corner points and its faces (each a polygon of corner indices, any
// winding): flat-shaded, every triangle turned to face away from the centre. Sub-mesh 0 holds the
// surface; sub-mesh 1 is left empty for the cut faces, as the game's soap models are built.
inline engine::MeshPtr ConvexSoapMesh(const std::vector<engine::Vector3>& corners,
                                      const std::vector<std::vector<int>>& faces) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "TestSoap";
    engine::Vector3 centre{0};
    for (const auto& c : corners) centre += c;
    centre /= static_cast<float>(corners.size());
    std::vector<std::uint32_t> surface;
    for (const auto& face : faces) {
        for (std::size_t i = 1; i + 1 < face.size(); ++i) {
            engine::Vector3 a = corners[face[0]], b = corners[face[i]], c = corners[face[i + 1]];
            engine::Vector3 n = glm::cross(b - a, c - a);
            if (glm::dot(n, (a + b + c) / 3.0f - centre) < 0) {
                std::swap(b, c);
                n = -n;
            }
            n = glm::normalize(n);
            for (const auto& p : {a, b, c}) {
                surface.push_back(static_cast<std::uint32_t>(mesh->vertices.size()));
                mesh->vertices.push_back(p);
                mesh->normals.push_back(n);
                mesh->uv.push_back({p.x + p.z, p.y});
            }
        }
    }
    mesh->subMeshes = {surface, {}};
    mesh->RecalculateBounds();
    return mesh;
}

inline engine::MeshPtr BoxSoapMesh(const engine::Vector3& size) {
    const engine::Vector3 h = size * 0.5f;
    std::vector<engine::Vector3> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
    return ConvexSoapMesh(
        corners, {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}});
}

// A cutting scene on a fresh store: the sound managers, a knife rig, and soap blocks made on demand.
class CuttingTest : public ManagersTest {
protected:
    CuttingTest() {
        GameManager::sceneswitch = 0;
        GameManager::KnifeSelection = 0;
        SoapCuttingController::gameState = GameState::GAME;
    }

    // Makes `name` the active scene (an empty one) and puts the managers in it.
    void EnterScene(const std::string& sceneName) {
        h.runtime().RegisterScene(sceneName, [] {});
        std::vector<std::string> list = h.runtime().BuildList();
        list.push_back(sceneName);
        h.runtime().SetBuildList(list);
        ASSERT_TRUE(h.runtime().LoadSceneNow(sceneName));
        MakeManagers();
        auto clip = [](const char* clipName) {
            return engine::AudioClip::Create(clipName, std::vector<std::int16_t>(100, 0), 1, 1000);
        };
        sound->itemfound = clip("itemfound");
        sound->confetti = clip("confetti");
        sound->CoinSound = clip("CoinSound");
        sound->SelectionSound = clip("SelectionSound");
    }

    // A knife rig at `home` with a 0.4-unit cutting box, its tilt collider and its soap sounds.
    KnifeControl* MakeKnife(const engine::Vector3& home = {0, 5, -3}) {
        engine::GameObject* rig = engine::CreateObject("KnifeRig");
        rig->transform().SetPosition(home);
        rig->AddComponent<engine::BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
        engine::GameObject* extra = engine::CreateObject("TiltCollider", &rig->transform());
        extra->AddComponent<engine::BoxCollider>()->size = {0.1f, 0.1f, 0.1f};
        engine::GameObject* sounds = engine::CreateObject("SoapSounds");
        auto* soundsManager = sounds->AddComponent<SoundsManager>();
        soapSound =
            engine::CreateObject("SoapSound", &sounds->transform())->AddComponent<engine::AudioSource>();
        soapSound->clip = engine::AudioClip::Create("soap", std::vector<std::int16_t>(100, 0), 1, 1000);
        soundsManager->soapSounds = {soapSound};
        auto* knife = rig->AddComponent<KnifeControl>();
        knife->soundsManager = soundsManager;
        knife->additionnalCollider = extra;
        knife->maxX = 10;
        knife->maxZ = 10;
        knife->moveSpeedCoef = 10;
        knife->moveSpeedCoefZ = 10;
        return knife;
    }

    // The two parents the grid puts its pieces under, at the top of the scene.
    void MakePieceParents() {
        if (!strips) strips = &engine::CreateObject("ToDestroy")->transform();
        if (!cells) cells = &engine::CreateObject("FinalParts")->transform();
    }

    // A soap block carrying `cutter` (a Cutter or a type derived from it) with the given grid.
    template <typename CutterType = Cutter>
    CutterType* MakeBlock(engine::MeshPtr mesh, int x, int y, int z,
                          const engine::Vector3& position = {0, 0, 0},
                          engine::GameObject* asTemplate = nullptr) {
        MakePieceParents();
        engine::GameObject* block = asTemplate ? asTemplate : engine::CreateObject("Soap");
        block->transform().SetPosition(position);
        block->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
        block->AddComponent<engine::MeshRenderer>()->sharedMaterials = {soapMat, crossMat};
        block->AddComponent<engine::MeshCollider>()->sharedMesh = mesh;
        auto* cutter = block->AddComponent<CutterType>();
        cutter->xSlices = x;
        cutter->ySlices = y;
        cutter->zSlices = z;
        cutter->crossSectionMat = crossMat;
        cutter->InnerMat = innerMat;
        cutter->toDestroyParent = strips;
        cutter->finalPartsParent = cells;
        return cutter;
    }

    // Steps until the layer in play is ready to be cut; false if it never is.
    bool StepUntilLayerReady(Cutter* cutter, int maxFrames = 40) {
        return h.StepUntil([&] { return cutter->layerInPlay(); }, maxFrames);
    }

    std::vector<engine::GameObject*> Cells() const {
        std::vector<engine::GameObject*> out;
        for (engine::Transform* t : cells->children()) out.push_back(&t->gameObject());
        return out;
    }

    // Destroys `count` cells, as the catcher does when they land.
    void DestroyCells(int count) {
        std::vector<engine::GameObject*> all = Cells();
        for (int i = 0; i < count && i < static_cast<int>(all.size()); ++i) engine::Destroy(all[i]);
    }

    engine::MaterialPtr soapMat = std::make_shared<engine::Material>("Soap");
    engine::MaterialPtr crossMat = std::make_shared<engine::Material>("SoapInside");
    engine::MaterialPtr innerMat = std::make_shared<engine::Material>("SoapInsideFirst");
    engine::Transform* strips = nullptr;
    engine::Transform* cells = nullptr;
    engine::AudioSource* soapSound = nullptr;
};

}  // namespace lather
