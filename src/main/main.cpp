#include <malloc.h>

#include <iostream>
#include <string>
#include <vector>

#include "main/Program.h"

int main(int argc, char** argv) {
  // Pictures are rasterised and let go in blocks of megabytes. A fixed threshold keeps each in
  // its own mapping, given back when freed; glibc's sliding one would keep them in the heap.
  mallopt(M_MMAP_THRESHOLD, 2 * 1024 * 1024);
  const std::vector<std::string> args(argc > 0 ? argv + 1 : argv, argv + argc);
  return tobbel::Program::Main(args, std::cout, std::cerr);
}
