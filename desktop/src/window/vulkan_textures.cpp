//===- vulkan_textures.cpp - Textures of our own under ImGui's Vulkan back end --===//

#include "window/vulkan_textures.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace zu::desktop::shell {

// An image with everything it needs to be drawn, owned by the store.
struct VulkanImage {
  // The handles start null and destroy() skips null ones, so an image that was only partly made
  // can be handed to it.
  VkImage image = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  VkImageView view = VK_NULL_HANDLE;
  // Needed because a set can only be freed to its own pool, and the store may have several.
  VkDescriptorPool pool = VK_NULL_HANDLE; // the one its set came from
  VkDescriptorSet set = VK_NULL_HANDLE;
  // Lets bind_image(), which receives only the image, reach the command buffer and the pipeline
  // layout.
  VulkanTextureStore* store = nullptr;
  // The frame that last drew it; it may be destroyed once that one is done.
  std::uint64_t last_frame = 0;
  // Source texels per unit of texture coordinate, for the half-texel inset.
  float width = 1.0f, height = 1.0f;
};

namespace {

// Sets per descriptor pool; a window shows a few figures at a time, and a
// new pool is added when all are taken.
constexpr std::uint32_t kSetsPerPool = 64;

// The object that current() returns: the one created last, or null once that one is destroyed. It
// does not own it.
VulkanTextures* g_current = nullptr;

} // namespace

// Shared state behind VulkanTextures and the textures it hands out. Textures hold it weakly, so
// one that outlives the store finds it gone and does nothing. An image moves from `live` to
// `retired` when its texture dies, and is destroyed once `completed` has reached the last frame
// that drew it.
struct VulkanTextureStore {
  VulkanDevice dev;
  VkPhysicalDeviceMemoryProperties memory_types{};
  // The device's limit for the side of a 2D image; uploads beyond it are refused before any Vulkan
  // call.
  std::uint32_t largest_side = 0;
  VkSampler sampler = VK_NULL_HANDLE;
  VkDescriptorSetLayout set_layout = VK_NULL_HANDLE;
  VkPipelineLayout pipeline_layout = VK_NULL_HANDLE;
  VkCommandPool command_pool = VK_NULL_HANDLE;
  VkFence upload_fence = VK_NULL_HANDLE;
  // Grows by one pool when the others cannot supply a set; the pools stay until the store is
  // destroyed.
  std::vector<VkDescriptorPool> pools;

  // Images whose VulkanTexture still exists; the texture keeps a plain pointer, which stays valid
  // because the unique_ptr fixes the image's address even when the vector grows.
  std::vector<std::unique_ptr<VulkanImage>> live;
  std::vector<std::unique_ptr<VulkanImage>> retired;
  // The font atlas drawn in place of the back end's; none when not made.
  std::unique_ptr<VulkanImage> font;
  // Frames are numbered from 1 as they are recorded; every frame up to
  // `completed` has finished on the device.
  std::uint64_t recording_frame = 1;
  // Starts one below the recording frame: nothing has been submitted, so nothing has finished.
  std::uint64_t completed = 0;
  std::vector<std::uint64_t> slot_frame; // the frame last submitted into each slot
  // The command buffer that the draw callbacks record into, set through recording(). While it is
  // null they bind nothing.
  VkCommandBuffer commands = VK_NULL_HANDLE;

  // Also runs when create() gives up halfway, so handles that may not have been made are tested
  // first. The images go before the pools, because destroy() returns their sets to them.
  ~VulkanTextureStore() {
    vkDeviceWaitIdle(dev.device);
    for (auto& image : live) destroy(*image);
    for (auto& image : retired) destroy(*image);
    if (font) destroy(*font);
    for (VkDescriptorPool p : pools) vkDestroyDescriptorPool(dev.device, p, nullptr);
    if (upload_fence != VK_NULL_HANDLE) vkDestroyFence(dev.device, upload_fence, nullptr);
    if (command_pool != VK_NULL_HANDLE) vkDestroyCommandPool(dev.device, command_pool, nullptr);
    if (pipeline_layout != VK_NULL_HANDLE) vkDestroyPipelineLayout(dev.device, pipeline_layout, nullptr);
    if (set_layout != VK_NULL_HANDLE) vkDestroyDescriptorSetLayout(dev.device, set_layout, nullptr);
    if (sampler != VK_NULL_HANDLE) vkDestroySampler(dev.device, sampler, nullptr);
  }

