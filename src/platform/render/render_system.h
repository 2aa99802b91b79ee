#pragma once
// The frame's drawing: gathers every enabled camera, light and renderer of the
// loaded scenes, sorts the draws (queue, then front to back for opaque and back to
// front for transparent queues), fits the sun's shadow map to the camera, and hands
// the passes and the 2D layer to the device. The device is the null device until a
// window installs the OpenGL one.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/render_device.h"

namespace eng {

class Camera;
class Light;
class Renderer;
class NullDevice;

class RenderSystem : public EngineSystem {
 public:
  RenderSystem();
  ~RenderSystem() override;

  // The running engine's render system, or nullptr.
  static RenderSystem* Get();

  RenderDevice& device() { return *device_; }
  // Replaces the device (the window installs OpenGL; closing it puts back null).
  void SetDevice(std::unique_ptr<RenderDevice> device);
  // The null device when it is the current one (tests), else nullptr.
  NullDevice* nullDevice() const;

  void Render() override;
  void EndFrame() override;

  // One camera's pass, as Render builds it (tests and benchmarks).
  void BuildPass(const Camera& camera, int cameraIndex, CameraPass& pass);

  // Drawing surface size in pixels (eng::Screen mirrors it).
  int width() const;
  int height() const;

  // Screenshots requested for the end of the current frame.
  void RequestScreenshot(std::string file) { screenshots_.push_back(std::move(file)); }
  bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height);

  long framesRendered() const { return frames_; }

 private:
  std::unique_ptr<RenderDevice> device_;
  std::vector<std::string> screenshots_;
  RenderCollector collector_;
  struct SortKey {
    int queue;
    int sortingOrder;
    float distance;
    uint64_t sequence;
    uint32_t index;
  };
  std::vector<SortKey> sortKeys_;
  CameraPass pass_;
  long frames_ = 0;
  bool rendered_ = false;
};

// Bookkeeping of the enabled cameras, lights and renderers (in enabling order).
class RenderRegistry {
 public:
  static void Add(Renderer* r);
  static void Remove(Renderer* r);
  static void Add(Camera* c);
  static void Remove(Camera* c);
  static void Add(Light* l);
  static void Remove(Light* l);
  static const std::vector<Renderer*>& renderers();
  static const std::vector<Camera*>& cameras();
  static const std::vector<Light*>& lights();
};

}  // namespace eng
