#pragma once

/// The store a build is made for.
enum class APKFor { Android = 0, Amazon = 1 };
