#pragma once

/// The format of the top banner: the standard banner, or the smart banner as wide as the screen.
enum class BannerType { Banner = 0, SmartBanner = 1 };
