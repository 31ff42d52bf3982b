#pragma once

#include <functional>
#include <string>

namespace lather {

// What a rewarded-advert request calls back: one text ("Reward received" when the reward is earned).
using AdCallback = std::function<void(const std::string&)>;

// The source of rewarded adverts behind the ads manager.
class IAdsProvider {
public:
    virtual ~IAdsProvider() = default;

    virtual void Initialize() = 0;
    // Shows a loaded advert; false (and no callback ever) when none can be shown now.
    virtual bool ShowRewardedAd(AdCallback onCompleteCallBack, AdCallback onSkippedCallBack,
                                AdCallback onFailedCallBack) = 0;
    virtual void LoadRewardedAD() = 0;
    // Whether an advert is ready; when not, a load is asked for.
    virtual bool CheckRewardIsAvailable() = 0;
};

}  // namespace lather
