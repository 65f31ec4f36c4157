//===- main.cpp - Program entry ---------------------------------------------===//
#include <cstdio>
#include <cstring>

#include "app_info.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
      std::printf("%s\n", zu::desktop::version_line().c_str());
      return 0;
    }
  }
  std::printf("%s\n", zu::desktop::version_line().c_str());
  return 0;
}
