//===- gles_backend.h - ImGui's OpenGL 3 renderer built for OpenGL ES 3 ----===//
//
// The prebuilt ImGui library carries the desktop-GL flavour of this back end;
// the OpenGL ES flavour is compiled here from the same source under its own
// names, so both can live in one program.
//
#pragma once

struct ImDrawData;

bool ZuGles3_Init(const char* glsl_version);
void ZuGles3_Shutdown();
void ZuGles3_NewFrame();
void ZuGles3_RenderDrawData(ImDrawData* draw_data);
// False when this build has no OpenGL ES back end.
bool ZuGles3_Available();
