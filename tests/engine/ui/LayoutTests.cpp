// Canvas scaling, rectangle placement and the two-way link between anchoredPosition and the Transform.

#include "UiTestSupport.h"

using namespace engine;
using namespace uitest;

namespace {

using Layout = UiTest;

struct ScaleCase {
  int width, height;
  Vec2 reference;
  float match;
  float scale;
};

TEST_F(Layout, CanvasScaleFitsTheReferenceResolutionToTheScreen) {
  const ScaleCase cases[] = {
      {1280, 720, {1280, 720}, 0.5f, 1.0f},
      {2560, 1440, {1280, 720}, 0.0f, 2.0f},
      {2560, 720, {1280, 720}, 0.0f, 2.0f},   // width only
      {2560, 720, {1280, 720}, 1.0f, 1.0f},   // height only
      {2560, 720, {1280, 720}, 0.5f, 1.41421356f},  // geometric blend: sqrt(2 * 1)
      {640, 360, {1280, 720}, 0.5f, 0.5f},
  };
  GameObject* go = MakeCanvas();
  auto* canvas = go->GetComponent<Canvas>();
  for (const ScaleCase& c : cases) {
    Screen::SetSize(c.width, c.height);
    canvas->referenceResolution = c.reference;
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f) << c.width << "x" << c.height << " match " << c.match;
  }
}

TEST_F(Layout, BadReferenceResolutionIsReportedOnceAndScalesByOne) {
  LogCapture log;
  GameObject* go = GameObject::Create("Menu");
  go->SetActive(false);
  auto* canvas = go->AddComponent<Canvas>();
  canvas->referenceResolution = {0, 720};
  go->SetActive(true);
  Screen::SetSize(2560, 1440);
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("Canvas on 'Menu': referenceResolution must be two positive numbers; using a scale of 1"));
}

struct PlacementCase {
  const char* what;
  Vec2 anchorMin, anchorMax, pivot, position, size;
  Rect screen;  // at a canvas scale of 2 on a 2560 x 1440 screen
};

TEST_F(Layout, RectanglesHangFromAnchorsAndPivotInCanvasUnits) {
  const PlacementCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {{1180, 670}, {1380, 770}}},
      {"offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, {{1200, 630}, {1400, 730}}},
      {"bottom-left corner, pivot at its corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {40, 40}, {{10, 10}, {90, 90}}},
      {"top-right corner, pivot at its corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 40}, {{2480, 1360}, {2560, 1440}}},
      {"stretched full width, 20 in from each side", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-40, 30}, {{40, 690}, {2520, 750}}},
      {"stretched over everything", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{0, 0}, {2560, 1440}}},
  };
  Screen::SetSize(2560, 1440);
  GameObject* canvas = MakeCanvas();
  for (const PlacementCase& c : cases) {
    GameObject* go = MakeRect(canvas, c.what, c.position, c.size, c.anchorMin, c.anchorMax);
    go->GetComponent<RectTransform>()->pivot = c.pivot;
    const Rect r = go->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(r.min.x, c.screen.min.x, 1e-3f) << c.what;
    EXPECT_NEAR(r.min.y, c.screen.min.y, 1e-3f) << c.what;
    EXPECT_NEAR(r.max.x, c.screen.max.x, 1e-3f) << c.what;
    EXPECT_NEAR(r.max.y, c.screen.max.y, 1e-3f) << c.what;
  }
}

TEST_F(Layout, NestedRectanglesFollowTheirParentsAndTheScreenSize) {
  GameObject* canvas = MakeCanvas();
  GameObject* panel = MakeRect(canvas, "Panel", {0, 0}, {0, 0}, {0.5f, 0}, {1, 1});  // right half
  GameObject* badge = MakeRect(panel, "Badge", {-10, -10}, {20, 20}, {1, 1}, {1, 1});
  badge->GetComponent<RectTransform>()->pivot = {1, 1};
  auto* rect = badge->GetComponent<RectTransform>();
  EXPECT_EQ(rect->ScreenRect(), (Rect{{1250, 690}, {1270, 710}}));

  // The window grows: the canvas scale follows, the badge keeps its place in the corner.
  Screen::SetSize(2560, 1440);
  Frame();
  EXPECT_EQ(rect->ScreenRect(), (Rect{{2500, 1380}, {2540, 1420}}));
}

TEST_F(Layout, TransformAndAnchoredPositionFollowEachOther) {
  Screen::SetSize(2560, 1440);  // scale 2: a canvas unit is two pixels
  GameObject* canvas = MakeCanvas();
  GameObject* panel = MakeRect(canvas, "Panel", {0, 0}, {200, 100});
  GameObject* pointer = MakeRect(panel, "Pointer", {0, 0}, {10, 10});
  auto* rect = pointer->GetComponent<RectTransform>();
  Frame();
  EXPECT_EQ(pointer->GetTransform()->GetPosition(), Vec3(1280, 720, 0)) << "world positions are screen pixels";

  // A tween moves the anchored position: the Transform follows at the next sync.
  rect->anchoredPosition = {50, 25};
  Frame();
  EXPECT_EQ(pointer->GetTransform()->GetPosition(), Vec3(1380, 770, 0));

  // Game code puts the object at a screen point: the anchored position follows.
  pointer->GetTransform()->SetPosition({1000, 600, 0});
  Frame();
  EXPECT_EQ(rect->anchoredPosition, Vec2(-140, -60));
  EXPECT_EQ(rect->ScreenRect().Center(), Vec2(1000, 600));

  // Moved to another parent keeping the world position: the anchored position is now relative to it.
  GameObject* corner = MakeRect(canvas, "Corner", {0, 0}, {100, 100}, {0, 0}, {0, 0});
  Frame();
  pointer->GetTransform()->SetParent(corner->GetTransform(), true);
  Frame();
  EXPECT_EQ(rect->ScreenRect().Center(), Vec2(1000, 600));
  EXPECT_EQ(rect->anchoredPosition, Vec2(500, 300));

  // When both sides changed between syncs, the anchored position wins.
  pointer->GetTransform()->SetPosition({0, 0, 0});
  rect->anchoredPosition = {10, 10};
  Frame();
  EXPECT_EQ(rect->ScreenRect().Center(), Vec2(20, 20));
}

}  // namespace
