// What the interface draws: which graphics, in which order, in which colours, cut by which fills.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Sprite.h"

using namespace engine;

namespace {

// Tests build a small interface, then read the quads it turns into. Screen size, input and log
// echo are shared by the whole process, so the constructor sets them before the Runtime exists and
// the destructor restores the size and the echo.
class UiDrawListTest : public ::testing::Test {
 protected:
  UiDrawListTest() {
    Log::SetEchoToStderr(false);
    Screen::SetSize(1280, 720);
    Input::Reset();
    rt = std::make_unique<Runtime>();
    InputSystem::Current();
    EventSystem::Current();
  }
  ~UiDrawListTest() override {
    // The Runtime goes first, by hand: left to member destruction, it would end only after the
    // screen size and the log echo had been put back.
    rt.reset();
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    Log::SetEchoToStderr(true);
  }

  GameObject* MakeCanvas(const std::string& name, int order = 0) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>()->sortingOrder = order;
    return go;
  }
  // The position is an offset from the parent's middle. On the 1280 x 720 canvas a {200, 40}
  // rectangle at {0, 0} is centred on (640, 360) and covers (540, 340) to (740, 380), which is
  // where the expected numbers further down come from.
  GameObject* MakeRect(GameObject* parent, const std::string& name, Vec2 position, Vec2 size) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent(parent->GetTransform(), false);
    auto* rect = go->AddComponent<RectTransform>();
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return go;
  }
  Image* MakeImage(GameObject* parent, const std::string& name, Vec2 position = {0, 0}, Vec2 size = {100, 50}) {
    Image* image = MakeRect(parent, name, position, size)->AddComponent<Image>();
    image->color = {0.5f, 0.5f, 0.5f, 1};
    return image;
  }
  const std::vector<UiQuad>& Build() {
    // Layout has to run first, because the quads are placed from the rectangles it works out.
    // Clear is needed since AddCanvases adds to what the list already holds. The returned
    // reference is to the list's own quads, so the next Build changes what it shows.
    EventSystem::Current().LayoutAll();
    list.Clear();
    EXPECT_TRUE(list.AddCanvases(atlas));
    return list.Quads();
  }
  std::vector<std::string> Sources() {
    std::vector<std::string> names;
    // Runs a fresh Build, so afterwards list.Quads() matches the names returned. Glyphs are left
    // out, as are quads whose source is not a living component; a graphic with several other quads
    // would be named once for each.
    for (const UiQuad& q : Build())
      if (auto* o = dynamic_cast<Component*>(Object::FromId(q.source)); o && q.kind != UiShape::Glyph)
        names.push_back(o->GetName());
    return names;
  }

  std::unique_ptr<Runtime> rt;
  GlyphAtlas atlas;
  UiDrawList list;
};

// The canvas with the higher order is made first, so creation order would give the wrong answer.
// Later quads cover earlier ones: a child follows its parent at once, before the parent's next
// sibling.
TEST_F(UiDrawListTest, CanvasesDrawBySortingOrderAndEachOneDepthFirst) {
  GameObject* top = MakeCanvas("Top", 5);
  GameObject* bottom = MakeCanvas("Bottom", 0);
  MakeImage(top, "TopPanel");
  Image* panel = MakeImage(bottom, "Panel");
  MakeImage(panel->GetGameObject(), "PanelChild");
  MakeImage(bottom, "Later");
  EXPECT_EQ(Sources(), (std::vector<std::string>{"Panel", "PanelChild", "Later", "TopPanel"}));
}

TEST_F(UiDrawListTest, HiddenGraphicsDrawNothingAndGroupsFadeWhatIsBelowThem) {
  GameObject* canvas = MakeCanvas("Canvas");
  MakeImage(canvas, "Inactive")->GetGameObject()->SetActive(false);
  MakeImage(canvas, "Disabled")->SetEnabled(false);
  MakeImage(canvas, "Clear")->color.a = 0;
  Image* outer = MakeImage(canvas, "Outer");
  // Group alphas multiply down the tree: Outer gets 1 * 0.5 = 0.5, and Inner, with a group of its
  // own, 0.5 * 0.5 = 0.25. A product of 0 drops the graphic altogether.
  outer->GetGameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Image* inner = MakeImage(outer->GetGameObject(), "Inner");
  inner->GetGameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  GameObject* gone = MakeImage(canvas, "UnderInvisibleGroup")->GetGameObject();
  gone->AddComponent<CanvasGroup>()->alpha = 0;
  EXPECT_EQ(Sources(), (std::vector<std::string>{"Outer", "Inner"}));
  EXPECT_FLOAT_EQ(list.Quads()[0].color.a, 0.5f);
  EXPECT_FLOAT_EQ(list.Quads()[1].color.a, 0.25f);
}

