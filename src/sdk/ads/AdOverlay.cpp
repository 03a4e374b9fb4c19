/*
 * Builds the advert display once, under a root object that outlives scene changes, and then copies
 * the provider's state into it every frame. The overlay decides nothing itself: its buttons call
 * the provider, and a later Update draws what came of it. Build has to run before the first
 * Update, which uses the widget pointers without checking them.
 */
#include "sdk/ads/AdOverlay.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/ads/AdProvider.h"

namespace kv::sdk::ads {

namespace {

// Ensure recognises an existing overlay by this name alone, so no other object may carry it.
constexpr const char* kObjectName = "Ad_overlay";

GameObject* Rect(GameObject* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
                 Vector2 size)
{
    GameObject* o = GameObject::Create(name, parent->transform());
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return o;
}

Image* Fill(GameObject* o, Color color, const char* sprite = "rounded")
{
    auto* image = o->AddComponent<Image>();
    image->color = color;
    image->sprite = sprite;
    return image;
}

// Both anchors are the same point, so the label does not stretch with its parent and keeps the
// given size.
Text* Label(GameObject* parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size, int fontSize,
            Color color)
{
    auto* text = Rect(parent, name, anchor, anchor, position, size)->AddComponent<Text>();
    text->fontSize = fontSize;
    text->color = color;
    text->alignment = TextAnchor::MiddleCenter;
    // Touches pass through the text; otherwise a label lying over a button would take the tap
    // meant for it.
    text->raycastTarget = false;
    return text;
}

}  // namespace

AdOverlay* AdOverlay::Ensure()
{
    if (GameObject* existing = GameObject::Find(kObjectName)) return existing->GetComponent<AdOverlay>();
    GameObject* root = GameObject::Create(kObjectName);
    GameObject::DontDestroyOnLoad(root);
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->sortingOrder = 1000;  // above every game screen
    root->AddComponent<CanvasScaler>();
    auto* overlay = root->AddComponent<AdOverlay>();
    // Build hangs its widgets on gameObject(), so it can only run once the component has been
    // added to the root.
    overlay->Build();
    return overlay;
}

void AdOverlay::Build()
{
    GameObject* root = gameObject();
    banner_ = Rect(root, "Ad_banner", {0, 0}, {1, 0}, {0, 25}, {0, 50});
    Fill(banner_, Color(0.97f, 0.97f, 0.97f, 1), "");
    bannerText_ = Label(banner_, "Ad_banner_text", {0.5f, 0.5f}, {0, 0}, {1100, 44}, 22, Color(0.1f, 0.1f, 0.1f, 1));

    card_ = Rect(root, "Ad_card", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Fill(card_, Color(0, 0, 0, 0.82f), "");  // swallows every touch meant for the game below
    GameObject* panel = Rect(card_, "Ad_panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 520});
    Fill(panel, Color(0.98f, 0.6f, 0.1f, 1));
    kind_ = Label(panel, "Ad_kind", {0, 1}, {90, -30}, {160, 32}, 20, Color(0.15f, 0.08f, 0, 1));
    title_ = Label(panel, "Ad_title", {0.5f, 0.62f}, {0, 0}, {820, 110}, 64, Color::white());
    subtitle_ = Label(panel, "Ad_subtitle", {0.5f, 0.44f}, {0, 0}, {820, 60}, 30, Color(1, 0.95f, 0.85f, 1));

    GameObject* actionObject = Rect(panel, "Ad_action", {0.5f, 0}, {0.5f, 0}, {0, 80}, {360, 84});
    Fill(actionObject, Color(0.1f, 0.55f, 0.95f, 1));
    action_ = actionObject->AddComponent<Button>();
    // The listener captures nothing and looks the provider up when tapped, so it holds no pointer
    // that could go stale.
    action_->onClick.AddListener([] { AdProvider::Get().TapShownAd(); });
    Label(actionObject, "Text", {0.5f, 0.5f}, {0, 0}, {340, 70}, 32, Color::white())->text = "PLAY NOW";

    GameObject* closeObject = Rect(panel, "Ad_close", {1, 1}, {1, 1}, {-120, -40}, {220, 56});
    Fill(closeObject, Color(0, 0, 0, 0.35f));
    close_ = closeObject->AddComponent<Button>();
    close_->onClick.AddListener([] { AdProvider::Get().CloseShownAd(); });
    closeLabel_ = Label(closeObject, "Text", {0.5f, 0.5f}, {0, 0}, {210, 50}, 22, Color::white());

    progress_ = Rect(panel, "Ad_progress", {0.5f, 0}, {0.5f, 0}, {0, 24}, {820, 12});
    Fill(progress_, Color(0, 0, 0, 0.3f), "");
    GameObject* fill = Rect(progress_, "Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    progressFill_ = Fill(fill, Color::white(), "");
    // The white bar covers the whole track and is revealed from the side by its fill amount: 0.5
    // shows half of it.
    progressFill_->type = Image::Type::Filled;
    progressFill_->fillMethod = Image::FillMethod::Horizontal;
    progressFill_->raycastTarget = false;
}

void AdOverlay::Update()
{
    AdProvider& provider = AdProvider::Get();
    // Both states are copies taken once, so everything drawn below comes from the same reading.
    BannerState banner = provider.banner();
    ShownAdState shown = provider.shownAd();
    bool full = shown.kind != ShownAdKind::None;
    // A full-screen advert hides the strip without changing the banner itself, so the strip
    // returns when the card goes.
    banner_->SetActive(banner.shown && !full);
    if (banner.shown) bannerText_->text = "AD  " + banner.text;
    card_->SetActive(full);
    // A hidden card keeps its old contents; they are rewritten in the same Update that shows it
    // again.
    if (!full) return;

    bool video = shown.kind == ShownAdKind::RewardedVideo;
    kind_->text = video ? "VIDEO" : "AD";
    title_->text = shown.title;
    subtitle_->text = shown.subtitle;
    // Only an interstitial has a call-to-action, and the provider refuses taps on a video. The
    // progress bar is the reverse.
    action_->gameObject()->SetActive(!video);
    progress_->SetActive(video);
    if (video) {
        progressFill_->SetFillAmount(static_cast<float>(shown.videoProgress));
        // A video may be closed at any time, so the label tells the viewer whether doing so now
        // gives up the reward.
        closeLabel_->text = shown.rewardEarned ? "Close" : "Skip (no reward)";
    } else {
        close_->interactable = shown.closable;
        // Rounding up keeps the countdown from reading 0 while the card is still locked: 2.4 s
        // left shows 3, and 0.2 s shows 1.
        closeLabel_->text = shown.closable ? "Close"
                                           : "Close in " + std::to_string(static_cast<int>(std::ceil(shown.secondsUntilClosable)));
    }
}

}  // namespace kv::sdk::ads
