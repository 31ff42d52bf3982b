#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/ui/Text.h"

namespace lather {

// The finish panel's pay: drawn from 20 to 50 when the panel first shows, counted up on screen from
// 20, and added to the balance once.
class CurrentLevelCoinsGeneration : public engine::Component {
public:
    static inline engine::Ref<CurrentLevelCoinsGeneration> Instance;

    engine::Ref<engine::Text> CurrentCoinsText;

    static constexpr int kLowestPay = 20;
    static constexpr int kHighestPay = 50;

    void Awake() override;
    void Start() override;
    void addCoins();

    static void Describe(engine::TypeInfo<CurrentLevelCoinsGeneration>& type);

private:
    engine::Routine CountUp();
};

}  // namespace lather
