// The menu's modal dialogs as a player meets them with a banner ad and the cross-promotion
// icon on screen: each dialog's dim lies over both (drawn above them, and a tap on them goes
// to the dim, so the icon cannot be pressed through it), and a full-screen ad card shown
// meanwhile lies over the dialog.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/ads/AdsService.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UIService.h"
#include "support/TestWorld.h"

namespace {

using platform::GameObject;
using platform::UIService;

constexpr const char* kBanner = "HouseAds/PlacementBanner";
constexpr const char* kIcon = "CrossPromo/Icon";
constexpr const char* kCard = "HouseAds/Card";

struct Dialog {
  const char* name;
  const char* dim;  // the full-screen backdrop, opened by activating it
};
void PrintTo(const Dialog& d, std::ostream* os) {
  *os << d.name;
}

class ModalLayer : public ::testing::TestWithParam<Dialog> {
 protected:
  void SetUp() override {
    platform::PlayerPrefs::OpenInMemory();
    ASSERT_TRUE(
        platform::SceneLoader::LoadFile(w.world(), platform::SceneLoader::SceneFile("Menu")))
        << w.log();
    w.step();
    ui = &w->GetService<UIService>();
    ads = &platform::AdsService::Of(w.world());
    ads->screen().SetBanner("placement", {true, platform::BannerPosition::TopLeft, "banner"});
    At(kIcon)->SetActive(true);
  }

  GameObject* At(const std::string& path) { return w->FindByPath(path); }
  // Where `path`'s graphic is in the draw list, bottom to top; -1 when it is not drawn.
  int DrawIndex(const std::string& path) {
    const std::vector<UIService::DrawItem> items = ui->DrawList();
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].graphic->gameObject() == At(path)) return static_cast<int>(i);
    return -1;
  }
  platform::Vector2 CentreOf(const std::string& path) {
    return platform::RectLayout::ScreenRectOf(At(path), ui->screenSize()).center();
  }
  // What a tap at the centre of `path` hits.
  std::string HitAt(const std::string& path) { return ui->HitPath(CentreOf(path)); }

  testing_support::TestWorld w;
  UIService* ui = nullptr;
  platform::AdsService* ads = nullptr;
};

TEST_P(ModalLayer, TheDimCoversTheBannerAndTheIconAndTheCardCoversTheDialog) {
  const Dialog& d = GetParam();
  // Before the dialog: the banner and the icon are on top where they lie.
  ASSERT_GE(DrawIndex(kBanner), 0);
  ASSERT_GE(DrawIndex(kIcon), 0);
  EXPECT_EQ(HitAt(kBanner), kBanner);
  EXPECT_EQ(HitAt(kIcon), kIcon);

  ASSERT_NE(At(d.dim), nullptr) << d.dim;
  At(d.dim)->SetActive(true);
  const int dim = DrawIndex(d.dim);
  ASSERT_GE(dim, 0);
  EXPECT_GT(dim, DrawIndex(kBanner));
  EXPECT_GT(dim, DrawIndex(kIcon));
  // A tap on either lands on the dialog: its dim, or a part of its box drawn over it.
  for (const char* covered : {kBanner, kIcon}) {
    SCOPED_TRACE(covered);
    const std::string hit = HitAt(covered);
    EXPECT_EQ(hit.rfind(d.dim, 0), 0u) << hit;
  }
  EXPECT_EQ(ui->TryTap(kIcon), UIService::ClickResult::Covered);

  // A full-screen ad shown over the open dialog covers it, its close button on top.
  ads->placement().Initialize(platform::AdSettings{}.placementGameId, true);
  w.advance(1.1f);
  ads->placement().Show("video");
  ASSERT_GE(DrawIndex(kCard), 0);
  EXPECT_GT(DrawIndex(kCard), dim);
  EXPECT_EQ(HitAt(std::string(d.dim)).rfind(kCard, 0), 0u);
  EXPECT_EQ(ui->TryTap(std::string(kCard) + "/Close"), UIService::ClickResult::Clicked);
  EXPECT_EQ(DrawIndex(kCard), -1);
  EXPECT_GT(DrawIndex(d.dim), DrawIndex(kBanner));
}

INSTANTIATE_TEST_SUITE_P(Menu, ModalLayer,
                         ::testing::Values(Dialog{"RatePrompt", "RateUs/RatePanel"},
                                           Dialog{"MenuRatePanel", "Canvas/RatePanel"},
                                           Dialog{"ExitConfirmation", "Canvas/QuitPanel"},
                                           Dialog{"Profile", "InfoBox/Window"},
                                           Dialog{"Message", "InfoBox/Dialog/Panel"}),
                         [](const ::testing::TestParamInfo<Dialog>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
