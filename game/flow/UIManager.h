#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/render/ParticleSystem.h"

namespace lather {

// The main menu's buttons: play (into the cutting scene), the panels' close buttons, and the free
// coins paid for watching adverts (each claim pays 50 more than the last, from 100).
class UIManager : public engine::Component {
public:
    static inline engine::Ref<UIManager> instance;

    // The free-coin buttons; a claim leaves only the one at ActiveAdButton clickable.
    std::vector<engine::Ref<engine::GameObject>> WatchAd;
    engine::Ref<engine::ParticleSystem> CashPrefab;
    engine::Ref<engine::GameObject> FreeRewardPanel;

    static constexpr const char* kPlayScene = "SoapCutting";
    static constexpr int kPlayDelayMilliseconds = 1000;

    void Awake() override;

    // Each press schedules its own load; the button stays usable meanwhile.
    void PlayButtonPressed();
    void CloseButtonClicked();
    // The reward of a free-coin button's advert; the text is not used.
    void Claim(const std::string& s);

    int activeAdButton() const { return ActiveAdButton; }
    int rewardAmount() const { return currentRewardamount; }

    static constexpr int kFirstRewardAmount = 100;
    static constexpr int kRewardAmountStep = 50;

    // The free coins of an advert watched from the menu, paid by the menu there is; the reward panel
    // is handed this by InstallFreeCoinReward.
    static void ClaimOnTheMenu(const std::string& status);
    static void InstallFreeCoinReward();

    static void Describe(engine::TypeInfo<UIManager>& type);

private:
    int ActiveAdButton = 0;
    int currentRewardamount = kFirstRewardAmount;
};

}  // namespace lather
