//===- vulkan_readback.cpp - Reading a Vulkan frame back into host memory --===//

#include "window/vulkan_readback.h"

#include <cstring>

namespace zu::desktop::shell {

namespace {

// The byte order of the formats a picture can be made from; others are not
// four bytes of 8 bits and are not converted.
enum class ByteOrder { Rgba, Bgra, Other };

// Settles both whether a frame can be read back at all and whether read() must exchange red and
// blue. The sRGB formats share a case with the UNORM ones because the copy moves the stored bytes
// without converting them, so only the channel order matters.
ByteOrder byte_order(VkFormat format) {
  switch (format) {
  case VK_FORMAT_R8G8B8A8_UNORM:
  case VK_FORMAT_R8G8B8A8_SRGB: return ByteOrder::Rgba;
  case VK_FORMAT_B8G8R8A8_UNORM:
  case VK_FORMAT_B8G8R8A8_SRGB: return ByteOrder::Bgra;
  default: return ByteOrder::Other;
  }
}

} // namespace

// The memory types belong to the physical device, so they are asked for once here and serve both
// the image and the host buffer whenever prepare() makes them anew.
VulkanReadback::VulkanReadback(const VulkanDevice& device) : dev_(device) {
  vkGetPhysicalDeviceMemoryProperties(dev_.physical, &memory_types_);
}

VulkanReadback::~VulkanReadback() {
  // Submitted commands may still draw into the image or copy into the buffer, and Vulkan forbids
  // destroying either while it is in use.
  if (dev_.device != VK_NULL_HANDLE) vkDeviceWaitIdle(dev_.device);
  release();
}

// Skips null handles, so it also clears up after a prepare() that stopped halfway.
void VulkanReadback::release() {
  VkDevice d = dev_.device;
  // Users go before what they use: the framebuffer before its view, the view before the image, and
  // the image before the memory bound to it.
  if (framebuffer_ != VK_NULL_HANDLE) vkDestroyFramebuffer(d, framebuffer_, nullptr);
  if (view_ != VK_NULL_HANDLE) vkDestroyImageView(d, view_, nullptr);
  if (image_ != VK_NULL_HANDLE) vkDestroyImage(d, image_, nullptr);
  if (image_memory_ != VK_NULL_HANDLE) vkFreeMemory(d, image_memory_, nullptr);
  if (buffer_ != VK_NULL_HANDLE) vkDestroyBuffer(d, buffer_, nullptr);
  if (buffer_memory_ != VK_NULL_HANDLE) vkFreeMemory(d, buffer_memory_, nullptr);
  if (pass_ != VK_NULL_HANDLE) vkDestroyRenderPass(d, pass_, nullptr);
  // With the handles null a second release() does nothing, read() returns no picture and prepare()
  // cannot take the old resources for usable ones.
  framebuffer_ = VK_NULL_HANDLE;
  view_ = VK_NULL_HANDLE;
  image_ = VK_NULL_HANDLE;
  image_memory_ = VK_NULL_HANDLE;
  buffer_ = VK_NULL_HANDLE;
  buffer_memory_ = VK_NULL_HANDLE;
  pass_ = VK_NULL_HANDLE;
  format_ = VK_FORMAT_UNDEFINED;
  width_ = height_ = 0;
}

// Makes the image, its pass and the host buffer for this format and size,
// keeping the last ones when they still fit: a recording asks for a picture
// of every frame.
bool VulkanReadback::prepare(VkFormat format, std::uint32_t width, std::uint32_t height) {
  // pass_ is non-null here only after a complete earlier prepare(), since the failing paths leave
  // it null. Any change of format or size rebuilds the whole set.
  if (pass_ != VK_NULL_HANDLE && format == format_ && width == width_ && height == height_) return true;
  release();
  const ByteOrder order = byte_order(format);
  // The old resources are already gone at this point, so a refused format or an empty size (a
  // minimised window, say) leaves nothing for read() to return.
  if (order == ByteOrder::Other || width == 0 || height == 0) return false;
  VkFormatProperties features{};
  vkGetPhysicalDeviceFormatProperties(dev_.physical, format, &features);
  // The optimal tiling features are the ones that count, because image_2d_info() asks for that
  // tiling.
  if ((features.optimalTilingFeatures & VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT) == 0) return false;
  if (!make_pass(format)) return false;
  // The pass has to exist before make_image(), whose framebuffer is created against it. Either
  // step may leave part of its work behind, which release() then destroys.
  if (!make_image(format, width, height) || !make_host_buffer(width, height)) {
    release();
    return false;
  }
  // Stored only once everything exists; begin(), end() and read() take their sizes from these
  // fields, not from the caller.
  format_ = format;
  width_ = width;
  height_ = height;
  bgra_ = order == ByteOrder::Bgra;
  return true;
}

// The pass. Compatibility with the swap chain's pass (ImGui's pipeline was
// made for that one) allows other layouts and load and store operations
// only: the attachment, the subpass and the dependency are the helper's. The
// image stays a colour attachment at the end; the copy moves it on with a
// barrier of its own.
bool VulkanReadback::make_pass(VkFormat format) {
  VkAttachmentDescription attachment{};
  attachment.format = format;
  attachment.samples = VK_SAMPLE_COUNT_1_BIT;
  // The clear uses the colour that begin() passes.
  attachment.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
  attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
  attachment.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
  attachment.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
  // Undefined lets the pass start from whatever layout the image is in. A reused image is still in
  // the transfer layout that end() left it in, and its old contents are cleared anyway.
  attachment.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  // Must stay equal to the old layout in the first barrier of end().
  attachment.finalLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
  VkAttachmentReference colour{0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
  VkSubpassDescription subpass{};
  subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
  subpass.colorAttachmentCount = 1;
  subpass.pColorAttachments = &colour;
  VkSubpassDependency dependency{};
  dependency.srcSubpass = VK_SUBPASS_EXTERNAL;
  dependency.dstSubpass = 0;
  dependency.srcStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
  dependency.dstStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
  dependency.srcAccessMask = 0;
  dependency.dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
  VkRenderPassCreateInfo pass{};
  pass.sType = VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO;
  pass.attachmentCount = 1;
  pass.pAttachments = &attachment;
  pass.subpassCount = 1;
  pass.pSubpasses = &subpass;
  pass.dependencyCount = 1;
  pass.pDependencies = &dependency;
  if (vkCreateRenderPass(dev_.device, &pass, nullptr, &pass_) != VK_SUCCESS) {
    // Vulkan does not promise a usable handle after a failure, so it is set to null and release()
    // passes over it.
    pass_ = VK_NULL_HANDLE;
    return false;
  }
  return true;
}

// The image, drawn into and copied from: its device memory, its view and its
// framebuffer.
bool VulkanReadback::make_image(VkFormat format, std::uint32_t width, std::uint32_t height) {
  VkDevice d = dev_.device;
  // Drawing needs the attachment use and the copy in end() needs the transfer source use.
  const VkImageCreateInfo image =
      image_2d_info(format, width, height, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT);
  if (vkCreateImage(d, &image, nullptr, &image_) != VK_SUCCESS) {
    image_ = VK_NULL_HANDLE;
    return false;
  }
  // A fallback of 0 asks for no property at all, so any memory type the image allows will do when
  // none is device local.
  const std::optional<DeviceMemory> memory =
      bind_memory(d, memory_types_, image_, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0);
  if (!memory) return false;
  // Kept in the member at once, so that a failure further down still lets release() free it.
  image_memory_ = memory->memory;
  VkImageViewCreateInfo view{};
  view.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
  view.image = image_;
  view.viewType = VK_IMAGE_VIEW_TYPE_2D;
  view.format = format;
  view.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  if (vkCreateImageView(d, &view, nullptr, &view_) != VK_SUCCESS) {
    view_ = VK_NULL_HANDLE;
    return false;
  }
  VkFramebufferCreateInfo framebuffer{};
  framebuffer.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO;
  framebuffer.renderPass = pass_;
  framebuffer.attachmentCount = 1;
  framebuffer.pAttachments = &view_;
  framebuffer.width = width;
  framebuffer.height = height;
  framebuffer.layers = 1;
  if (vkCreateFramebuffer(d, &framebuffer, nullptr, &framebuffer_) != VK_SUCCESS) {
    framebuffer_ = VK_NULL_HANDLE;
    return false;
  }
  return true;
}

// The host buffer the image is copied into, rows packed tight, in host
// visible memory (coherent when there is such).
bool VulkanReadback::make_host_buffer(std::uint32_t width, std::uint32_t height) {
  VkDevice d = dev_.device;
  VkBufferCreateInfo buffer{};
  buffer.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
  // Widening the first factor makes the whole product 64-bit. A 1920 by 1080 frame takes 1920 *
  // 1080 * 4 = 8294400 bytes.
  buffer.size = VkDeviceSize{width} * height * 4;
  buffer.usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT;
  buffer.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  if (vkCreateBuffer(d, &buffer, nullptr, &buffer_) != VK_SUCCESS) {
    buffer_ = VK_NULL_HANDLE;
    return false;
  }
  constexpr VkMemoryPropertyFlags kCoherent = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
  // Coherent memory is tried first; plain host visible memory is the fallback and costs read() an
  // extra step.
  const std::optional<DeviceMemory> memory =
      bind_memory(d, memory_types_, buffer_, kCoherent, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT);
  if (!memory) return false;
  buffer_memory_ = memory->memory;
  // False when the fallback was taken, which tells read() to invalidate the mapping before it
  // looks at the bytes.
  coherent_ = memory->wanted;
  return true;
}

// A true result leaves a render pass open in `commands`, which end() must close. prepare() runs
// before any command is recorded, so a false result leaves the command buffer as it was.
bool VulkanReadback::begin(VkCommandBuffer commands, VkFormat format, std::uint32_t width, std::uint32_t height,
                           const std::array<float, 4>& background) {
  if (!prepare(format, width, height)) return false;
  VkClearValue clear{};
  // Clear values are given as red, green, blue, alpha whatever the byte order of the format, so
  // BGRA needs no exchange here.
  for (std::size_t i = 0; i < 4; ++i) clear.color.float32[i] = background[i];
  VkRenderPassBeginInfo pass{};
  pass.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
  pass.renderPass = pass_;
  pass.framebuffer = framebuffer_;
  pass.renderArea.extent = {width_, height_};
  pass.clearValueCount = 1;
  pass.pClearValues = &clear;
  vkCmdBeginRenderPass(commands, &pass, VK_SUBPASS_CONTENTS_INLINE);
  return true;
}

// Valid only after a begin() that returned true, with the same command buffer. Nothing reaches the
// host buffer until that command buffer is submitted and has run.
void VulkanReadback::end(VkCommandBuffer commands) {
  vkCmdEndRenderPass(commands);
  VkImageMemoryBarrier to_copy{};
  to_copy.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  to_copy.srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
  to_copy.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
  to_copy.oldLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
  to_copy.newLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
  to_copy.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  to_copy.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  to_copy.image = image_;
  to_copy.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  // Makes the copy wait for the colour writes and moves the image to the layout a copy reads from;
  // without it the copy could read an unfinished frame.
  vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0,
                       nullptr, 0, nullptr, 1, &to_copy);
  // The buffer row length and height stay 0, which Vulkan takes as tightly packed rows; read()
  // relies on that when it copies everything in one go.
  VkBufferImageCopy region{};
  region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  region.imageExtent = {width_, height_, 1};
  vkCmdCopyImageToBuffer(commands, image_, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, buffer_, 1, &region);
  // Makes the copied bytes available to host reads. The host must still wait for the commands to
  // finish, which is the caller's part before read().
  VkBufferMemoryBarrier to_host{};
  to_host.sType = VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER;
  to_host.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
  to_host.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
  to_host.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  to_host.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  to_host.buffer = buffer_;
  to_host.size = VK_WHOLE_SIZE;
  vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 0, nullptr, 1,
                       &to_host, 0, nullptr);
}

