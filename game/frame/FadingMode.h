#pragma once

namespace engine::reflect {
class Registry;
}

/// Which way a fade goes; the value is also the cover's target alpha ("fade in" covers the scene).
enum class FadingMode { FadeOut = 0, FadeIn = 1 };

void RegisterFadingMode(engine::reflect::Registry& r);
