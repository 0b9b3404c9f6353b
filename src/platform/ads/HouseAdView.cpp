// The house ads' UI objects.
#include "platform/ads/HouseAdView.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Text.h"

namespace platform {
namespace {

// Sizes in reference pixels of the 1280 x 720 canvas.
constexpr Vector2 kPanelSize{760, 420};
constexpr Vector2 kCloseSize{64, 64};
constexpr float kCloseInset = 12;  // from the panel's top-right corner

constexpr Colour kBackdrop{0, 0, 0, 0.75f};
constexpr Colour kPanel{0.93f, 0.89f, 0.80f, 1};
constexpr Colour kInk{0.16f, 0.13f, 0.10f, 1};
constexpr Colour kCloseColour{0.25f, 0.22f, 0.19f, 1};
constexpr Colour kStrip{0.17f, 0.31f, 0.22f, 1};

// Where a banner sits: its anchor and pivot in the screen (0,0 bottom left).
Vector2 AnchorOf(BannerPosition position) {
  // The values serve as anchor and pivot at once, so TopRight's {1, 1} puts the strip's own
  // top-right corner on the screen's.
  switch (position) {
    case BannerPosition::TopLeft:
      return {0, 1};
    case BannerPosition::TopCenter:
      return {0.5f, 1};
    case BannerPosition::TopRight:
      return {1, 1};
    case BannerPosition::BottomLeft:
      return {0, 0};
    case BannerPosition::BottomCenter:
      return {0.5f, 0};
    case BannerPosition::BottomRight:
      return {1, 0};
    case BannerPosition::Center:
      return {0.5f, 0.5f};
  }
  // Reached only by a value outside the enumerators.
  return {0, 1};
}

GameObject* Child(World& world, const std::string& name, GameObject* parent) {
  return world.CreateGameObject(name, parent->transform());
}

// A fixed-size layout at one anchor point.
RectLayout* Place(GameObject* go, Vector2 anchor, Vector2 pivot, Vector2 offset, Vector2 size) {
  auto* layout = go->AddComponent<RectLayout>();
  // With both anchors on one point the parent's size adds nothing, so sizeDelta is the size
  // itself.
  layout->anchorMin = layout->anchorMax = anchor;
  layout->pivot = pivot;
  layout->anchoredPosition = offset;
  layout->sizeDelta = size;
  return layout;
}

// A layout that fills the parent.
void Fill(GameObject* go) {
  auto* layout = go->AddComponent<RectLayout>();
  layout->anchorMin = {0, 0};
  layout->anchorMax = {1, 1};
  // The anchors span the parent, so a zero delta means exactly the parent's size.
  layout->sizeDelta = {0, 0};
}

Text* Label(GameObject* go, const std::string& text, int fontSize, Colour colour) {
  auto* label = go->AddComponent<Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->alignment = Text::Alignment::MiddleCenter;
  label->colour = colour;
  label->raycastTarget = false;  // the pointer goes to what the label sits on
  return label;
}

}  // namespace

HouseAdView::HouseAdView(World& world, HouseAdScreen& screen) : world_(world), screen_(screen) {}

HouseAdView::~HouseAdView() {
  *alive_ = false;
  // At the end of the frame, not now: the world may be going already, and then its objects
  // are gone before its services and this asks nothing of it.
  if (GameObject* root = root_.get()) world_.Destroy(root);
}

GameObject* HouseAdView::root() const {
  return root_.get();
}

// Each reference that Sync and ShowStrip follow is tested here, so they can use them without
// checks of their own. It is also false before the first Build.
bool HouseAdView::Complete() const {
  return root_ && card_ && headline_ && close_ && unitBanner_.object && unitBanner_.layout &&
         placementBanner_.object && placementBanner_.layout;
}

void HouseAdView::Discard() {
  // Immediate, unlike in the destructor, because Build may follow within the same Sync and make a
  // new root of the same name. The strips and the card are children of the root and go with it.
  if (GameObject* root = root_.get()) world_.DestroyImmediate(root);
  root_ = nullptr;
}

// Works from the screen's whole state rather than from what changed, so it can be called at any
// time and repeated without harm.
void HouseAdView::Sync() {
  const HouseAdScreen::Banner unit = screen_.banner("unit");
  const HouseAdScreen::Banner placement = screen_.banner("placement");
  if (!Complete()) {
    Discard();
    // With nothing to show, no objects are made. A complete set does not come this way: it stays
    // and is only switched inactive below.
    if (!screen_.isShowingFullScreen() && !unit.visible && !placement.visible) return;
    Build();
  }
  ShowStrip(unitBanner_, unit);
  ShowStrip(placementBanner_, placement);
  // Closing a card resets the rewarded flag, so the hidden card goes back to the plain headline.
  headline_->text = screen_.fullScreenRewarded() ? kRewardedHeadline : kHeadline;
  card_->SetActive(screen_.isShowingFullScreen());
}

void HouseAdView::Build() {
  GameObject* root = world_.CreateGameObject(kRootName);
  world_.DontDestroyOnLoad(root);
  root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
  root_ = root;

  // The banners sit below modal dialogs, whose dim covers them; the card is a layer of its
  // own above those.
  unitBanner_ = BuildStrip("UnitBanner");
  placementBanner_ = BuildStrip("PlacementBanner");

  GameObject* card = Child(world_, "Card", root);
  Fill(card);
  auto* cardLayer = card->AddComponent<Canvas>();
  cardLayer->overrideSorting = true;
  cardLayer->sortingOrder = kCardSortingOrder;
  card->AddComponent<Image>()->colour = kBackdrop;
  card_ = card;

  GameObject* panel = Child(world_, "Panel", card);
  Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kPanelSize);
  panel->AddComponent<Image>()->colour = kPanel;

