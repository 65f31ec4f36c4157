//===- vulkan_textures.h - Textures of our own under ImGui's Vulkan back end ===//
//
// The Vulkan back end binds its font atlas and nothing else, so an image of
// ours draws through a draw-list callback that binds the image's descriptor
// set (with a pipeline layout compatible with the back end's), then resets
// the back end's state so the font set comes back.
//
// Everything here runs on the window thread.
#pragma once

#include <vulkan/vulkan.h>

#include <imgui.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zu::desktop::shell {

struct VulkanTextureStore;
struct VulkanImage;

// One uploaded image. Dropping it hands its resources back to the store,
// which destroys them once no frame in flight uses them; after the window
// has closed it does nothing.
class VulkanTexture {
public:
  VulkanTexture(std::weak_ptr<VulkanTextureStore> store, VulkanImage* image);
  ~VulkanTexture();
  VulkanTexture(const VulkanTexture&) = delete;
  VulkanTexture& operator=(const VulkanTexture&) = delete;

  ImTextureID id() const;
  // Queues the image over a..b into the draw list, for the frame being built.
  void paint(ImDrawList* dl, ImVec2 a, ImVec2 b, ImU32 tint, float rounding) const;

private:
  std::weak_ptr<VulkanTextureStore> store_;
  VulkanImage* image_;
};

// Ends a run of draw-list callbacks with a drawing command of no area, so the
// list never ends on a callback, which the toolkit refuses once it adds to
// the list after handing it over (a modal's backdrop).
void close_callbacks(ImDrawList* dl);

struct VulkanDevice {
  VkPhysicalDevice physical = VK_NULL_HANDLE;
  VkDevice device = VK_NULL_HANDLE;
  VkQueue queue = VK_NULL_HANDLE;
  std::uint32_t queue_family = 0;
};

// Device memory for a buffer or an image, bound to it: of the first type
// it allows with every `wanted` property, else (when a fallback is given) of
// the first with every `fallback` property. Nothing when no type has them or
// the device refuses (then nothing is left allocated); `wanted` says which
// of the two the memory is.
struct DeviceMemory {
  VkDeviceMemory memory = VK_NULL_HANDLE;
  bool wanted = false;
};
std::optional<DeviceMemory> bind_memory(VkDevice device, const VkPhysicalDeviceMemoryProperties& types, VkBuffer buffer,
                                        VkMemoryPropertyFlags wanted,
                                        std::optional<VkMemoryPropertyFlags> fallback = std::nullopt);
std::optional<DeviceMemory> bind_memory(VkDevice device, const VkPhysicalDeviceMemoryProperties& types, VkImage image,
                                        VkMemoryPropertyFlags wanted,
                                        std::optional<VkMemoryPropertyFlags> fallback = std::nullopt);

// A 2D image of one level and one sample: optimal tiling, one queue family,
// contents undefined.
VkImageCreateInfo image_2d_info(VkFormat format, std::uint32_t width, std::uint32_t height, VkImageUsageFlags usage);

// The textures of one Vulkan window. The shell reports its frames: which
// frame slot's fence has passed, the command buffer being recorded and what
// was submitted into which slot. Destroying it waits for the device and
// destroys every image, handles still held or not.
class VulkanTextures {
public:
  ~VulkanTextures();
  VulkanTextures(const VulkanTextures&) = delete;
  VulkanTextures& operator=(const VulkanTextures&) = delete;

  // The store of the window open now; its error when it could not be made.
  static std::unique_ptr<VulkanTextures> create(const VulkanDevice& device, std::string& error);
  // The store of the Vulkan window open on this thread; null when none.
  static VulkanTextures* current();

  // Tightly packed straight-alpha RGBA rows; null when the device refuses
  // the image (too large, out of memory) or the buffer is short.
  std::unique_ptr<VulkanTexture> upload(const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                        std::uint32_t height);

  // The font atlas as one channel of coverage, read as white with that
  // alpha, which is how the back end's RGBA atlas reads: a quarter of the
  // memory and no RGBA copy. False when the device refuses it; the back
  // end's own atlas is drawn then.
  bool upload_font_atlas(const std::uint8_t* alpha, std::uint32_t width, std::uint32_t height);
  // Makes the frame's draws sample that atlas: call before each rendering
  // of `draw_data`, once per frame.
  void use_font_atlas(ImDrawData* draw_data);

  // The fence of frame slot `slot` has been waited for.
  void fence_passed(std::uint32_t slot);
  // Draw-list callbacks record into this buffer (null between frames).
  void recording(VkCommandBuffer commands);
  // The frame just recorded went into slot `slot`.
  void submitted(std::uint32_t slot);
  // Nothing is in flight (the device was waited for), as after a new swap chain.
  void device_idle();

private:
  explicit VulkanTextures(std::shared_ptr<VulkanTextureStore> store) : store_(std::move(store)) {}
  std::shared_ptr<VulkanTextureStore> store_;
};

} // namespace zu::desktop::shell
