//===- zu_solve.cpp - The zu-solve driver: one answer a JSON line ---------===//
//
// zu-solve MODEL_FILE: loads a model data file, then answers one JSON solve
// request a line from standard input with one answer line on standard output,
// through the same entry the desktop's compute path uses. A test tool for
// end-to-end checks of the exchange; the model comes from a file, so it has
// no compute hook, and a native capability that passes its input checks
// answers as the engine's internal error.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "zu/engine/model.h"
#include "zu/engine/solve_json.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zu-solve MODEL_FILE\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "zu-solve: cannot read %s\n", argv[1]);
    return 2;
  }
  std::ostringstream text;
  text << file.rdbuf();
  zu::TextResult<zu::Model> model = zu::load_model(text.str());
  if (!model.ok()) {
    std::fprintf(stderr, "zu-solve: %s: %s\n", argv[1], model.message().c_str());
    return 2;
  }
  // Every line gets exactly one answer line, a blank one included, so the
  // answers pair with the requests by position.
  std::string line;
  while (std::getline(std::cin, line)) std::cout << zu::solve_json(model.value(), line) << '\n' << std::flush;
  return 0;
}
