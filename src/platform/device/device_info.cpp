/*
 * Answers questions about the machine through a replaceable provider, by default one that asks
 * Linux. Memory size and reachability look at an optional override first; model and system name go
 * straight to the provider. The quality level is just a stored number. The reset hook restores the
 * default provider, clears the overrides and sets quality back to 2.
 */
#include "platform/device/device_info.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <random>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/reset_hooks.h"

namespace eng {

namespace {
class RealDevice : public IDeviceInfo {
 public:
  int systemMemorySize() const override {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 on failure; report 1024 MB then.
    if (pages <= 0 || size <= 0) return 1024;
    // Widened before multiplying so the byte count fits where long has 32 bits: 2097152 pages of
    // 4096 bytes give 8192 MB.
    return static_cast<int>((static_cast<long long>(pages) * size) / (1024 * 1024));
  }
  NetworkReachability internetReachability() const override {
    // Any interface up besides loopback counts as a local network.
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
      // ifa_addr can be null, so this test must come before the address family is read.
      if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP)) continue;
      if (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6) up = true;
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork
              : NetworkReachability::NotReachable;
  }
  std::string deviceModel() const override {
    utsname u{};
    if (uname(&u) != 0) return "Linux desktop";
    return std::string("Linux desktop (") + u.machine + ")";
  }
  std::string operatingSystem() const override {
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
  }
};

struct State {
  std::unique_ptr<IDeviceInfo> info = std::make_unique<RealDevice>();
  // Empty means ask the provider. Presence is tested, not the value, so an override of 0 MB still
  // counts.
  std::optional<NetworkReachability> reach;
  std::optional<int> memory;
  int quality = 2;
};
State& S() {
  static State s;
  return s;
}
ResetHook resetDevice{"DeviceInfo", [] {
                        DeviceInfo::Set(nullptr);
                        DeviceInfo::ClearOverrides();
                        S().quality = 2;
                      }};
}  // namespace

int DeviceInfo::systemMemorySize() {
  return S().memory ? *S().memory : S().info->systemMemorySize();
}
NetworkReachability DeviceInfo::internetReachability() {
  return S().reach ? *S().reach : S().info->internetReachability();
}
std::string DeviceInfo::deviceModel() { return S().info->deviceModel(); }
std::string DeviceInfo::operatingSystem() { return S().info->operatingSystem(); }

std::string DeviceInfo::deviceUniqueIdentifier() {
  // Made once per data directory; random, so it identifies nothing about the machine.
  const auto file = Application::persistentDataPath() / "device-id";
  {
    std::ifstream in(file);
    std::string id;
    // A missing file or a first word that is not 32 characters long falls through to a new id. The
    // block closes the reader before the file is rewritten.
    if (in >> id && id.size() == 32) return id;
  }
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string id;
  // Each digit carries 4 random bits, 128 in all.
  for (int i = 0; i < 32; ++i) id += hex[rd() % 16];
  std::ofstream(file) << id;
  return id;
}

int DeviceInfo::qualityLevel() { return S().quality; }
void DeviceInfo::SetQualityLevel(int level) { S().quality = level; }

void DeviceInfo::Set(std::unique_ptr<IDeviceInfo> info) {
  // Takes ownership of the provider; null brings the real device back.
  S().info = info ? std::move(info) : std::make_unique<RealDevice>();
}
void DeviceInfo::OverrideReachability(NetworkReachability r) { S().reach = r; }
void DeviceInfo::OverrideMemory(int megabytes) { S().memory = megabytes; }
void DeviceInfo::ClearOverrides() {
  S().reach.reset();
  S().memory.reset();
}

}  // namespace eng
