/*
 * Runs the main loop for a fixed number of frames with a fixed frame time and checks what it
 * reports: the afterFrame callback, the frame log and the error log. The first test reads the log
 * file back row by row; the second gives a path that cannot be opened and expects the frames to
 * run all the same.
 */
#include "platform/render/main_loop.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "support/engine_test.h"

namespace {

// A file that cannot be opened gives an empty list, so a missing log shows up as a wrong line
// count.
std::vector<std::string> Lines(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class MainLoopTest : public testing_support::EngineTest {};

TEST_F(MainLoopTest, FrameLogHasAHeaderAndOneLineAFrame) {
  const auto path = dataDir / "frames.csv";
  eng::MainLoopOptions o;
  o.frames = 4;
  o.fixedFrameTime = 1.f / 30.f;
  o.frameLog = path.string();
  int heard = 0;
  o.afterFrame = [&](float interval, float work) {
    ++heard;
    // The callback gets seconds, and the fixed step even for the first frame, whereas the log has
    // milliseconds and 0 there.
    EXPECT_FLOAT_EQ(interval, 1.f / 30.f);
    EXPECT_GE(work, 0.f);
  };
  EXPECT_EQ(eng::RunMainLoop(*engine, nullptr, o), 0);
  EXPECT_EQ(heard, 4);
  const auto lines = Lines(path);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "frame,interval_ms,work_ms");
  for (size_t i = 1; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    std::istringstream row(lines[i]);
    long frame = 0;
    // A row that ends early leaves work at -1, which fails the check below.
    float interval = -1, work = -1;
    char c1 = 0, c2 = 0;
    row >> frame >> c1 >> interval >> c2 >> work;
    EXPECT_EQ(frame, long(i));
    EXPECT_EQ(c1, ',');
    // The first frame has no frame before it.
    EXPECT_NEAR(interval, i == 1 ? 0.f : 33.333f, 1e-2f);
    EXPECT_GE(work, 0.f);
  }
}

TEST_F(MainLoopTest, AnUnwritableFrameLogIsReportedAndTheRunGoesOn) {
  std::vector<std::string> errors;
  const int id = eng::Log::AddListener([&](const eng::LogMessage& e) {
    if (e.level == eng::LogLevel::Error) errors.push_back(e.text);
  });
  eng::MainLoopOptions o;
  o.frames = 2;
  o.fixedFrameTime = 1.f / 60.f;
  o.frameLog = (dataDir / "no such folder" / "frames.csv").string();
  // The frame counter is shared by the whole process, so only its growth is compared.
  const long before = eng::Time::frameCount;
  EXPECT_EQ(eng::RunMainLoop(*engine, nullptr, o), 0);
  // The listener writes to a local vector and has to be gone before that goes out of scope.
  eng::Log::RemoveListener(id);
  EXPECT_EQ(eng::Time::frameCount, before + 2);
  // Two frames ran but there is one error: the failure is reported once, not per frame.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("frame log"), std::string::npos);
}

}  // namespace
