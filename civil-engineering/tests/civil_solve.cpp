// civil-solve: answers one JSON solve request a line from standard input
// with one answer line on standard output, against the built-in civil model
// with its compute hook. A test tool for end-to-end checks, the civil
// counterpart of zu-solve (which reads a model file and has no hook).
#include <iostream>
#include <string>

#include "zu/civil/model.h"
#include "zu/engine/solve_json.h"

int main() {
  const zu::Model& model = zu::civil::civil_model();
  // Every line gets exactly one answer line, a blank one included, so the
  // answers pair with the requests by position.
  std::string line;
  while (std::getline(std::cin, line)) std::cout << zu::solve_json(model, line) << '\n' << std::flush;
  return 0;
}
