//===- vulkan_readback.h - Reading a Vulkan frame back into host memory ---===//
//
// ImGui's window helper makes its swap chain images for drawing only (no
// transfer use), so they cannot be copied. A frame that must be read back is
// drawn a second time, from the same draw data and in the same command
// buffer, into an image of ours that can be: its render pass is compatible
// with the swap chain's, so ImGui's pipeline draws into it unchanged.
//
// Everything here runs on the window thread.
#pragma once

#include <vulkan/vulkan.h>

#include <array>
#include <cstdint>
#include <optional>

#include "window/vulkan_textures.h"
#include "window/window_picture.h"

namespace zu::desktop::shell {

class VulkanReadback {
public:
  explicit VulkanReadback(const VulkanDevice& device);
  // Waits for the device, then destroys what it made.
  ~VulkanReadback();
  VulkanReadback(const VulkanReadback&) = delete;
  VulkanReadback& operator=(const VulkanReadback&) = delete;

  // Begins a render pass over the copyable image, cleared to `background`,
  // for the caller to draw into. False when a frame of this format cannot be
  // read back (not 8-bit RGBA or BGRA) or the device refuses the image; then
  // nothing was recorded.
  bool begin(VkCommandBuffer commands, VkFormat format, std::uint32_t width, std::uint32_t height,
             const std::array<float, 4>& background);
  // Ends that pass and records the copy into host memory.
  void end(VkCommandBuffer commands);
  // Once the commands have finished on the device: the picture, RGBA with
  // rows from the top.
  std::optional<FramePicture> read();

private:
  bool prepare(VkFormat format, std::uint32_t width, std::uint32_t height);
  // The steps of prepare; each leaves the handle it failed to make null.
  bool make_pass(VkFormat format);
  bool make_image(VkFormat format, std::uint32_t width, std::uint32_t height);
  bool make_host_buffer(std::uint32_t width, std::uint32_t height);
  void release();

  VulkanDevice dev_;
  VkPhysicalDeviceMemoryProperties memory_types_{};
  VkFormat format_ = VK_FORMAT_UNDEFINED;
  std::uint32_t width_ = 0, height_ = 0;
  bool bgra_ = false;
  bool coherent_ = false;
  VkRenderPass pass_ = VK_NULL_HANDLE;
  VkImage image_ = VK_NULL_HANDLE;
  VkDeviceMemory image_memory_ = VK_NULL_HANDLE;
  VkImageView view_ = VK_NULL_HANDLE;
  VkFramebuffer framebuffer_ = VK_NULL_HANDLE;
  VkBuffer buffer_ = VK_NULL_HANDLE;
  VkDeviceMemory buffer_memory_ = VK_NULL_HANDLE;
};

} // namespace zu::desktop::shell
