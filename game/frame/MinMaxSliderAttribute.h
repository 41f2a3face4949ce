#pragma once

/// Marks a MinMax field for editors that show it as a range slider between Min and Max. The game itself
/// never reads it.
struct MinMaxSliderAttribute {
  float Min;
  float Max;
  constexpr MinMaxSliderAttribute(float min, float max) : Min(min), Max(max) {}
};
