/*
 * Remembers the gift it hid when the panel opened, so that closing shows that same object again.
 */
#include "game/cutting/GiftBehindPanel.h"

#include "game/cutting/SoapCuttingController.h"

namespace lather {

void GiftBehindPanel::OnEnable() {
    SoapCuttingController* level = SoapCuttingController::Instance.Get();
    engine::GameObject* gift = level ? level->CurrentGiftItem.Get() : nullptr;
    // A gift that is already inactive is not remembered, so closing the panel cannot switch it on.
    if (!gift || !gift->activeSelf()) return;
    gift->SetActive(false);
    hidden_ = gift;
}

void GiftBehindPanel::OnDisable() {
    if (engine::GameObject* gift = hidden_.Get()) gift->SetActive(true);
    hidden_ = nullptr;
}

}  // namespace lather
