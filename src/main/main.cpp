#include <iostream>
#include <string>
#include <vector>

#include "main/Program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argc > 0 ? argv + 1 : argv, argv + argc);
  return tobbel::Program::Main(args, std::cout, std::cerr);
}
