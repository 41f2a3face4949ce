// Canvas groups, images, sliders, buttons, rich text and sprite descriptions.

#include "UiTestSupport.h"

#include <cmath>
#include <limits>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"

using namespace engine;
using namespace uitest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Widgets = UiTest;

// Drives the widgets directly, mostly through tables of input and expected result, on canvases
// built by the shared fixture. Sizes are in pixels, because the default canvas matches the 1280 x
// 720 screen, and a rectangle at position 0, 0 is centred on 640, 360. Many table loops reuse one
// widget, so a case starts from the state the previous one left. Where a press has to be seen,
// pointer input is queued first and takes effect in the next frame.
TEST_F(Widgets, NestedCanvasGroupAlphasMultiplyAndDisabledGroupsDoNotCount) {
  struct Case {
    const char* what;
    float outer, middle, inner;
    bool middleEnabled;
    float expected;
  } const cases[] = {
      {"all opaque", 1, 1, 1, true, 1},
      {"halves multiply", 0.5f, 0.5f, 0.5f, true, 0.125f},
      {"a transparent outer hides everything", 0, 1, 1, true, 0},
      {"disabled middle group is ignored", 0.5f, 0.1f, 0.5f, false, 0.25f},
      {"values outside 0..1 count as the nearest end", 2, -1, 1, true, 0},
      {"an alpha above 1 does not brighten", 3, 0.5f, 1, true, 0.5f},
  };
  // The groups sit on A, B and C, each inside the one before, and the image shares C with the
  // inner group. So a group also counts for its own object.
  GameObject* canvas = MakeCanvas();
  GameObject* a = MakeRect(canvas, "A", {0, 0}, {10, 10});
  GameObject* b = MakeRect(a, "B", {0, 0}, {10, 10});
  GameObject* c = MakeRect(b, "C", {0, 0}, {10, 10});
  auto* outer = a->AddComponent<CanvasGroup>();
  auto* middle = b->AddComponent<CanvasGroup>();
  auto* inner = c->AddComponent<CanvasGroup>();
  auto* image = c->AddComponent<Image>();
  // The image's own alpha of one half separates its colour from the group's factor: with all
  // groups opaque it draws at 0.5, with three halves at 0.0625.
  image->color = {1, 1, 1, 0.5f};
  for (const Case& k : cases) {
    outer->alpha = k.outer;
    middle->alpha = k.middle;
    inner->alpha = k.inner;
    middle->SetEnabled(k.middleEnabled);
    // Each alpha is clamped before the product is taken. With 3, 0.5 and 1 the result is 0.5;
    // clamping only the product of 1.5 would give 1.
    EXPECT_FLOAT_EQ(inner->EffectiveAlpha(), k.expected) << k.what;
    EXPECT_FLOAT_EQ(image->DrawColor().a, 0.5f * k.expected) << k.what;
  }
}