std::optional<FramePicture> VulkanReadback::read() {
  if (buffer_memory_ == VK_NULL_HANDLE) return std::nullopt;
  void* mapped = nullptr;
  if (vkMapMemory(dev_.device, buffer_memory_, 0, VK_WHOLE_SIZE, 0, &mapped) != VK_SUCCESS) return std::nullopt;
  // Without coherence the host cache may hold old bytes, so the range is invalidated after mapping
  // and before the copy. Offset 0 with the whole size meets Vulkan's alignment rule for such
  // ranges.
  if (!coherent_) {
    VkMappedMemoryRange range{};
    range.sType = VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE;
    range.memory = buffer_memory_;
    range.size = VK_WHOLE_SIZE;
    vkInvalidateMappedMemoryRanges(dev_.device, 1, &range);
  }
  FramePicture picture;
  picture.width = width_;
  picture.height = height_;
  picture.rgba.resize(std::size_t{width_} * height_ * 4);
  std::memcpy(picture.rgba.data(), mapped, picture.rgba.size());
  vkUnmapMemory(dev_.device, buffer_memory_);
  // FramePicture holds RGBA, so a BGRA frame has its red and blue bytes exchanged, after the
  // mapped memory has been let go.
  if (bgra_) swap_red_blue(picture.rgba);
  return picture;
}

} // namespace zu::desktop::shell
