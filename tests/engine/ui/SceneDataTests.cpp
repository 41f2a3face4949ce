// Interface components set up from scene data: fields, references, sprite assets, event lists, and the
// errors bad data gets.

#include "UiTestSupport.h"

#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/support/TestContent.h"

using namespace engine;
using namespace uitest;
using ::testing::ElementsAre;

namespace {

// Checks that components get their values from JSON scene data. The fixture writes sprite and
// scene files to temporary content, and Load turns a list of objects into a whole scene and loads
// it at once. One test loads a valid screen, reads the fields back and then taps it, so that calls
// listed in the data run through real input. The other loads a broken screen and compares the
// collected errors, flattened by Messages, with the expected places and texts.
class SceneData : public UiTest {
 protected:
  SceneData() {
    Assets::Current();
    SceneManager::Current();
    content.Write("sprites/Bar.json", R"({"size": [128, 16], "shape": "rounded", "radius": 4, "color": "#20C040"})");
  }

  // Takes only the inside of the objects array, so several objects are passed separated by commas.
  // Each call overwrites the same Screen file. The result is null when the data has errors, and
  // these go to `errors` if it is given.
  Scene* Load(const std::string& objects, std::vector<reflect::LoadError>* errors = nullptr) {
    content.Write("scenes/Screen.json", R"({"objects": [)" + objects + "]}");
    return SceneManager::Current().LoadNow("Screen", LoadSceneMode::Single, errors);
  }

  static std::vector<std::string> Messages(const std::vector<reflect::LoadError>& errors) {
    std::vector<std::string> out;
    for (const auto& e : errors) out.push_back(e.path + ": " + e.message);
    return out;
  }

  // Built after the base class has made its Runtime and destroyed before the base destructor
  // resets it, so nothing in the Runtime's teardown may depend on it.
  oaktest::TempContent content;
};

TEST_F(SceneData, ComponentsComeFromDataWithTheirReferencesAndSprites) {
  // Some numbers are out of range on purpose: fill amounts of 1.5 and -2 and a slider value of 40
  // with a maximum of 10. The load must still succeed, since these are brought into range and not
  // reported. A call's target is an object id followed by the component type on that object.
  ASSERT_TRUE(Load(R"({"id": "canvas", "name": "Canvas", "components": [
        {"type": "engine::RectTransform"},
        {"type": "engine::Canvas", "referenceResolution": [640, 360]}],
      "children": [
        {"id": "meter", "name": "Meter", "components": [
          {"type": "engine::RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
           "anchoredPosition": [10, -10], "sizeDelta": [128, 16]},
          {"type": "engine::Image", "sprite": "sprite:Bar", "imageType": "Filled", "fillAmount": 1.5,
           "color": [1, 1, 1, 0.5]}]},
        {"id": "label", "name": "Label", "components": [
          {"type": "engine::RectTransform"},
          {"type": "engine::Text", "text": "Ready", "fontSize": 30, "alignment": "MiddleCenter"}]},
        {"id": "play", "name": "Play", "components": [
          {"type": "engine::RectTransform", "sizeDelta": [100, 40]},
          {"type": "engine::Image", "fillAmount": -2},
          {"type": "engine::Button", "onClick": [
            {"target": "#label:engine::Text", "method": "SetText", "arg": "Playing"},
            {"target": "#meter:engine::Image", "method": "SetFillAmount", "arg": 0.25}]}]},
        {"id": "volume", "name": "Volume", "components": [
          {"type": "engine::RectTransform", "sizeDelta": [200, 20], "anchoredPosition": [0, -100]},
          {"type": "engine::Image"},
          {"type": "engine::Slider", "value": 40, "maxValue": 10, "wholeNumbers": true, "onValueChanged": [
            {"target": "#meter:engine::Image", "method": "SetFillAmount", "dynamic": true}]}]}]})"));