TEST_F(Widgets, FillAmountStaysWithinZeroAndOne) {
  GameObject* canvas = MakeCanvas();
  auto* meter = MakeRect(canvas, "Meter", {0, 0}, {100, 10})->AddComponent<Image>();
  meter->type = ImageType::Filled;

  // A meter growing by small steps lands on exactly 1, where "below 1" stops it.
  meter->SetFillAmount(0);
  int steps = 0;
  // 0.02f has no exact binary form, so fifty additions need not reach 1 precisely. A sum left just
  // short would cost a fifty-first step. The limit of 1000 ends the loop if the amount never
  // arrives.
  while (meter->fillAmount < 1 && steps < 1000) {
    meter->SetFillAmount(meter->fillAmount + 0.02f);
    ++steps;
  }
  EXPECT_EQ(steps, 50);
  EXPECT_EQ(meter->FillAmount(), 1.0f);
  // And a countdown stepped down lands on exactly 0.
  steps = 0;
  while (meter->fillAmount > 0 && steps < 1000) {
    meter->SetFillAmount(meter->fillAmount - 0.01f);
    ++steps;
  }
  EXPECT_EQ(steps, 100);
  EXPECT_EQ(meter->FillAmount(), 0.0f);

  const struct {
    float set;
    // 0.9999 must stay as it is, so any pull towards the ends has to be narrower than 0.0001. NaN
    // fails every comparison, so a plain clamp could let it through; it has to become 0.
    float expected;
  } cases[] = {{0.25f, 0.25f}, {0.9999f, 0.9999f}, {1.0000001f, 1}, {7, 1}, {-0.5f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
               {std::numeric_limits<float>::infinity(), 1}};
  for (const auto& c : cases) {
    meter->SetFillAmount(c.set);
    EXPECT_EQ(meter->FillAmount(), c.expected) << c.set;
  }
  meter->fillAmount = 0.9f;
  meter->fillAmount += 0.5f;  // stepping the field directly clamps too
  EXPECT_EQ(meter->FillAmount(), 1.0f);

  // What a horizontal fill shows of its rectangle.
  meter->SetFillAmount(0.25f);
  // The whole rectangle spans 590..690, so a quarter is 25 pixels: 590..615 from the left, and
  // 665..690 once fillOrigin is 1.
  EXPECT_EQ(meter->FilledScreenRect(), (Rect{{590, 355}, {615, 365}}));
  meter->fillOrigin = 1;
  EXPECT_EQ(meter->FilledScreenRect(), (Rect{{665, 355}, {690, 365}}));
}

TEST_F(Widgets, SliderKeepsItsValueInRangeAndTellsOnlyOfChanges) {
  GameObject* canvas = MakeCanvas();
  auto* slider = MakeRect(canvas, "Volume", {0, 0}, {200, 20})->AddComponent<Slider>();
  std::vector<float> heard;
  slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

  struct Case {
    float min, max;
    bool whole;
    // Halves round to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4. A minimum above the
    // maximum still works as a range: between 5 and -5, 7 gives 5 and -7 gives -5.
    float set, expected;
  } const cases[] = {
      {0, 1, false, 0.5f, 0.5f},  {0, 1, false, 3, 1},       {0, 1, false, -3, 0},
      {0, 10, true, 2.5f, 2},     {0, 10, true, 3.5f, 4},    {0, 10, true, 11, 10},
      {5, -5, false, 7, 5},       {5, -5, false, -7, -5},    {0, 1, false, std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    slider->minValue = c.min;
    slider->maxValue = c.max;
    slider->wholeNumbers = c.whole;
    slider->SetValue(c.set);
    EXPECT_EQ(slider->value, c.expected) << c.min << ".." << c.max << (c.whole ? " whole" : "") << " set " << c.set;
  }
  // Each case ends on a value different from the one before, hence one call per case. Changing the
  // limits alone tells listeners nothing, or there would be more than nine entries.
  EXPECT_THAT(heard, ElementsAre(0.5f, 1, 0, 2, 4, 10, 5, -5, 0));

  heard.clear();
  slider->SetValue(0);  // unchanged
  // The last case left the range at 0..1 without whole numbers, so 0.75 is stored unchanged.
  slider->SetValueWithoutNotify(0.75f);
  EXPECT_THAT(heard, IsEmpty());
  EXPECT_EQ(slider->value, 0.75f);
}

TEST_F(Widgets, SliderFollowsAPressAndDragAndMovesItsFill) {
  GameObject* canvas = MakeCanvas();
  GameObject* go = MakeRect(canvas, "Volume", {0, 0}, {200, 20});
  go->AddComponent<Image>();
  // The fill starts with no size at all; the slider has to lay it out over its own rectangle.
  GameObject* fill = MakeRect(go, "Fill", {0, 0}, {0, 0});
  auto* slider = go->AddComponent<Slider>();
  slider->maxValue = 10;
  slider->fillRect = fill->GetComponent<RectTransform>();
  std::vector<float> heard;
  slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

  // 50 of 200 pixels is a quarter, which on a scale of 0 to 10 gives 2.5. Press and move get a
  // frame each so that both values are heard.
  Input::PointerDown({590, 360});  // a quarter along (540..740)
  Frame();
  Input::PointerMove({900, 360});  // past the end
  Frame();
  Input::PointerUp({900, 360});
  Frame();
  // Releasing where the drag ended adds no third value.
  EXPECT_THAT(heard, ElementsAre(2.5f, 10));
  EXPECT_EQ(fill->GetComponent<RectTransform>()->ScreenRect(), (Rect{{540, 350}, {740, 370}}));
  // No frame runs after this, so setting the value must move the fill at once: half of 200 pixels
  // ends at 640.
  slider->SetValue(5);
  EXPECT_EQ(fill->GetComponent<RectTransform>()->ScreenRect(), (Rect{{540, 350}, {640, 370}}));
}

TEST_F(Widgets, ButtonListenersCanBeReplacedAndCodePressesDoNotShowAPress) {
  GameObject* canvas = MakeCanvas();
  GameObject* go = MakeRect(canvas, "Play", {0, 0}, {100, 100});
  auto* image = go->AddComponent<Image>();
  auto* button = go->AddComponent<Button>();
  std::vector<std::string> heard;
  button->onClick.AddListener([&] { heard.push_back("first"); });
  button->onClick.AddListener([&] { heard.push_back("second"); });
  button->Press();
  EXPECT_THAT(heard, ElementsAre("first", "second"));

  heard.clear();
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([&] { heard.push_back("third"); });
  button->Press();
  EXPECT_THAT(heard, ElementsAre("third"));
  EXPECT_EQ(button->State(), SelectionState::Normal) << "a press by code shows nothing";
  EXPECT_EQ(image->DrawColor(), button->normalColor);

  heard.clear();
  // A button that is not interactable ignores presses from code as well as taps.
  button->interactable = false;
  button->Press();
  Tap({640, 360});
  EXPECT_THAT(heard, IsEmpty());
  EXPECT_EQ(image->DrawColor(), button->disabledColor);

  button->interactable = true;
  // Press and release are split over two frames, because Tap queues both before one frame and
  // leaves no moment to look at the held button.
  Input::PointerDown({640, 360});
  Frame();
  EXPECT_EQ(image->DrawColor(), button->pressedColor) << "a tap shows the press while held";
  Input::PointerUp({640, 360});
  Frame();
  EXPECT_THAT(heard, ElementsAre("third"));
}

TEST_F(Widgets, RichTextCutsTaggedTextIntoStyledRuns) {
  const Color white{1, 1, 1, 1}, red{1, 0, 0, 1};
  const Color teal{0, 128.0f / 255, 128.0f / 255, 1};
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  };
  // Tags need not nest: closing the colour leaves bold on. A percentage is taken from the base
  // size, so 50% of 20 is 10. Unknown tags, bad values and closing tags with nothing open stay in
  // the text as written, and no empty runs appear between adjacent tags.
  const Case cases[] = {
      {"plain", {{"plain", white, false, 20}}},
      {"X<color=red>100</color>!", {{"X", white, false, 20}, {"100", red, false, 20}, {"!", white, false, 20}}},
      {"<b>Win</b> <size=40>big</size><size=50%>small</size>",
       {{"Win", white, true, 20}, {" ", white, false, 20}, {"big", white, false, 40}, {"small", white, false, 10}}},
      {"<color=#008080><b>both</color> bold", {{"both", teal, true, 20}, {" bold", white, true, 20}}},
      {"<color=#00808080>a", {{"a", {0, teal.g, teal.b, 128.0f / 255}, false, 20}}},
      {"1 < 2 > 0", {{"1 < 2 > 0", white, false, 20}}},
      {"<i>not ours</i> <color=nope>x</b>", {{"<i>not ours</i> <color=nope>x</b>", white, false, 20}}},
      {"<size=0>zero <size=abc>", {{"<size=0>zero <size=abc>", white, false, 20}}},
      {"<b>unclosed", {{"unclosed", white, true, 20}}},
      {"<<b>>", {{"<", white, false, 20}, {">", white, true, 20}}},
  };
  for (const Case& c : cases) EXPECT_EQ(RichText::Parse(c.text, white, 20), c.runs) << c.text;

  GameObject* canvas = MakeCanvas();
  auto* label = MakeRect(canvas, "Reward", {0, 0}, {100, 40})->AddComponent<RichText>();
  label->text = "X<color=red>100</color>";
  EXPECT_EQ(label->PlainText(), "X100");
}

TEST_F(Widgets, SpriteDescriptionsAreCheckedKeyByKey) {
  struct Case {
    const char* json;
    const char* error;  // nullptr: valid
  } const cases[] = {
      {R"({"size": [32, 16]})", nullptr},
      {R"({"size": [64, 64], "shape": "rounded", "radius": 8, "color": "#FF000080"})", nullptr},
      {R"({"size": [64, 64], "shape": "ring", "thickness": 4})", nullptr},
      {R"({"shape": "circle"})", "/size: a sprite needs a \"size\": [width, height] in pixels"},
      {R"({"size": [0, 10]})", "/size/0: the width must be above 0 and at most 4096 pixels, got 0"},
      {R"({"size": [10, 10], "shape": "star"})", "/shape: expected rect, rounded, circle, ring or triangle, got a string \"star\""},
      {R"({"size": [10, 10], "shape": "rounded", "radius": 6})", "/radius: the radius must be from 0 to 5 pixels, got 6"},
      {R"({"size": [10, 10], "radius": 2})", "/radius: \"radius\" belongs to rounded sprites only"},
      {R"({"size": [10, 10], "colour": "#FFFFFF"})", "/colour: unknown key 'colour' (expected size, color, shape, radius or thickness)"},
  };
  for (const Case& c : cases) {
    // A new context for each case keeps one case's errors out of the next.
    reflect::LoadContext ctx("sprites/test.json");
    auto sprite = Sprite::FromJson(reflect::Json::parse(c.json), ctx);
    if (!c.error) {
      EXPECT_TRUE(sprite) << c.json;
      EXPECT_FALSE(ctx.HasErrors()) << c.json;
      continue;
    }
    EXPECT_FALSE(sprite) << c.json;
    ASSERT_FALSE(ctx.Errors().empty()) << c.json;
    // Only the first error is compared. The radius limit of 5 in the table is half the shorter
    // side of a 10 x 10 sprite.
    EXPECT_EQ(ctx.Errors()[0].path + ": " + ctx.Errors()[0].message, c.error);
  }
  reflect::LoadContext ctx("sprites/test.json");
  auto rounded = Sprite::FromJson(reflect::Json::parse(R"({"size": [40, 20], "shape": "rounded"})"), ctx);
  ASSERT_TRUE(rounded);
  // The shorter side is 20, so the default is 5, well under the limit of 10.
  EXPECT_EQ(rounded->cornerRadius, 5.0f) << "a quarter of the shorter side by default";
}

}  // namespace