  GameObject* headline = Child(world_, "Headline", card);
  Place(headline, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kPanelSize.x - 2 * kCloseSize.x, 160});
  headline_ = Label(headline, kHeadline, 36, kInk);

  // Its top-right corner kCloseInset inside the panel's.
  GameObject* close = Child(world_, "Close", card);
  Place(close, {0.5f, 0.5f}, {1, 1},
        {kPanelSize.x * 0.5f - kCloseInset, kPanelSize.y * 0.5f - kCloseInset}, kCloseSize);
  close->AddComponent<Image>()->colour = kCloseColour;
  auto* button = close->AddComponent<Button>();
  button->AddListener([alive = std::weak_ptr<bool>(alive_), screen = &screen_] {
    if (auto a = alive.lock(); a && *a) screen->CloseFullScreen();
  });
  close_ = button;
  GameObject* cross = Child(world_, "Caption", close);
  Fill(cross);
  Label(cross, "X", 36, Colour::white());
}

HouseAdView::Strip HouseAdView::BuildStrip(const std::string& name) {
  GameObject* strip = Child(world_, name, root_.get());
  // The place and size are only a start: ShowStrip sets both before the strip is first made
  // active.
  RectLayout* layout = Place(strip, {0, 1}, {0, 1}, {0, 0}, {320, 50});
  strip->AddComponent<Image>()->colour = kStrip;
  GameObject* caption = Child(world_, "Caption", strip);
  Fill(caption);
  Label(caption, kBannerCaption, 24, Colour::white());
  strip->SetActive(false);
  return {strip, layout};
}

void HouseAdView::ShowStrip(Strip& strip, const HouseAdScreen::Banner& banner) {
  // A hidden banner leaves the layout as it was. A visible one is laid out before it is activated,
  // so it does not come up at its old place.
  if (banner.visible) {
    RectLayout* layout = strip.layout.get();
    const Vector2 anchor = AnchorOf(banner.position);
    layout->anchorMin = layout->anchorMax = layout->pivot = anchor;
    // Both sides must be positive, or the standard size replaces the pair: {728, 0} becomes 320 x
    // 50, not 728 x 50.
    const bool sized = banner.size.width > 0 && banner.size.height > 0;
    const AdSize size = sized ? banner.size : AdSize::Banner();
    layout->sizeDelta = {static_cast<float>(size.width), static_cast<float>(size.height)};
  }
  strip.object->SetActive(banner.visible);
}

}  // namespace platform