  auto* meter = GameObject::Find("Meter")->GetComponent<Image>();
  ASSERT_TRUE(meter->sprite);
  EXPECT_EQ(meter->sprite->size, Vec2(128, 16));
  EXPECT_EQ(meter->sprite->shape, SpriteShape::Rounded);
  // The six-digit colour has no alpha part, so alpha comes out as 1.
  EXPECT_EQ(meter->sprite->color, (Color{0x20 / 255.0f, 0xC0 / 255.0f, 0x40 / 255.0f, 1}));
  EXPECT_EQ(meter->FillAmount(), 1.0f) << "clamped from data";
  EXPECT_EQ(GameObject::Find("Play")->GetComponent<Image>()->FillAmount(), 0.0f);
  // Screen 1280 x 720 on a 640 x 360 canvas: scale 2, the meter in the top-left corner.
  EXPECT_EQ(meter->ScreenRect(), (Rect{{20, 668}, {276, 700}}));
  auto* slider = GameObject::Find("Volume")->GetComponent<Slider>();
  EXPECT_EQ(slider->value, 10.0f) << "brought into range when it woke";

  auto* button = GameObject::Find("Play")->GetComponent<Button>();
  std::vector<std::string> heard;
  button->onClick.AddListener([&] { heard.push_back("listener"); });
  // Only the listener added in code goes. The two calls from the data must outlive this, which the
  // tap below shows by changing the label and the meter.
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([&] { heard.push_back("new listener"); });
  // Play is 100 x 40 units around the centre, so at scale 2 it covers 540..740 by 320..400 pixels
  // and this point hits it.
  Tap({640, 360});
  EXPECT_EQ(GameObject::Find("Label")->GetComponent<Text>()->text, "Playing");
  EXPECT_EQ(meter->FillAmount(), 0.25f);
  EXPECT_THAT(heard, ElementsAre("new listener")) << "removing the listeners keeps the calls from data";

  // Both settings matter for the next tap: with whole numbers 0.75 would round to 1, and with a
  // maximum of 10 the value would be 7.5, which the image would clamp to 1.
  slider->maxValue = 1;
  slider->wholeNumbers = false;
  Tap({740, 160});  // three quarters along 440..840, at scale 2
  EXPECT_EQ(meter->FillAmount(), 0.75f) << "the slider's value went to the image";
}

TEST_F(SceneData, BadInterfaceDataIsReportedWithWhereAndWhat) {
  content.Write("sprites/Broken.json", R"({"size": [16]})");
  std::vector<reflect::LoadError> errors;
  // A load does not stop at the first error: all five come back from one call, in the order of the
  // objects and their keys.
  EXPECT_FALSE(Load(R"({"id": "a", "name": "A", "components": [
        {"type": "engine::Image", "sprite": "sprite:Missing", "imageType": "Sliced"},
        {"type": "engine::Text", "fontSize": 12.5}]},
      {"id": "b", "name": "B", "components": [{"type": "engine::Image", "sprite": "sprite:Broken", "fillAmount": "full"}]})",
                   &errors));
  const std::vector<std::string> messages = Messages(errors);
  // The count is asserted because the lines below index into the list.
  ASSERT_EQ(messages.size(), 5u) << ::testing::PrintToString(messages);
  EXPECT_THAT(messages[0], ::testing::StartsWith("/objects/0/components/0/sprite: in \"sprite:Missing\": "));
  EXPECT_THAT(messages[0], ::testing::HasSubstr("Missing.json"));
  EXPECT_THAT(messages[1], ::testing::StartsWith("/objects/0/components/0/imageType: expected a value of engine::ImageType (Simple, Filled)"));
  EXPECT_THAT(messages[2], ::testing::StartsWith("/objects/0/components/1/fontSize: expected a whole number"));
  EXPECT_THAT(messages[3], ::testing::StartsWith("/objects/1/components/0/sprite: in \"sprite:Broken\": "));
  // An error inside a sprite file carries two places: the scene field that named the sprite, then
  // the key within the sprite's own file.
  EXPECT_THAT(messages[3], ::testing::HasSubstr("/size: expected [width, height] in pixels"));
  // A wrong type is an error, while a number outside 0 to 1 is clamped, as the other test shows.
  EXPECT_THAT(messages[4], ::testing::StartsWith("/objects/1/components/0/fillAmount: expected a number (kept within 0 to 1)"));
  EXPECT_EQ(GameObject::Find("A"), nullptr) << "nothing of a bad scene stays";
}

}  // namespace
