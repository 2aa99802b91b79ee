#pragma once
// The OpenGL back end: GL 3.3 core, kept to what GL ES 3.0 also has so the same
// shaders run on an ES context with only the version line changed. The scene is
// drawn into a multisampled framebuffer, resolved into the frame texture, the 2D
// layer goes on top, and Present() copies the frame to the window.

#include <functional>
#include <memory>
#include <string>

#include "platform/render/render_device.h"

namespace eng {

struct GLDeviceSettings {
  bool gles = false;
  int msaaSamples = 4;
  // Swaps the window's buffers; drawableSize reports the window's pixel size.
  std::function<void()> swap;
  std::function<void(int&, int&)> drawableSize;
};

// Milliseconds of GPU work per part of the frame, measured when pass timing is on
// (each part is finished before the next starts, so the parts add up to the frame).
struct GLPassTimes {
  double begin = 0;        // clearing the frame buffers
  double shadow = 0;       // the sun's shadow map
  double sky = 0;          // the sky gradient
  double opaque = 0;       // queues up to alpha test
  double transparent = 0;  // queues above
  double interface = 0;    // resolving the 3D view and drawing the 2D layer
  double present = 0;      // the copy to the window and the swap
  double total() const { return begin + shadow + sky + opaque + transparent + interface + present; }
};

class GLDevice : public RenderDevice {
 public:
  // Needs a current GL context. Check ok() (and error()) after construction.
  explicit GLDevice(GLDeviceSettings settings);
  ~GLDevice() override;

  bool ok() const;
  const std::string& error() const;
  // The context's GL version and renderer strings.
  std::string description() const;

  // Pass timing for benchmarks: waits for the GPU after each part of the frame.
  // passTimes() holds the last presented frame's parts.
  void SetPassTiming(bool on);
  const GLPassTimes& passTimes() const;

  const char* name() const override { return "opengl"; }
  void BeginFrame(int width, int height) override;
  void DrawCamera(const CameraPass& pass) override;
  using RenderDevice::Draw2D;
  void Draw2D(const std::vector<Batch2D>& batches) override;
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
  void Present() override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
