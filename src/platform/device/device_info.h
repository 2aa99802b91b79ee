#pragma once
// What the game may ask about the device: memory, screen, and whether the network
// can be reached. Behind one settable provider so tests and the headless runner can
// play any device (a 1 GB phone, one without connection).

#include <memory>
#include <string>

namespace eng {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

class IDeviceInfo {
 public:
  virtual ~IDeviceInfo() = default;
  virtual int systemMemorySize() const = 0;  // megabytes
  virtual NetworkReachability internetReachability() const = 0;
  virtual std::string deviceModel() const = 0;
  virtual std::string operatingSystem() const = 0;
};

class DeviceInfo {
 public:
  static int systemMemorySize();
  static NetworkReachability internetReachability();
  static std::string deviceModel();
  static std::string operatingSystem();
  static std::string deviceUniqueIdentifier();  // stable per data directory
  static int qualityLevel();
  static void SetQualityLevel(int level);

  // nullptr restores the real device.
  static void Set(std::unique_ptr<IDeviceInfo> info);
  // Shorthands for tests and the runner: override single answers on the real device.
  static void OverrideReachability(NetworkReachability r);
  static void OverrideMemory(int megabytes);
  static void ClearOverrides();
};

}  // namespace eng
