//===- shell_vulkan.cpp - The Vulkan renderer -----------------------------===//
//
// The Vulkan renderer: an SDL Vulkan window and ImGui's Vulkan back end, on
// the CPU or integrated device when there is one.
#include <SDL_vulkan.h>
#include <vulkan/vulkan.h>

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_vulkan.h>

#include <utility>
#include <vector>

#include "window/frame_watch.h"
#include "window/shell_internal.h"
#include "window/vulkan_readback.h"
#include "window/vulkan_textures.h"
#include "window/window_picture.h"

namespace zu::desktop::shell {

namespace {

// The smallest number of swap chain images asked for. make_swapchain requests it and refuses
// fewer, and run_vulkan hands the same value to ImGui's back end, so these uses have to stay in
// step.
constexpr uint32_t kMinImageCount = 2;

// Turns a result code into text: a lost device at submit reads "vkQueueSubmit failed:
// VK_ERROR_DEVICE_LOST". A code with no case below keeps its number instead, so VK_TIMEOUT would
// end in "(VkResult 2)".
std::string vk_error(const char* what, VkResult r) {
  const char* name = "";
  switch (r) {
  case VK_ERROR_OUT_OF_HOST_MEMORY: name = "VK_ERROR_OUT_OF_HOST_MEMORY"; break;
  case VK_ERROR_OUT_OF_DEVICE_MEMORY: name = "VK_ERROR_OUT_OF_DEVICE_MEMORY"; break;
  case VK_ERROR_INITIALIZATION_FAILED: name = "VK_ERROR_INITIALIZATION_FAILED"; break;
  case VK_ERROR_DEVICE_LOST: name = "VK_ERROR_DEVICE_LOST"; break;
  case VK_ERROR_LAYER_NOT_PRESENT: name = "VK_ERROR_LAYER_NOT_PRESENT"; break;
  case VK_ERROR_EXTENSION_NOT_PRESENT: name = "VK_ERROR_EXTENSION_NOT_PRESENT"; break;
  case VK_ERROR_FEATURE_NOT_PRESENT: name = "VK_ERROR_FEATURE_NOT_PRESENT"; break;
  case VK_ERROR_INCOMPATIBLE_DRIVER: name = "VK_ERROR_INCOMPATIBLE_DRIVER"; break;
  case VK_ERROR_SURFACE_LOST_KHR: name = "VK_ERROR_SURFACE_LOST_KHR"; break;
  default: return std::string(what) + " failed (VkResult " + std::to_string(static_cast<int>(r)) + ")";
  }
  return std::string(what) + " failed: " + name;
}

// Rank of a device type: the integrated GPU first (the low-power adapter),
// then the CPU device (lavapipe, all a virtual display offers), then others.
int device_rank(VkPhysicalDeviceType type) {
  switch (type) {
  case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU: return 0;
  case VK_PHYSICAL_DEVICE_TYPE_CPU: return 1;
  case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU: return 2;
  case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU: return 3;
  default: return 4;
  }
}

// Everything Vulkan of one window, released in reverse order of creation.
struct VulkanState {
  VkInstance instance = VK_NULL_HANDLE;
  VkSurfaceKHR surface = VK_NULL_HANDLE; // owned by window once the swap chain exists
  // Stays null until choose_device finds a device that suits, which is also how that function
  // detects that none did.
  VkPhysicalDevice physical = VK_NULL_HANDLE;
  uint32_t queue_family = 0;
  VkDevice device = VK_NULL_HANDLE;
  VkQueue queue = VK_NULL_HANDLE;
  VkDescriptorPool pool = VK_NULL_HANDLE;
  ImGui_ImplVulkanH_Window window;
  // Set by make_swapchain once ImGui's window helper has taken over the surface. It decides who
  // destroys the surface, and tells run_vulkan whether the window ever had an area to draw on.
  bool window_made = false;