  // Frees at once, without looking at last_frame; the callers make sure that the device is done
  // with the image. The set goes before the view it refers to, and the view before its image.
  void destroy(VulkanImage& image) {
    if (image.set != VK_NULL_HANDLE) vkFreeDescriptorSets(dev.device, image.pool, 1, &image.set);
    if (image.view != VK_NULL_HANDLE) vkDestroyImageView(dev.device, image.view, nullptr);
    if (image.image != VK_NULL_HANDLE) vkDestroyImage(dev.device, image.image, nullptr);
    if (image.memory != VK_NULL_HANDLE) vkFreeMemory(dev.device, image.memory, nullptr);
    // Back to null handles, so destroying the same image twice does nothing the second time.
    image = VulkanImage{};
  }

  // Moves the images still waiting to the front and destroys the rest. With `completed` at 5 and
  // last frames 5, 3 and 7, the image of frame 7 stays and the other two go. An image that was
  // never drawn has last frame 0 and goes at once.
  void collect() {
    auto waiting = std::stable_partition(retired.begin(), retired.end(),
                                         [&](const auto& image) { return image->last_frame > completed; });
    for (auto it = waiting; it != retired.end(); ++it) destroy(**it);
    retired.erase(waiting, retired.end());
  }

  // Called when a texture dies, perhaps in the middle of a frame whose draw lists still point to
  // the image. paint() has then stamped it with the recording frame, which is above `completed`,
  // so collect() keeps it.
  void retire(VulkanImage* image) {
    auto it = std::find_if(live.begin(), live.end(), [&](const auto& p) { return p.get() == image; });
    if (it == live.end()) return;
    retired.push_back(std::move(*it));
    live.erase(it);
    collect();
  }

  // Returns a set and writes its pool to `from`, or returns null and leaves `from` alone.
  VkDescriptorSet allocate_set(VkDescriptorPool& from) {
    VkDescriptorSetAllocateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
    info.descriptorSetCount = 1;
    info.pSetLayouts = &set_layout;
    // Earlier pools are tried first because destroyed images give their sets back. With 64 sets in
    // use in a single pool, the 65th request fails here and goes on to make a second pool.
    for (VkDescriptorPool p : pools) {
      info.descriptorPool = p;
      VkDescriptorSet set = VK_NULL_HANDLE;
      if (vkAllocateDescriptorSets(dev.device, &info, &set) == VK_SUCCESS) {
        from = p;
        return set;
      }
    }
    VkDescriptorPoolSize size{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kSetsPerPool};
    VkDescriptorPoolCreateInfo pool_info{};
    pool_info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
    // Without this flag destroy() would not be allowed to free sets one by one.
    pool_info.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
    pool_info.maxSets = kSetsPerPool;
    pool_info.poolSizeCount = 1;
    pool_info.pPoolSizes = &size;
    VkDescriptorPool p = VK_NULL_HANDLE;
    if (vkCreateDescriptorPool(dev.device, &pool_info, nullptr, &p) != VK_SUCCESS) return VK_NULL_HANDLE;
    // Recorded before the set is allocated, so the store owns the pool even if that allocation
    // fails.
    pools.push_back(p);
    info.descriptorPool = p;
    VkDescriptorSet set = VK_NULL_HANDLE;
    if (vkAllocateDescriptorSets(dev.device, &info, &set) != VK_SUCCESS) return VK_NULL_HANDLE;
    from = p;
    return set;
  }

