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

class GLDevice : public RenderDevice {
 public:
  // Needs a current GL context. Check ok() (and error()) after construction.
  explicit GLDevice(GLDeviceSettings settings);
  ~GLDevice() override;

  bool ok() const;
  const std::string& error() const;
  // The context's GL version and renderer strings.
  std::string description() const;

  const char* name() const override { return "opengl"; }
  void BeginFrame(int width, int height) override;
  void DrawCamera(const CameraPass& pass) override;
  void Draw2D(const std::vector<Batch2D>& batches) override;
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
  void Present() override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