  // Copes with a state filled only in part: each handle is tested, so a start that fails at any
  // step returns and leaves the release to this destructor. That is why the creating functions put
  // a handle back to null when its creation fails.
  ~VulkanState() {
    // Queued work may still use the swap chain, buffers and pool, and Vulkan forbids destroying
    // objects in use.
    if (device != VK_NULL_HANDLE) vkDeviceWaitIdle(device);
    if (window_made) {
      ImGui_ImplVulkanH_DestroyWindow(instance, device, &window, nullptr); // also the surface
      // The helper has destroyed the surface along with its window. Without the reset the test
      // further down would destroy it a second time; that test is for starts that failed before
      // the helper owned it.
      surface = VK_NULL_HANDLE;
    }
    if (pool != VK_NULL_HANDLE) vkDestroyDescriptorPool(device, pool, nullptr);
    if (device != VK_NULL_HANDLE) vkDestroyDevice(device, nullptr);
    if (surface != VK_NULL_HANDLE) vkDestroySurfaceKHR(instance, surface, nullptr);
    if (instance != VK_NULL_HANDLE) vkDestroyInstance(instance, nullptr);
  }
};

// ImGui's SDL and Vulkan back ends, each shut down only if run_vulkan marked it as started. Both
// keep their state in the ImGui context and the renderer holds device objects, so this object must
// be destroyed before the GuiContext and the VulkanState, as its place after them in run_vulkan
// ensures.
class VulkanBackends {
public:
  VulkanBackends() = default;
  ~VulkanBackends() {
    if (renderer_) ImGui_ImplVulkan_Shutdown();
    if (platform_) ImGui_ImplSDL2_Shutdown();
  }
  VulkanBackends(const VulkanBackends&) = delete;
  VulkanBackends& operator=(const VulkanBackends&) = delete;
  bool platform_ = false;
  bool renderer_ = false;
};

// Creates the instance with the extensions SDL needs for this window, then the surface. The
// surface has to exist before choose_device runs, which asks every queue family whether it can
// present to it.
TextResult<Ok> create_instance(SDL_Window* sdl_window, VulkanState& vk) {
  unsigned count = 0;
  // The first call only yields the count; the second fills the array, sized from it.
  if (!SDL_Vulkan_GetInstanceExtensions(sdl_window, &count, nullptr)) {
    return error_text(std::string("no Vulkan surface extensions: ") + SDL_GetError());
  }
  std::vector<const char*> extensions(count);
  if (!SDL_Vulkan_GetInstanceExtensions(sdl_window, &count, extensions.data())) {
    return error_text(std::string("no Vulkan surface extensions: ") + SDL_GetError());
  }
  VkApplicationInfo app{};
  app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
  app.pApplicationName = "zumira-civil-engineering";
  app.apiVersion = VK_API_VERSION_1_0;
  VkInstanceCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
  info.pApplicationInfo = &app;
  info.enabledExtensionCount = count;
  info.ppEnabledExtensionNames = extensions.data();
  if (VkResult r = vkCreateInstance(&info, nullptr, &vk.instance); r != VK_SUCCESS) {
    // A failed call promises nothing about the handle it was to write, and the destructor of
    // VulkanState goes by null.
    vk.instance = VK_NULL_HANDLE;
    return error_text(vk_error("vkCreateInstance", r));
  }
  if (!SDL_Vulkan_CreateSurface(sdl_window, vk.instance, &vk.surface)) {
    return error_text(std::string("no Vulkan surface for the window: ") + SDL_GetError());
  }
  return Ok{};
}

// Picks the physical device and queue family, then creates the logical device, its one queue and
// the descriptor pool.
TextResult<Ok> choose_device(VulkanState& vk) {
  uint32_t count = 0;
  if (VkResult r = vkEnumeratePhysicalDevices(vk.instance, &count, nullptr); r != VK_SUCCESS) {
    return error_text(vk_error("vkEnumeratePhysicalDevices", r));
  }
  std::vector<VkPhysicalDevice> devices(count);
  // With no devices the list stays empty, the loop is skipped and the null check after it reports
  // the error.
  if (count > 0) vkEnumeratePhysicalDevices(vk.instance, &count, devices.data());
  // Larger than any rank device_rank gives, so the first usable device is taken whatever its type.
  int best_rank = 1 << 30;
  for (VkPhysicalDevice d : devices) {
    VkPhysicalDeviceProperties props;
    vkGetPhysicalDeviceProperties(d, &props);
    uint32_t families = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(d, &families, nullptr);
    std::vector<VkQueueFamilyProperties> family_props(families);
    vkGetPhysicalDeviceQueueFamilyProperties(d, &families, family_props.data());
    for (uint32_t f = 0; f < families; ++f) {
      VkBool32 present = VK_FALSE;
      vkGetPhysicalDeviceSurfaceSupportKHR(d, f, vk.surface, &present);
      // One family must both draw and present, because a single queue is created and render_frame
      // uses it for both.
      if ((family_props[f].queueFlags & VK_QUEUE_GRAPHICS_BIT) == 0 || present != VK_TRUE) continue;
      // Strictly lower, so among equals the first listed stays. With a discrete GPU, a CPU device
      // and a second CPU device in that order, rank 3 is taken first, rank 1 replaces it, and the
      // last one's 1 does not beat 1.
      if (device_rank(props.deviceType) < best_rank) {
        best_rank = device_rank(props.deviceType);
        vk.physical = d;
        vk.queue_family = f;
      }
      // The first family that suits is enough; later ones of the same device cannot improve its
      // rank.
      break;
    }
  }
  if (vk.physical == VK_NULL_HANDLE) return error_text(std::string("no Vulkan device can draw to this window"));

  const float priority = 1.0f;
  VkDeviceQueueCreateInfo queue{};
  queue.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
  queue.queueFamilyIndex = vk.queue_family;
  queue.queueCount = 1;
  queue.pQueuePriorities = &priority;
  // The swap chain is a device extension and has to be enabled here, or none can be created on
  // this device.
  const char* extensions[] = {VK_KHR_SWAPCHAIN_EXTENSION_NAME};
  VkDeviceCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
  info.queueCreateInfoCount = 1;
  info.pQueueCreateInfos = &queue;
  info.enabledExtensionCount = 1;
  info.ppEnabledExtensionNames = extensions;
  if (VkResult r = vkCreateDevice(vk.physical, &info, nullptr, &vk.device); r != VK_SUCCESS) {
    vk.device = VK_NULL_HANDLE;
    return error_text(vk_error("vkCreateDevice", r));
  }
  vkGetDeviceQueue(vk.device, vk.queue_family, 0, &vk.queue);

  VkDescriptorPoolSize sizes[] = {{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1000}};
  VkDescriptorPoolCreateInfo pool{};
  pool.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
  // Lets single sets be freed back to the pool; without the flag only the whole pool could be
  // reset.
  pool.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
  pool.maxSets = 1000;
  pool.poolSizeCount = 1;
  pool.pPoolSizes = sizes;
  if (VkResult r = vkCreateDescriptorPool(vk.device, &pool, nullptr, &vk.pool); r != VK_SUCCESS) {
    vk.pool = VK_NULL_HANDLE;
    return error_text(vk_error("vkCreateDescriptorPool", r));
  }
  return Ok{};
}

// Builds or rebuilds the swap chain at the window's drawable size.
TextResult<Ok> make_swapchain(SDL_Window* sdl_window, VulkanState& vk, bool paced) {
  int w = 0, h = 0;
  SDL_Vulkan_GetDrawableSize(sdl_window, &w, &h);
  // On the first call this leaves window_made false while still returning Ok, so the caller has to
  // check window_made before it uses the window.
  if (w <= 0 || h <= 0) return Ok{}; // minimised: keep the old one
  // Surface format and present mode are chosen once and kept over every rebuild, so the render
  // pass keeps the colour format the back end was started with.
  if (!vk.window_made) {
    vk.window.Surface = vk.surface;
    // In order of preference. All are UNORM formats, so colours are stored as written, with no
    // sRGB conversion by the device.
    const VkFormat formats[] = {VK_FORMAT_B8G8R8A8_UNORM, VK_FORMAT_R8G8B8A8_UNORM, VK_FORMAT_B8G8R8_UNORM,
                                VK_FORMAT_R8G8B8_UNORM};
    vk.window.SurfaceFormat = ImGui_ImplVulkanH_SelectSurfaceFormat(vk.physical, vk.surface, formats, 4,
                                                                    VK_COLORSPACE_SRGB_NONLINEAR_KHR);
    // Unpaced, the first mode the surface offers that never waits for a
    // refresh; FIFO, which every surface has, otherwise.
    const VkPresentModeKHR paced_modes[] = {VK_PRESENT_MODE_FIFO_KHR};
    const VkPresentModeKHR unpaced_modes[] = {VK_PRESENT_MODE_IMMEDIATE_KHR, VK_PRESENT_MODE_MAILBOX_KHR,
                                              VK_PRESENT_MODE_FIFO_KHR};
    vk.window.PresentMode = paced ? ImGui_ImplVulkanH_SelectPresentMode(vk.physical, vk.surface, paced_modes, 1)
                                  : ImGui_ImplVulkanH_SelectPresentMode(vk.physical, vk.surface, unpaced_modes, 3);
    // Set before the creation below is known to have worked: the helper already holds the surface,
    // so even a window built halfway must be released through it.
    vk.window_made = true;
  } else {
    // Only on a rebuild: the first swap chain is made before ImGui_ImplVulkan_Init, when there is
    // no back end to tell.
    ImGui_ImplVulkan_SetMinImageCount(kMinImageCount);
  }
  ImGui_ImplVulkanH_CreateOrResizeWindow(vk.instance, vk.physical, vk.device, &vk.window, vk.queue_family, nullptr, w,
                                         h, kMinImageCount);
  // The frame slots are new. Slot 0 serves upload_fonts, which runs before any image is acquired;
  // afterwards vkAcquireNextImageKHR sets the index for each frame.
  vk.window.FrameIndex = 0;
  // The count is checked as well because ImGui's back end requires its image count to be at least
  // the minimum it is given.
  if (vk.window.Swapchain == VK_NULL_HANDLE || vk.window.ImageCount < kMinImageCount) {
    return error_text(std::string("no Vulkan swap chain for the window"));
  }
  return Ok{};
}

// Puts the font atlas on the device by one of two ways: as a single channel through textures, or,
// when that fails, as RGBA through ImGui's back end. The back end makes its own font texture in
// either case, so its upload is recorded, submitted and waited for both times.
TextResult<Ok> upload_fonts(VulkanState& vk, VulkanTextures& textures) {
  // The atlas goes up as one channel when the device takes it; the back end
  // then uploads a one-texel stand-in, never drawn.
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  unsigned char* alpha = nullptr;
  int width = 0, height = 0;
  atlas.GetTexDataAsAlpha8(&alpha, &width, &height);  // built again when an earlier window freed it
  const bool own = alpha != nullptr && textures.upload_font_atlas(alpha, static_cast<std::uint32_t>(width),
                                                                  static_cast<std::uint32_t>(height));
  // The device has its copy now; the start's other work needs the memory.
  if (own) release_font_pixels();
  else keep_only_rgba_font_pixels();
  // Borrows the command pool and buffer of the current frame slot. This is allowed because
  // run_vulkan calls it before the first frame, when nothing recorded there can still be running.
  ImGui_ImplVulkanH_Frame& frame = vk.window.Frames[vk.window.FrameIndex];
  if (VkResult r = vkResetCommandPool(vk.device, frame.CommandPool, 0); r != VK_SUCCESS) {
    return error_text(vk_error("vkResetCommandPool", r));
  }
  VkCommandBufferBeginInfo begin{};
  begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
  begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  vkBeginCommandBuffer(frame.CommandBuffer, &begin);
  if (own) {
    // One opaque white texel. It is static so that the pointer lent to the atlas stays valid
    // throughout.
    static unsigned int white = 0xFFFFFFFFu;
    unsigned int* const rgba = atlas.TexPixelsRGBA32;
    // ImGui builds RGBA pixels only when this pointer is null, so with the texel in place the back
    // end uploads 1 by 1 pixels and no full RGBA copy is made.
    atlas.TexPixelsRGBA32 = &white;
    atlas.TexWidth = atlas.TexHeight = 1;
    ImGui_ImplVulkan_CreateFontsTexture(frame.CommandBuffer);
    // The atlas must get its own pointer back before its pixels are released, since it would
    // otherwise try to free static storage. The true width and height return with it.
    atlas.TexPixelsRGBA32 = rgba;
    atlas.TexWidth = width;
    atlas.TexHeight = height;
  } else {
    ImGui_ImplVulkan_CreateFontsTexture(frame.CommandBuffer);
  }
  vkEndCommandBuffer(frame.CommandBuffer);
  VkSubmitInfo submit{};
  submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
  submit.commandBufferCount = 1;
  submit.pCommandBuffers = &frame.CommandBuffer;
  if (VkResult r = vkQueueSubmit(vk.queue, 1, &submit, VK_NULL_HANDLE); r != VK_SUCCESS) {
    return error_text(vk_error("vkQueueSubmit", r));
  }
  // The submit carried no fence, so waiting for the whole device is what shows that the copy is
  // done. Only then may the upload buffer be destroyed on the next line.
  vkDeviceWaitIdle(vk.device);
  ImGui_ImplVulkan_DestroyFontUploadObjects();
  // Matters for the RGBA way, whose pixels had to last until the upload was recorded; the
  // one-channel way released its pixels earlier.
  release_font_pixels();
  return Ok{};
}

// SwapchainStale is no error: the render hook reports success and the next new_frame hook rebuilds
// the swap chain. Failed comes with the error text set and ends the run.
enum class FrameOutcome { Drawn, SwapchainStale, Failed };

// Draws and presents one frame; when a picture of it was asked for, the
// frame is drawn a second time into the read-back image and copied out
// before it is presented.
FrameOutcome render_frame(VulkanState& vk, VulkanTextures& textures, VulkanReadback& readback, ImDrawData* draw_data,
                          const std::array<float, 4>& bg, std::string& error) {
  ImGui_ImplVulkanH_Window& wd = vk.window;
  // The semaphores are picked by a counter of their own, because the image index is known only
  // after the acquire, which already needs a semaphore to signal.
  VkSemaphore acquired = wd.FrameSemaphores[wd.SemaphoreIndex].ImageAcquiredSemaphore;
  VkSemaphore complete = wd.FrameSemaphores[wd.SemaphoreIndex].RenderCompleteSemaphore;
  VkResult r = vkAcquireNextImageKHR(vk.device, wd.Swapchain, UINT64_MAX, acquired, VK_NULL_HANDLE, &wd.FrameIndex);
  if (r == VK_ERROR_OUT_OF_DATE_KHR || r == VK_SUBOPTIMAL_KHR) return FrameOutcome::SwapchainStale;
  if (r != VK_SUCCESS) {
    error = vk_error("vkAcquireNextImageKHR", r);
    return FrameOutcome::Failed;
  }
  // Asked only after the acquire succeeded, so a frame given up for a stale swap chain leaves the
  // request untouched for a later one.
  const bool picture = take_frame_picture_request();
  // ImGui's back end fills the next of its per-frame vertex buffers on each
  // draw; a second draw in this frame reaches one that an earlier frame may
  // still be reading. A picture is rare enough to wait for the queue.
  if (picture) vkQueueWaitIdle(vk.queue);
  ImGui_ImplVulkanH_Frame& frame = wd.Frames[wd.FrameIndex];
  // The slot's command buffer may still be running from the last time this image was drawn. Its
  // pool may be reset, and the textures told that the slot is finished, only once this fence has
  // signalled.
  vkWaitForFences(vk.device, 1, &frame.Fence, VK_TRUE, UINT64_MAX);
  textures.fence_passed(wd.FrameIndex);
  // A fence has to be unsignalled when it is submitted, so it is reset after the wait and before
  // vkQueueSubmit.
  vkResetFences(vk.device, 1, &frame.Fence);
  vkResetCommandPool(vk.device, frame.CommandPool, 0);
  VkCommandBufferBeginInfo begin{};
  begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
  begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  vkBeginCommandBuffer(frame.CommandBuffer, &begin);
  VkClearValue clear{};
  for (int i = 0; i < 4; ++i) clear.color.float32[i] = bg[static_cast<std::size_t>(i)];
  VkRenderPassBeginInfo pass{};
  pass.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
  pass.renderPass = wd.RenderPass;
  pass.framebuffer = frame.Framebuffer;
  pass.renderArea.extent.width = static_cast<uint32_t>(wd.Width);
  pass.renderArea.extent.height = static_cast<uint32_t>(wd.Height);
  pass.clearValueCount = 1;
  pass.pClearValues = &clear;
  vkCmdBeginRenderPass(frame.CommandBuffer, &pass, VK_SUBPASS_CONTENTS_INLINE);
  textures.use_font_atlas(draw_data);
  // The textures know the command buffer only while draw data is being recorded; the null handle
  // afterwards ends that span. The picture's draw further down is bracketed the same way.
  textures.recording(frame.CommandBuffer);
  ImGui_ImplVulkan_RenderDrawData(draw_data, frame.CommandBuffer);
  textures.recording(VK_NULL_HANDLE);
  vkCmdEndRenderPass(frame.CommandBuffer);
  // Stays false when no picture was asked for or the read-back could not begin; the frame is then
  // presented as usual, without the extra wait.
  bool reading = false;
  if (picture && readback.begin(frame.CommandBuffer, wd.SurfaceFormat.format, static_cast<uint32_t>(wd.Width),
                                static_cast<uint32_t>(wd.Height), bg)) {
    textures.recording(frame.CommandBuffer);
    ImGui_ImplVulkan_RenderDrawData(draw_data, frame.CommandBuffer);
    textures.recording(VK_NULL_HANDLE);
    readback.end(frame.CommandBuffer);
    reading = true;
  }
  vkEndCommandBuffer(frame.CommandBuffer);

  // Only the writing of colours has to wait for the acquired image; earlier stages such as vertex
  // work may start before it is ready.
  const VkPipelineStageFlags wait_stage = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
  VkSubmitInfo submit{};
  submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
  submit.waitSemaphoreCount = 1;
  submit.pWaitSemaphores = &acquired;
  submit.pWaitDstStageMask = &wait_stage;
  submit.commandBufferCount = 1;
  submit.pCommandBuffers = &frame.CommandBuffer;
  submit.signalSemaphoreCount = 1;
  submit.pSignalSemaphores = &complete;
  // The fence ties this submit to its slot: it signals when the commands are done, which the wait
  // at the slot's next use relies on.
  if (r = vkQueueSubmit(vk.queue, 1, &submit, frame.Fence); r != VK_SUCCESS) {
    error = vk_error("vkQueueSubmit", r);
    return FrameOutcome::Failed;
  }
  textures.submitted(wd.FrameIndex);
  // The pixels may be read only after the device has finished the copy. The fence stays signalled,
  // so the wait at this slot's next use returns at once.
  if (reading) {
    vkWaitForFences(vk.device, 1, &frame.Fence, VK_TRUE, UINT64_MAX);
    if (std::optional<FramePicture> taken = readback.read()) deliver_frame_picture(std::move(*taken));
  }

  VkPresentInfoKHR present{};
  present.sType = VK_STRUCTURE_TYPE_PRESENT_INFO_KHR;
  // Presentation waits for the semaphore the submit signals, so an image is not shown before it is
  // fully drawn.
  present.waitSemaphoreCount = 1;
  present.pWaitSemaphores = &complete;
  present.swapchainCount = 1;
  present.pSwapchains = &wd.Swapchain;
  present.pImageIndices = &wd.FrameIndex;
  r = vkQueuePresentKHR(vk.queue, &present);
  // Moves to the next pair of semaphores and wraps: with three images the index runs 0, 1, 2, 0.
  wd.SemaphoreIndex = (wd.SemaphoreIndex + 1) % wd.ImageCount;
  if (r == VK_ERROR_OUT_OF_DATE_KHR || r == VK_SUBOPTIMAL_KHR) return FrameOutcome::SwapchainStale;
  if (r != VK_SUCCESS) {
    error = vk_error("vkQueuePresentKHR", r);
    return FrameOutcome::Failed;
  }
  return FrameOutcome::Drawn;
}

} // namespace

// Builds everything in order of dependence: SDL, window, device, swap chain, GUI context, back
// ends, textures, application, fonts. Then run_frames drives the two hooks. Locals are destroyed
// in reverse, so the order of the declarations is also the order of shutdown and must not be
// changed lightly.
TextResult<Ok> run_vulkan(const ShellSettings& settings, const StartOptions& start,
                                      const CreateApp& create_app) {
  SdlSession sdl(settings);
  if (sdl.error()) return error_text(*sdl.error());
  std::string error;
  SDL_Window* window = create_window(settings, SDL_WINDOW_VULKAN, error);
  if (window == nullptr) return error_text(error);
  WindowOwner window_owner(window);

  // Declared after the window owner, so the surface and swap chain are gone before SDL destroys
  // the window under them.
  VulkanState vk;
  TRY(create_instance(window, vk));
  TRY(choose_device(vk));
  TRY(make_swapchain(window, vk, settings.paced));
  // make_swapchain also succeeds for a window without area, but there is then no render pass or
  // image count to start the back end with.
  if (!vk.window_made) return error_text(std::string("the window has no area to draw on"));

  GuiContext gui;
  VulkanBackends backends;
  backends.platform_ = ImGui_ImplSDL2_InitForVulkan(window);
  if (!backends.platform_) return error_text(std::string("the GUI could not attach to the window"));
  ImGui_ImplVulkan_InitInfo init{};
  init.Instance = vk.instance;
  init.PhysicalDevice = vk.physical;
  init.Device = vk.device;
  init.QueueFamily = vk.queue_family;
  init.Queue = vk.queue;
  init.DescriptorPool = vk.pool;
  init.MinImageCount = kMinImageCount;
  // The real number of images, which the driver may make larger than the minimum of 2. The back
  // end keeps one set of vertex buffers for each.
  init.ImageCount = vk.window.ImageCount;
  init.MSAASamples = VK_SAMPLE_COUNT_1_BIT;
  backends.renderer_ = ImGui_ImplVulkan_Init(&init, vk.window.RenderPass);
  if (!backends.renderer_) return error_text(std::string("the GUI renderer could not start on Vulkan"));
  // Figures draw through textures of our own; they are destroyed after the
  // application that holds them and before the device.
  std::unique_ptr<VulkanTextures> textures =
      VulkanTextures::create(VulkanDevice{vk.physical, vk.device, vk.queue, vk.queue_family}, error);
  if (!textures) return error_text(error);
  // Destroyed before the device, after the frames that use it.
  VulkanReadback readback(VulkanDevice{vk.physical, vk.device, vk.queue, vk.queue_family});
  // The application installs the window's fonts, so the atlas is uploaded
  // after it exists (the GL back ends upload on their first frame).
  std::unique_ptr<ShellApp> app = create_app(start);
  {
    // The block ends the watch as soon as the upload is over, so that it does not cover the frames
    // that follow.
    const WatchedRendererCall watched(settings.renderer);
    TRY(upload_fonts(vk, *textures));
  }
  // Shared by the hooks: render sets it when the swap chain no longer fits, and new_frame acts on
  // it before the next frame is built.
  bool stale = false;
  FrameHooks hooks;
  hooks.renderer = settings.renderer;
  hooks.new_frame = [&] {
    int w = 0, h = 0;
    SDL_Vulkan_GetDrawableSize(window, &w, &h);
    // Compares sizes itself instead of relying on the driver to report a resize. Going from 1320
    // by 860 to 1400 by 860 marks the chain stale; a zero size, as when minimised, does not.
    if (w > 0 && h > 0 && (w != vk.window.Width || h != vk.window.Height)) stale = true;
    if (stale) {
      // This hook returns nothing, so a failure is left in error, and the render hook of the same
      // frame returns it before touching the swap chain.
      if (const TextResult<Ok> made = make_swapchain(window, vk, settings.paced); !made.ok()) error = made.message();
      textures->device_idle(); // the frame slots are new
      stale = false;
    }
    ImGui_ImplVulkan_NewFrame();
  };
  hooks.render = [&](const std::array<float, 4>& bg) -> TextResult<Ok> {
    if (!error.empty()) return error_text(error);
    ImDrawData* draw_data = ImGui::GetDrawData();
    // Nothing to draw without a display area, so no image is acquired and the frame counts as a
    // success.
    if (draw_data->DisplaySize.x <= 0.0f || draw_data->DisplaySize.y <= 0.0f) return Ok{};
    switch (render_frame(vk, *textures, readback, draw_data, bg, error)) {
    case FrameOutcome::Drawn: return Ok{};
    // The frame is dropped or already handed over; returning Ok keeps run_frames going so that
    // new_frame can rebuild.
    case FrameOutcome::SwapchainStale: stale = true; return Ok{};
    case FrameOutcome::Failed: return error_text(error);
    }
    return Ok{};
  };
  return run_frames(window, *app, hooks);
}

} // namespace zu::desktop::shell