  // Copies the pixels through a host-visible buffer into `image` and leaves
  // it ready for sampling; waits until the copy is done.
  bool fill(VulkanImage& image, const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height,
            std::uint32_t texel_bytes) {
    // Also the number of bytes read from `rgba`, so the caller must supply that many: a 10 by 10
    // picture takes 400 bytes as RGBA and 100 as coverage.
    const VkDeviceSize bytes = VkDeviceSize{width} * height * texel_bytes;
    VkBuffer staging = VK_NULL_HANDLE;
    VkDeviceMemory staging_memory = VK_NULL_HANDLE;
    VkCommandBuffer cb = VK_NULL_HANDLE;
    // Holds references, so it sees handles that are filled in after it is built, and frees them on
    // every return below.
    struct Cleanup {
      VulkanTextureStore& s;
      VkBuffer& b;
      VkDeviceMemory& m;
      VkCommandBuffer& c;
      ~Cleanup() {
        if (c != VK_NULL_HANDLE) vkFreeCommandBuffers(s.dev.device, s.command_pool, 1, &c);
        if (b != VK_NULL_HANDLE) vkDestroyBuffer(s.dev.device, b, nullptr);
        if (m != VK_NULL_HANDLE) vkFreeMemory(s.dev.device, m, nullptr);
      }
    } cleanup{*this, staging, staging_memory, cb};

    VkBufferCreateInfo buffer_info{};
    buffer_info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
    buffer_info.size = bytes;
    buffer_info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
    buffer_info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    if (vkCreateBuffer(dev.device, &buffer_info, nullptr, &staging) != VK_SUCCESS) return false;
    // Coherent memory makes the memcpy below visible to the device without an explicit flush. No
    // fallback is named, because plain host visible memory would need one.
    const std::optional<DeviceMemory> host = bind_memory(
        dev.device, memory_types, staging, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    if (!host) return false;
    staging_memory = host->memory;
    void* mapped = nullptr;
    if (vkMapMemory(dev.device, staging_memory, 0, bytes, 0, &mapped) != VK_SUCCESS) return false;
    std::memcpy(mapped, rgba, static_cast<std::size_t>(bytes));
    vkUnmapMemory(dev.device, staging_memory);

    VkCommandBufferAllocateInfo cb_info{};
    cb_info.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    cb_info.commandPool = command_pool;
    cb_info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    cb_info.commandBufferCount = 1;
    if (vkAllocateCommandBuffers(dev.device, &cb_info, &cb) != VK_SUCCESS) {
      // Keeps Cleanup from freeing a command buffer that was not allocated.
      cb = VK_NULL_HANDLE;
      return false;
    }
    VkCommandBufferBeginInfo begin{};
    begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    if (vkBeginCommandBuffer(cb, &begin) != VK_SUCCESS) return false;
    VkImageMemoryBarrier to_copy{};
    to_copy.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
    to_copy.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    // A new image has no contents to keep, so its old layout is given as undefined and no source
    // access is named.
    to_copy.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    to_copy.newLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
    to_copy.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    to_copy.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    to_copy.image = image.image;
    to_copy.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    vkCmdPipelineBarrier(cb, VK_PIPELINE_STAGE_HOST_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0, nullptr, 0, nullptr, 1,
                         &to_copy);
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {width, height, 1};
    vkCmdCopyBufferToImage(cb, staging, image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    // Copied from the first barrier to keep its image, range and queue families; only the accesses
    // and layouts change.
    VkImageMemoryBarrier to_read = to_copy;
    to_read.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    to_read.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
    to_read.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
    to_read.newLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    // The shader read layout set here must match the one that make_image() writes into the
    // descriptor.
    vkCmdPipelineBarrier(cb, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, 0, 0, nullptr, 0,
                         nullptr, 1, &to_read);
    if (vkEndCommandBuffer(cb) != VK_SUCCESS) return false;
    VkSubmitInfo submit{};
    submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &cb;
    // The fence is shared by successive uploads and stays signalled after the last one; without
    // the reset the wait below would return before this copy was done.
    if (vkResetFences(dev.device, 1, &upload_fence) != VK_SUCCESS) return false;
    if (vkQueueSubmit(dev.queue, 1, &submit, upload_fence) != VK_SUCCESS) return false;
    // Figures are small and come one at a time; waiting here keeps the
    // staging buffer's life to this call.
    return vkWaitForFences(dev.device, 1, &upload_fence, VK_TRUE, UINT64_MAX) == VK_SUCCESS;
  }

  // RGBA texels as they are, or (`coverage`) one byte a texel read as white
  // with that alpha.
  std::unique_ptr<VulkanImage> make_image(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height,
                                          bool coverage = false) {
    const VkFormat format = coverage ? VK_FORMAT_R8_UNORM : VK_FORMAT_R8G8B8A8_UNORM;
    auto image = std::make_unique<VulkanImage>();
    image->store = this;
    image->width = static_cast<float>(width);
    image->height = static_cast<float>(height);
    // destroy() copes with any stage of the work. The null result converts to an empty unique_ptr.
    auto fail = [&] {
      destroy(*image);
      return nullptr;
    };
    // As the font atlas: the pixels are taken as they are.
    const VkImageCreateInfo info = image_2d_info(format, width, height,
                                                 VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT);
    if (vkCreateImage(dev.device, &info, nullptr, &image->image) != VK_SUCCESS) {
      image->image = VK_NULL_HANDLE;
      return fail();
    }
    const std::optional<DeviceMemory> memory =
        bind_memory(dev.device, memory_types, image->image, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0);
    if (!memory) return fail();
    image->memory = memory->memory;
    // Comes after the memory is bound and before the set is written, so a finished image already
    // holds its pixels in the layout that the descriptor names.
    if (!fill(*image, rgba, width, height, coverage ? 1 : 4)) return fail();

    VkImageViewCreateInfo view{};
    view.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    view.image = image->image;
    view.viewType = VK_IMAGE_VIEW_TYPE_2D;
    view.format = format;
    // The single channel becomes alpha and the colours read as one: a byte of 128 samples as (1,
    // 1, 1, 0.502), so the vertex colour alone gives the glyph its colour.
    if (coverage)
      view.components = {VK_COMPONENT_SWIZZLE_ONE, VK_COMPONENT_SWIZZLE_ONE, VK_COMPONENT_SWIZZLE_ONE,
                         VK_COMPONENT_SWIZZLE_R};
    view.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    if (vkCreateImageView(dev.device, &view, nullptr, &image->view) != VK_SUCCESS) {
      image->view = VK_NULL_HANDLE;
      return fail();
    }
    image->set = allocate_set(image->pool);
    if (image->set == VK_NULL_HANDLE) return fail();
    VkDescriptorImageInfo desc{};
    // Vulkan ignores this field where the set layout has an immutable sampler, as this one does;
    // the sampler in use is the layout's.
    desc.sampler = sampler;
    desc.imageView = image->view;
    desc.imageLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    VkWriteDescriptorSet write{};
    write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
    write.dstSet = image->set;
    write.descriptorCount = 1;
    write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    write.pImageInfo = &desc;
    vkUpdateDescriptorSets(dev.device, 1, &write, 0, nullptr);
    return image;
  }
};

namespace {

// Runs while the back end walks the draw list, not when paint() queues it, so the image and its
// store must live until then. Replaces the set that the following draws sample from.
void bind_image(const ImDrawList*, const ImDrawCmd* cmd) {
  const auto* image = static_cast<const VulkanImage*>(cmd->UserCallbackData);
  const VulkanTextureStore& store = *image->store;
  if (store.commands == VK_NULL_HANDLE || image->set == VK_NULL_HANDLE) return;
  vkCmdBindDescriptorSets(store.commands, VK_PIPELINE_BIND_POINT_GRAPHICS, store.pipeline_layout, 0, 1, &image->set, 0,
                          nullptr);
}

// Takes the store and not the image, and looks the font up when it runs; it puts our atlas back
// after something else was bound.
void bind_font(const ImDrawList*, const ImDrawCmd* cmd) {
  const auto* store = static_cast<const VulkanTextureStore*>(cmd->UserCallbackData);
  if (store->commands == VK_NULL_HANDLE || !store->font || store->font->set == VK_NULL_HANDLE) return;
  vkCmdBindDescriptorSets(store->commands, VK_PIPELINE_BIND_POINT_GRAPHICS, store->pipeline_layout, 0, 1,
                          &store->font->set, 0, nullptr);
}

} // namespace

VulkanTexture::VulkanTexture(std::weak_ptr<VulkanTextureStore> store, VulkanImage* image)
    : store_(std::move(store)), image_(image) {}

// Hands the image to the store, which decides when it may be destroyed. When the store is gone it
// has already destroyed the image, and image_ must not be touched.
VulkanTexture::~VulkanTexture() {
  if (auto store = store_.lock()) store->retire(image_);
}

// The descriptor set serves as the texture id. The store is checked first because image_ points
// into it.
ImTextureID VulkanTexture::id() const {
  if (store_.expired()) return nullptr;
  return reinterpret_cast<ImTextureID>(image_->set);
}

void VulkanTexture::paint(ImDrawList* dl, ImVec2 a, ImVec2 b, ImU32 tint, float rounding) const {
  auto store = store_.lock();
  if (!store) return;
  // Stamped when the draw is queued, before submission, so that retiring the texture later in this
  // same frame keeps the image until the frame has finished.
  image_->last_frame = store->recording_frame;
  // The back end's set layout fixes its font sampler, which repeats at the
  // edges; coordinates from the first to the last texel centre never reach
  // the far side, so the edge reads as clamped.
  const ImVec2 uv0(0.5f / image_->width, 0.5f / image_->height);
  const ImVec2 uv1(1.0f - uv0.x, 1.0f - uv0.y);
  // The order matters: bind our set, draw the image, then restore the back end's state so that
  // later commands are not drawn with this image.
  dl->AddCallback(bind_image, image_);
  dl->AddImageRounded(id(), a, b, uv0, uv1, tint, rounding);
  dl->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
  // The reset binds the back end's atlas; ours, when there is one, again.
  if (store->font) dl->AddCallback(bind_font, store.get());
  close_callbacks(dl);
}

void close_callbacks(ImDrawList* dl) {
  // The toolkit drops an empty command at the end of a list when it hands
  // the list over, and a modal's dimmed backdrop is drawn into that list
  // afterwards: a callback left last then meets a clip change and the
  // toolkit stops on its assertion. A transparent primitive of no area
  // keeps a drawing command after the callbacks, whatever follows an image.
  const ImVec2 at = dl->GetClipRectMin();
  // Room for one rectangle, 6 indices and 4 vertices, which is just what PrimRect() writes. Both
  // corners are the same point, so it covers no pixels.
  dl->PrimReserve(6, 4);
  dl->PrimRect(at, at, IM_COL32(0, 0, 0, 0));
}

namespace {

// The first memory type among `allowed` (a bit per type) that has every
// `wanted` property.
std::optional<std::uint32_t> find_memory_type(const VkPhysicalDeviceMemoryProperties& types, std::uint32_t allowed,
                                              VkMemoryPropertyFlags wanted) {
  // The first match is the one to take, since Vulkan lists memory types with the better ones first
  // among those that qualify. With `allowed` 0b110, type 0 is passed over even if it has the
  // properties. A `wanted` of 0 matches any allowed type.
  for (std::uint32_t i = 0; i < types.memoryTypeCount; ++i) {
    if ((allowed & (1u << i)) != 0 && (types.memoryTypes[i].propertyFlags & wanted) == wanted) return i;
  }
  return std::nullopt;
}

// Device memory as bind_memory chooses it, not yet bound to anything.
std::optional<DeviceMemory> allocate_memory(VkDevice device, const VkPhysicalDeviceMemoryProperties& types,
                                            const VkMemoryRequirements& need, VkMemoryPropertyFlags wanted,
                                            std::optional<VkMemoryPropertyFlags> fallback) {
  std::optional<std::uint32_t> type = find_memory_type(types, need.memoryTypeBits, wanted);
  DeviceMemory out;
  // Recorded before the fallback is tried, so it says whether the first choice was met and not
  // merely whether some memory was found.
  out.wanted = type.has_value();
  if (!type && fallback) type = find_memory_type(types, need.memoryTypeBits, *fallback);
  if (!type) return std::nullopt;
  VkMemoryAllocateInfo alloc{};
  alloc.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
  // The size Vulkan asks for, which may be more than the pixels alone take.
  alloc.allocationSize = need.size;
  alloc.memoryTypeIndex = *type;
  if (vkAllocateMemory(device, &alloc, nullptr, &out.memory) != VK_SUCCESS) return std::nullopt;
  return out;
}

// Either kind of resource: its requirements asked and its memory bound
// through the loader's functions for that kind.
template <typename Resource>
std::optional<DeviceMemory> bind_memory_to(VkDevice device, const VkPhysicalDeviceMemoryProperties& types,
                                           Resource resource, VkMemoryPropertyFlags wanted,
                                           std::optional<VkMemoryPropertyFlags> fallback,
                                           void (*requirements)(VkDevice, Resource, VkMemoryRequirements*),
                                           VkResult (*bind)(VkDevice, Resource, VkDeviceMemory, VkDeviceSize)) {
  VkMemoryRequirements need{};
  requirements(device, resource, &need);
  std::optional<DeviceMemory> memory = allocate_memory(device, types, need, wanted, fallback);
  // Offset 0, because each allocation serves one resource. A failed bind frees the memory here, so
  // a caller that gets nullopt has only its own buffer or image to destroy.
  if (memory && bind(device, resource, memory->memory, 0) != VK_SUCCESS) {
    vkFreeMemory(device, memory->memory, nullptr);
    return std::nullopt;
  }
  return memory;
}

} // namespace

std::optional<DeviceMemory> bind_memory(VkDevice device, const VkPhysicalDeviceMemoryProperties& types, VkBuffer buffer,
                                        VkMemoryPropertyFlags wanted, std::optional<VkMemoryPropertyFlags> fallback) {
  return bind_memory_to(device, types, buffer, wanted, fallback, vkGetBufferMemoryRequirements, vkBindBufferMemory);
}

std::optional<DeviceMemory> bind_memory(VkDevice device, const VkPhysicalDeviceMemoryProperties& types, VkImage image,
                                        VkMemoryPropertyFlags wanted, std::optional<VkMemoryPropertyFlags> fallback) {
  return bind_memory_to(device, types, image, wanted, fallback, vkGetImageMemoryRequirements, vkBindImageMemory);
}

// Shared by figures, the font atlas and the readback image, which differ only in format, size and
// use. The layout starts undefined, so the first use must change it: fill() does so with a
// barrier, the readback with its render pass.
VkImageCreateInfo image_2d_info(VkFormat format, std::uint32_t width, std::uint32_t height, VkImageUsageFlags usage) {
  VkImageCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
  info.imageType = VK_IMAGE_TYPE_2D;
  info.format = format;
  info.extent = {width, height, 1};
  info.mipLevels = 1;
  info.arrayLayers = 1;
  info.samples = VK_SAMPLE_COUNT_1_BIT;
  info.tiling = VK_IMAGE_TILING_OPTIMAL;
  info.usage = usage;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  return info;
}

// Builds the store step by step. On a failure it fills in `error` and returns null, and the
// store's destructor, run as the shared pointer goes, destroys what was already made.
std::unique_ptr<VulkanTextures> VulkanTextures::create(const VulkanDevice& device, std::string& error) {
  auto store = std::make_shared<VulkanTextureStore>();
  // Set before anything can fail, because the store's destructor waits on this device.
  store->dev = device;
  vkGetPhysicalDeviceMemoryProperties(device.physical, &store->memory_types);
  VkPhysicalDeviceProperties props;
  vkGetPhysicalDeviceProperties(device.physical, &props);
  store->largest_side = props.limits.maxImageDimension2D;

  // A set layout and push-constant range identical to those of ImGui's
  // Vulkan back end (1.86), so that our pipeline layout is compatible with
  // its pipeline for set 0. Its layout holds its font sampler as immutable:
  // ours is made with the same parameters, as compatibility asks.
  VkSamplerCreateInfo sampler{};
  sampler.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
  sampler.magFilter = VK_FILTER_LINEAR;
  sampler.minFilter = VK_FILTER_LINEAR;
  sampler.mipmapMode = VK_SAMPLER_MIPMAP_MODE_LINEAR;
  sampler.addressModeU = VK_SAMPLER_ADDRESS_MODE_REPEAT;
  sampler.addressModeV = VK_SAMPLER_ADDRESS_MODE_REPEAT;
  sampler.addressModeW = VK_SAMPLER_ADDRESS_MODE_REPEAT;
  sampler.minLod = -1000;
  sampler.maxLod = 1000;
  sampler.maxAnisotropy = 1.0f;
  if (vkCreateSampler(device.device, &sampler, nullptr, &store->sampler) != VK_SUCCESS) {
    // The destructor tests these handles against null, so a failed creation must not leave some
    // other value behind. The steps below do the same.
    store->sampler = VK_NULL_HANDLE;
    error = "no Vulkan sampler for figures";
    return nullptr;
  }
  VkDescriptorSetLayoutBinding binding{};
  binding.binding = 0;
  binding.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
  binding.descriptorCount = 1;
  binding.stageFlags = VK_SHADER_STAGE_FRAGMENT_BIT;
  // The layout refers to this sampler for as long as it exists, which is why the store destroys
  // the layout first and the sampler last.
  binding.pImmutableSamplers = &store->sampler;
  VkDescriptorSetLayoutCreateInfo set_info{};
  set_info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
  set_info.bindingCount = 1;
  set_info.pBindings = &binding;
  if (vkCreateDescriptorSetLayout(device.device, &set_info, nullptr, &store->set_layout) != VK_SUCCESS) {
    store->set_layout = VK_NULL_HANDLE;
    error = "no Vulkan descriptor set layout for figures";
    return nullptr;
  }
  VkPushConstantRange push{};
  push.stageFlags = VK_SHADER_STAGE_VERTEX_BIT;
  push.offset = 0;
  push.size = sizeof(float) * 4; // scale and translation
  VkPipelineLayoutCreateInfo layout_info{};
  layout_info.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
  layout_info.setLayoutCount = 1;
  layout_info.pSetLayouts = &store->set_layout;
  layout_info.pushConstantRangeCount = 1;
  layout_info.pPushConstantRanges = &push;
  if (vkCreatePipelineLayout(device.device, &layout_info, nullptr, &store->pipeline_layout) != VK_SUCCESS) {
    store->pipeline_layout = VK_NULL_HANDLE;
    error = "no Vulkan pipeline layout for figures";
    return nullptr;
  }
  VkCommandPoolCreateInfo pool{};
  pool.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
  // Upload command buffers are recorded, submitted once and freed within fill(), which is the
  // short life this flag announces.
  pool.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
  // Must be the family of the queue that fill() submits to.
  pool.queueFamilyIndex = device.queue_family;
  if (vkCreateCommandPool(device.device, &pool, nullptr, &store->command_pool) != VK_SUCCESS) {
    store->command_pool = VK_NULL_HANDLE;
    error = "no Vulkan command pool for figures";
    return nullptr;
  }
  VkFenceCreateInfo fence{};
  // Created unsignalled; fill() resets it before each submission.
  fence.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
  if (vkCreateFence(device.device, &fence, nullptr, &store->upload_fence) != VK_SUCCESS) {
    store->upload_fence = VK_NULL_HANDLE;
    error = "no Vulkan fence for figures";
    return nullptr;
  }
  std::unique_ptr<VulkanTextures> textures(new VulkanTextures(std::move(store)));
  // A second create() replaces the current object without touching the earlier one.
  g_current = textures.get();
  return textures;
}

VulkanTextures::~VulkanTextures() {
  // Only clears the pointer if it still names this object; a newer one stays current.
  if (g_current == this) g_current = nullptr;
}

VulkanTextures* VulkanTextures::current() { return g_current; }

std::unique_ptr<VulkanTexture> VulkanTextures::upload(const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                                      std::uint32_t height) {
  // Dividing the size, rather than multiplying the sides, cannot overflow. For 10 by 10, 400 bytes
  // give 400 / 4 / 10 = 10 rows and pass, while 399 give 9 and are refused. The zero test on width
  // must come before the division.
  if (width == 0 || height == 0 || width > store_->largest_side || height > store_->largest_side ||
      rgba.size() / 4 / width < height) {
    return nullptr;
  }
  std::unique_ptr<VulkanImage> image = store_->make_image(rgba.data(), width, height);
  if (!image) return nullptr;
  // Taken before the move, since the store keeps the ownership and the texture only points to the
  // image.
  VulkanImage* raw = image.get();
  store_->live.push_back(std::move(image));
  return std::make_unique<VulkanTexture>(store_, raw);
}

// Reads width * height bytes from `alpha`, one a texel. An atlas that was already made is kept and
// the call returns false; after a failed attempt the font is still null, so it may be tried again.
bool VulkanTextures::upload_font_atlas(const std::uint8_t* alpha, std::uint32_t width, std::uint32_t height) {
  if (store_->font || alpha == nullptr || width == 0 || height == 0 || width > store_->largest_side ||
      height > store_->largest_side)
    return false;
  store_->font = store_->make_image(alpha, width, height, true);
  return store_->font != nullptr;
}

// Works on finished draw data, before the back end renders it. Without an atlas of ours the lists
// stay as they are, and the back end's own is used.
void VulkanTextures::use_font_atlas(ImDrawData* draw_data) {
  if (!store_->font || draw_data == nullptr || draw_data->CmdListsCount == 0) return;
  // The back end binds its own atlas once before the first list; every
  // draw after this command samples ours.
  ImDrawCmd bind{};
  bind.UserCallback = bind_font;
  bind.UserCallbackData = store_.get();
  ImVector<ImDrawCmd>& commands = draw_data->CmdLists[0]->CmdBuffer;
  // Goes in front of the first list only: a binding holds across the lists that follow, and
  // paint() restores it after its own reset.
  commands.insert(commands.begin(), bind);
}

// Tells the store that the last frame submitted into this slot has finished. If slot 0 held frame
// 1 and slot 1 holds frame 2, a call for slot 0 sets `completed` to 1, so images last drawn in
// frame 2 still wait. The maximum keeps the count from going back.
void VulkanTextures::fence_passed(std::uint32_t slot) {
  if (slot < store_->slot_frame.size()) store_->completed = std::max(store_->completed, store_->slot_frame[slot]);
  store_->collect();
}

// Must name the command buffer before the draw data is rendered into it, because bind_image() and
// bind_font() record there.
void VulkanTextures::recording(VkCommandBuffer commands) { store_->commands = commands; }

void VulkanTextures::submitted(std::uint32_t slot) {
  // New slots start at 0, which is below any real frame number and so completes nothing.
  if (slot >= store_->slot_frame.size()) store_->slot_frame.resize(std::size_t{slot} + 1, 0);
  // Closes the current frame: its number goes to the slot, and whatever is painted from now on
  // belongs to the next one.
  store_->slot_frame[slot] = store_->recording_frame++;
}

void VulkanTextures::device_idle() {
  vkDeviceWaitIdle(store_->dev.device);
  // The frame now being recorded has not been submitted, so only those before it are finished:
  // while recording frame 8, this gives 7.
  store_->completed = store_->recording_frame - 1;
  // The slots may be numbered anew after this, and their old frames are already counted as
  // completed.
  store_->slot_frame.clear();
  store_->collect();
}

} // namespace zu::desktop::shell
