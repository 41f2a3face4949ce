#pragma once
// Binds the tween kinds that animate the interface (fade, colour, anchored position) to the interface
// toolkit: a canvas group's alpha (else the alpha of the object's graphic), a graphic's colour, a rect
// transform's anchored position. Built only when the interface module is part of the build.

namespace engine {

/// Installs the accessors into TweenTargets.
void InstallUiTweenTargets();

}  // namespace engine
