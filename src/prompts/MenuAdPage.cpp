/*
 * Hides itself at Awake; when shown, it fades the picture to full alpha and hands the close button
 * to Popupmotion.
 */
#include "prompts/MenuAdPage.h"

#include "platform/tween/Tween.h"
#include "platform/ui/Widget.h"
#include "prompts/Popupmotion.h"

namespace lw {

void MenuAdPage::Awake() {
    instance = this;
    GetGameObject().SetActive(false);
}

void MenuAdPage::showMenuAd() {
    GetGameObject().SetActive(true);
    TweenSystem& tweens = GetWorld().Module<TweenSystem>();
    tweens.CancelAll(MenuAdImg->GetGameObject());
    TweenOptions fade;
    fade.ignoreTimeScale = true;
    tweens.FadeAlpha(*MenuAdImg, 1.0f, kFadeSeconds, std::move(fade));
    // LateCloseButton zeroes x and y but keeps z, so this reset makes z 1 even after a spring cut
    // short.
    CloseBtn->GetTransform().SetLocalScale({1, 1, 1});
    Popupmotion::LateCloseButton(*CloseBtn, {1, 1, 1}, kCloseSeconds);
}

void MenuAdPage::MenuAdClick() { Close(); }

void MenuAdPage::Close() { GetGameObject().SetActive(false); }

}  // namespace lw
