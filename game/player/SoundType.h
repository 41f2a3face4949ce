#pragma once
// How a foot's step sound is heard; the value is the audio source's spatial blend.

namespace engine::reflect {
class Registry;
}

enum class SoundType {
  TwoDimensionSound = 0,    ///< heard without position
  ThreeDimensionSound = 1,  ///< placed at the foot
};

void RegisterSoundType(engine::reflect::Registry& r);
