// A module SDL loads in place of the Vulkan loader while it creates a Wayland
// window. SDL 2.26 initialises EGL, and with it Mesa's driver and LLVM (about
// 50 MiB resident), for every Wayland window that is not a Vulkan one, though
// the demo presents through buffers of its own. A Vulkan window skips that,
// and SDL checks no more of the loader than its instance extensions; the real
// loader would load every installed driver to list them. Nothing ever makes
// a Vulkan instance or surface with this module.
#include <cstdint>
#include <cstring>

namespace {

struct ExtensionProperties {
  char extensionName[256];
  uint32_t specVersion;
};

constexpr int32_t kSuccess = 0;
constexpr int32_t kIncomplete = 5;
constexpr int32_t kLayerNotPresent = -6;

constexpr const char* kExtensions[] = {"VK_KHR_surface", "VK_KHR_wayland_surface"};
constexpr uint32_t kExtensionCount = sizeof kExtensions / sizeof kExtensions[0];

int32_t EnumerateInstanceExtensionProperties(const char* layer, uint32_t* count,
                                             ExtensionProperties* properties) {
  if (layer != nullptr) return kLayerNotPresent;
  if (properties == nullptr) {
    *count = kExtensionCount;
    return kSuccess;
  }
  const uint32_t written = *count < kExtensionCount ? *count : kExtensionCount;
  for (uint32_t i = 0; i < written; ++i) {
    std::memset(&properties[i], 0, sizeof properties[i]);
    std::strcpy(properties[i].extensionName, kExtensions[i]);
    properties[i].specVersion = 1;
  }
  *count = written;
  return written < kExtensionCount ? kIncomplete : kSuccess;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* vkGetInstanceProcAddr(void*,
                                                                              const char* name) {
  if (name == nullptr || std::strcmp(name, "vkEnumerateInstanceExtensionProperties") != 0) {
    return nullptr;
  }
  return reinterpret_cast<void*>(&EnumerateInstanceExtensionProperties);
}
