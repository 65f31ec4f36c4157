//===- gles_backend.cpp - ImGui's OpenGL 3 renderer built for OpenGL ES 3 --===//
//
// The OpenGL ES 3 flavour of ImGui's OpenGL 3 renderer, compiled from the
// source Debian ships with libimgui-dev, every outside name renamed.
#include "window/gles_backend.h"

#ifdef ZU_IMGUI_OPENGL3_SOURCE

#define IMGUI_IMPL_OPENGL_ES3
#define ImGui_ImplOpenGL3_Data ZuGles3_Data
#define ImGui_ImplOpenGL3_Init ZuGles3_Init
#define ImGui_ImplOpenGL3_Shutdown ZuGles3_Shutdown
#define ImGui_ImplOpenGL3_NewFrame ZuGles3_NewFrame
#define ImGui_ImplOpenGL3_RenderDrawData ZuGles3_RenderDrawData
#define ImGui_ImplOpenGL3_CreateFontsTexture ZuGles3_CreateFontsTexture
#define ImGui_ImplOpenGL3_DestroyFontsTexture ZuGles3_DestroyFontsTexture
#define ImGui_ImplOpenGL3_CreateDeviceObjects ZuGles3_CreateDeviceObjects
#define ImGui_ImplOpenGL3_DestroyDeviceObjects ZuGles3_DestroyDeviceObjects

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#include ZU_IMGUI_OPENGL3_SOURCE
#pragma GCC diagnostic pop

bool ZuGles3_Available() { return true; }

#else

bool ZuGles3_Init(const char*) { return false; }
void ZuGles3_Shutdown() {}
void ZuGles3_NewFrame() {}
void ZuGles3_RenderDrawData(ImDrawData*) {}
bool ZuGles3_Available() { return false; }

#endif