// A straight fill shortens the drawn rectangle. A quarter of 200 is 50, so x runs from 540 to 590,
// or from 690 to 740 with origin 1; half of the height 40 from the top leaves y from 360 to 380.
// The radial fill keeps the whole rectangle and hands its fraction on in radialFill, which stays 1
// for the straight ones.
TEST_F(UiDrawListTest, FillsCutTheShapeWithoutSqueezingIt) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* image = MakeImage(canvas, "Meter", {0, 0}, {200, 40});
  image->type = ImageType::Filled;
  const Rect whole{{540, 340}, {740, 380}};
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    Rect drawn;
    float radial;
  } cases[] = {
      {FillMethod::Horizontal, 0, 0.25f, {{540, 340}, {590, 380}}, 1},
      {FillMethod::Horizontal, 1, 0.25f, {{690, 340}, {740, 380}}, 1},
      {FillMethod::Vertical, 1, 0.5f, {{540, 360}, {740, 380}}, 1},
      {FillMethod::Radial360, 3, 0.3f, whole, 0.3f},
  };
  for (const Case& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillAmount = c.amount;
    ASSERT_EQ(Build().size(), 1u);
    const UiQuad& q = list.Quads()[0];
    EXPECT_EQ(q.rect, c.drawn) << static_cast<int>(c.method) << " from " << c.origin;
    // The shape stays the full rectangle however much is cut away, so the outline is worked out as
    // if the meter were full.
    EXPECT_EQ(q.shape, whole);
    EXPECT_FLOAT_EQ(q.radialFill, c.radial);
    if (c.method == FillMethod::Radial360) {
      EXPECT_EQ(q.fillOrigin, c.origin) << "the pie starts there";
    }
  }
  image->fillAmount = 0;
  EXPECT_TRUE(Build().empty()) << "an empty meter draws nothing";
}

TEST_F(UiDrawListTest, SpriteShapesKeepTheirCornersAndRingsScaleWithTheScreen) {
  // Canvas units count double here, so the 8 unit Tiny image is 16 pixels wide. Its radius of 10
  // units would be 20 pixels and is held to 16 / 2 = 8.
  Screen::SetSize(2560, 1440);  // twice the reference resolution
  GameObject* canvas = MakeCanvas("Canvas");
  auto rounded = std::make_shared<Sprite>();
  rounded->shape = SpriteShape::Rounded;
  rounded->cornerRadius = 10;
  rounded->color = {1, 0, 0, 0.5f};
  auto ring = std::make_shared<Sprite>();
  ring->shape = SpriteShape::Ring;
  ring->size = {128, 128};
  ring->thickness = 16;
  Image* button = MakeImage(canvas, "Button", {0, 0}, {300, 60});
  button->sprite = AssetRef<Sprite>(rounded);
  button->color = {1, 1, 1, 1};
  Image* tiny = MakeImage(canvas, "Tiny", {0, 0}, {8, 8});
  tiny->sprite = AssetRef<Sprite>(rounded);
  // The ring's thickness is given for its sprite's own size of 128. Drawn at 64 units, which are
  // 128 pixels here, the factor is 128 / 128 = 1 and 16 stays 16.
  MakeImage(canvas, "Ring", {0, 0}, {64, 64})->sprite = AssetRef<Sprite>(ring);
  const auto& quads = Build();
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].kind, UiShape::Rounded);
  EXPECT_FLOAT_EQ(quads[0].radius, 20) << "10 canvas units are 20 pixels here";
  EXPECT_EQ(quads[0].color, (Color{1, 0, 0, 0.5f})) << "the sprite's colour tints the image's";
  EXPECT_FLOAT_EQ(quads[1].radius, 8) << "at most half the shorter side";
  EXPECT_EQ(quads[2].kind, UiShape::Ring);
  EXPECT_FLOAT_EQ(quads[2].thickness, 16) << "a 128 px ring drawn at 128 px keeps its thickness";
}

