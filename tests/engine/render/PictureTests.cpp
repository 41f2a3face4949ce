// Screenshots as files: rows in the right order, opaque, written whole or not at all.

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "Picture.h"
#include "engine/render/Screenshot.h"

using namespace engine;

namespace {

std::filesystem::path TempDir() {
  auto dir = std::filesystem::temp_directory_path() / ("oak-png-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

TEST(ScreenshotFile, RowsReadBackBottomFirstAndOpaque) {
  const auto dir = TempDir();
  // 3 x 2 pixels as GL reads them: the bottom row first. Alpha 0 must not make the picture see-through.
  const std::vector<std::uint8_t> pixels = {255, 0, 0, 0,   0, 255, 0, 10,  0, 0, 255, 255,
                                            10, 20, 30, 0,  40, 50, 60, 0,  70, 80, 90, 0};
  const std::string path = (dir / "nested" / "shot.png").string();
  std::string error;
  ASSERT_TRUE(Screenshot::WritePng(path, 3, 2, pixels, error)) << error;
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  const oaktest::Picture p = oaktest::Picture::Load(path);
  ASSERT_EQ(p.Width(), 3);
  ASSERT_EQ(p.Height(), 2);
  EXPECT_EQ(p.At(0, 0).r, 255);
  EXPECT_EQ(p.At(1, 0).g, 255);
  EXPECT_EQ(p.At(2, 1).b, 90);
  EXPECT_EQ(p.At(0, 1).g, 20);
  std::filesystem::remove_all(dir);
}

TEST(ScreenshotFile, FailuresSayWhyAndLeaveNothingBehind) {
  const auto dir = TempDir();
  std::filesystem::create_directories(dir);
  std::string error;
  EXPECT_FALSE(Screenshot::WritePng((dir / "short.png").string(), 4, 4, std::vector<std::uint8_t>(10), error));
  EXPECT_EQ(error, "no picture to write");
  // A folder where the file should go: the write fails and names the file.
  std::filesystem::create_directories(dir / "taken.png");
  EXPECT_FALSE(Screenshot::WritePng((dir / "taken.png").string(), 1, 1, {1, 2, 3, 4}, error));
  EXPECT_NE(error.find("taken.png"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(dir / "taken.png.part"));
  std::filesystem::remove_all(dir);
}

}  // namespace
