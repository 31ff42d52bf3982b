#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/store/Store.h"

// Every fixed key the game keeps in the persistent store, with its kind and the value it reads as
// while it was never written. Item keys are built by ItemKey(); each rewarded-advert overlay names
// its own integer key in its `prefName` field.
namespace lather {

struct IntKey {
    const char* name;
    int absent;
};
struct FloatKey {
    const char* name;
    float absent;
};
struct TextKey {
    const char* name;
    const char* absent;
};
// An integer key whose existence is what counts; it is written as 1.
struct PresenceKey {
    const char* name;
};

// The settings and sound-button switches store 0 for on and 1 for off, so a fresh game has them on.
inline constexpr int kSwitchOn = 0;
inline constexpr int kSwitchOff = 1;

namespace keys {

inline constexpr IntKey kCoins{"coins", 0};
inline constexpr IntKey kGems{"Gems", 0};
// The level number of the top bar; not the same key as kLevelOfDay.
inline constexpr IntKey kLevel{"level", 0};
inline constexpr IntKey kTitleDay{"titleday", 0};
inline constexpr IntKey kAllScenes{"allScenes", 0};
inline constexpr IntKey kKnife{"Knife", 0};
inline constexpr IntKey kThisSession{"thisSession", 0};
inline constexpr IntKey kMakingSoap{"MakingSoap", 0};
inline constexpr IntKey kFillingItem{"FillingItem", 0};
inline constexpr IntKey kDay{"Day", 0};
inline constexpr IntKey kLevelOfDay{"Level", 0};
inline constexpr TextKey kMoldsForMakingBought{"MoldsForMakingBought", ""};
inline constexpr TextKey kMoldsForFillingBought{"MoldsForFillingBought", ""};
inline constexpr IntKey kUnlockDay{"UnlockDay", 0};
inline constexpr IntKey kItemUnlockCount{"ItemUnlockCount", 0};
inline constexpr FloatKey kFillAmount{"fillamount", 0.0f};
inline constexpr IntKey kNextRewardIndex{"Next_Reward_Index", 0};
inline constexpr TextKey kRewardClaimDatetime{"Reward_Claim_Datetime", ""};
inline constexpr PresenceKey kFirstTimeOpen{"First_Time_Open"};
inline constexpr IntKey kSound{"Sound", kSwitchOn};
inline constexpr IntKey kMusic{"Music", kSwitchOn};
inline constexpr IntKey kVibration{"vibration", kSwitchOn};
inline constexpr IntKey kSounds{"SOUNDS", kSwitchOn};
inline constexpr IntKey kGdpr{"GDPR", 0};

inline constexpr std::array kIntKeys{
    kCoins,      kGems,        kLevel,     kTitleDay,   kAllScenes, kKnife,           kThisSession,
    kMakingSoap, kFillingItem, kDay,       kLevelOfDay, kUnlockDay, kItemUnlockCount, kNextRewardIndex,
    kSound,      kMusic,       kVibration, kSounds,     kGdpr};
inline constexpr std::array kFloatKeys{kFillAmount};
inline constexpr std::array kTextKeys{kMoldsForMakingBought, kMoldsForFillingBought, kRewardClaimDatetime};
inline constexpr std::array kPresenceKeys{kFirstTimeOpen};

}  // namespace keys

// Reads and writes of the current store by the table above.
inline int Read(const IntKey& key) {
    return engine::Prefs().GetInt(key.name, key.absent);
}
inline float Read(const FloatKey& key) {
    return engine::Prefs().GetFloat(key.name, key.absent);
}
inline std::string Read(const TextKey& key) {
    return engine::Prefs().GetString(key.name, key.absent);
}
inline bool Exists(const PresenceKey& key) {
    return engine::Prefs().HasKey(key.name);
}

inline void Write(const IntKey& key, int value) {
    engine::Prefs().SetInt(key.name, value);
}
inline void Write(const FloatKey& key, float value) {
    engine::Prefs().SetFloat(key.name, value);
}
inline void Write(const TextKey& key, std::string_view value) {
    engine::Prefs().SetString(key.name, value);
}
inline void Mark(const PresenceKey& key) {
    engine::Prefs().SetInt(key.name, 1);
}

}  // namespace lather