// The pressed colour multiplies the image's own: 0.2, 0.4 and 0.8 times 0.5 give 0.1, 0.2 and 0.4,
// with alpha left at 1. The pointer lands on (640, 360), the middle of the button.
TEST_F(UiDrawListTest, APressedButtonShowsItsPressedColour) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* face = MakeImage(canvas, "Button", {0, 0}, {200, 80});
  face->color = {0.2f, 0.4f, 0.8f, 1};
  auto* button = face->GetGameObject()->AddComponent<Button>();
  button->pressedColor = {0.5f, 0.5f, 0.5f, 1};
  rt->Frame(1.0 / 60);
  EXPECT_EQ(Build()[0].color, (Color{0.2f, 0.4f, 0.8f, 1}));
  Input::PointerDown({640, 360});
  // Pointer calls take effect on the button when a frame runs, so each one is followed by a frame
  // before the quads are built.
  rt->Frame(1.0 / 60);
  EXPECT_EQ(Build()[0].color, (Color{0.1f, 0.2f, 0.4f, 1}));
  Input::PointerUp({640, 360});
  rt->Frame(1.0 / 60);
  EXPECT_EQ(Build()[0].color, (Color{0.2f, 0.4f, 0.8f, 1}));
}

// The label is 400 wide around x = 640, which gives the limits 440 and 840. The tag itself draws
// nothing: "Go now" leaves five letters, and the last of them, index 4, lies inside the red part.
TEST_F(UiDrawListTest, LabelsBecomeGlyphsInsideTheirRectangleInTheirColours) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* label = MakeRect(canvas, "Label", {0, 0}, {400, 100});
  auto* text = label->AddComponent<RichText>();
  text->text = "Go <color=#FF0000>now</color>";
  text->fontSize = 30;
  text->color = {1, 1, 1, 1};
  label->AddComponent<CanvasGroup>()->alpha = 0.5f;
  const auto& quads = Build();
  ASSERT_EQ(quads.size(), 5u) << "one glyph a letter, none for the space";
  for (const UiQuad& q : quads) {
    EXPECT_EQ(q.kind, UiShape::Glyph);
    EXPECT_GE(q.rect.min.x, 440);
    EXPECT_LE(q.rect.max.x, 840);
    EXPECT_GT(q.rect.min.y, 300) << "upper left: near the top";
    EXPECT_GT(q.uvMax.x, q.uvMin.x);
  }
  // The group's 0.5 scales only the alpha, for the text's own colour and the tag's alike.
  EXPECT_EQ(quads[0].color, (Color{1, 1, 1, 0.5f}));
  EXPECT_EQ(quads[4].color, (Color{1, 0, 0, 0.5f})) << "tag colours fade with the group";
}

TEST_F(UiDrawListTest, AnOpenDropDownListsItsOptionsOverEverything) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* face = MakeImage(canvas, "Choice", {0, 0}, {200, 40});
  auto* dropdown = face->GetGameObject()->AddComponent<Dropdown>();
  dropdown->options = {"Easy", "Hard"};
  dropdown->SetValueWithoutNotify(1);
  Image* later = MakeImage(canvas, "Later", {0, 200});
  const std::size_t closed = Build().size();
  // The closed drop-down adds no quad of its own here; the two are the plain images, in the order
  // they were made.
  EXPECT_EQ(closed, 2u);
  dropdown->Show();
  const auto& quads = Build();
  // Two options with one quad each would give exactly closed + 2, so more than that means the rows
  // bring further quads along.
  ASSERT_GT(quads.size(), closed + 2);
  EXPECT_EQ(quads[1].source, later->Id()) << "the canvas first";
  const std::vector<UiQuad> rows(quads.begin() + 2, quads.end());
  EXPECT_EQ(rows.front().rect, dropdown->OptionScreenRect(0));
  EXPECT_EQ(rows.front().color, face->color);
  // The row is found by its rectangle and not by a fixed index, since other quads may lie between
  // the two rows. Option 1 is the one chosen above.
  const auto chosen = std::find_if(rows.begin(), rows.end(), [&](const UiQuad& q) { return q.rect == dropdown->OptionScreenRect(1); });
  ASSERT_NE(chosen, rows.end());
  EXPECT_NE(chosen->color, face->color) << "the chosen row stands out";
}

}  // namespace
