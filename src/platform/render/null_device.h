#pragma once
// The device for tests and headless runs: draws nothing and records what would
// have been drawn, in order, with the draw state each material resolves to.

#include <string>
#include <vector>

#include "platform/render/render_device.h"

namespace eng {

struct RecordedDraw {
  std::string object;    // the renderer's object name
  std::string material;  // the material's name
  uint64_t materialId = 0;
  int cameraIndex = 0;
  int queue = 0;
  float surface = 0;
  int srcBlend = 1;
  int dstBlend = 0;
  bool blending = false;
  bool zWrite = true;
  bool shadowCaster = false;  // drawn into the shadow map too
  Color baseColor;
  Vec2 mainTextureOffset{0};
  Vec2 mainTextureScale{1};
  uint32_t triangles = 0;
};

struct RecordedFrame {
  int width = 0, height = 0;
  int cameras = 0;
  std::vector<RecordedDraw> draws;  // every camera's draws, in draw order
  std::vector<Batch2D> ui;          // the 2D layer as drawn
  bool sky = false;                 // a camera cleared to the sky gradient
};

class NullDevice : public RenderDevice {
 public:
  // record = false keeps it silent (benchmarks).
  explicit NullDevice(bool record = true) : record_(record) {}
  const char* name() const override { return "null"; }
  void BeginFrame(int width, int height) override;
  void DrawCamera(const CameraPass& pass) override;
  void Draw2D(const std::vector<Batch2D>& batches) override;
  void Draw2D(std::vector<Batch2D>&& batches) override;
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
  void Present() override;

  // The last presented frame, and the frame being built.
  const RecordedFrame& lastFrame() const { return last_; }
  const RecordedFrame& currentFrame() const { return current_; }
  int framesPresented() const { return presented_; }

 private:
  bool record_;
  std::vector<uint8_t> casts_;  // per item of the pass being recorded
  RecordedFrame current_;
  RecordedFrame last_;
  Color clear_ = Color::Black();
  Color lastClear_ = Color::Black();
  bool inFrame_ = false;
  int presented_ = 0;
};

}  // namespace eng
