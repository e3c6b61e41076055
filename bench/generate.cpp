// Writes one benchmark input as a pair of files, NAME.txt for vetrasc and
// NAME.lua for luac, and prints NAME.
//
//   bench_generate DIR comments|nocode|nesting SIZE   NAME = SHAPE-SIZE
//   bench_generate DIR chain SIZE                     NAME = chain-SIZE
//   bench_generate DIR chain-fit                      NAME = chain-fit
//   bench_generate DIR example FILE                   NAME = FILE's stem
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "bench/script_shapes.h"

namespace vetrasc::bench {
namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  return static_cast<bool>(out);
}

bool ParseSize(std::string_view text, size_t& size) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  return error == std::errc() && end == text.data() + text.size() && size >= 100;
}

int Usage() {
  std::cerr << "usage: bench_generate DIR (comments|nocode|nesting|chain) SIZE\n"
               "       bench_generate DIR chain-fit\n"
               "       bench_generate DIR example FILE\n";
  return 2;
}

// Makes the twin the arguments after DIR ask for, and its name.
bool MakeRequested(int argc, char** argv, Twin& twin, std::string& name) {
  const std::string_view kind = argv[2];
  if (kind == "chain-fit" && argc == 3) {
    twin = MakeLeftChain(LeftChainTermsThatFit());
    name = "chain-fit";
    return true;
  }
  if (argc != 4) return false;
  if (kind == "example") {
    const std::filesystem::path file = argv[3];
    std::string script;
    name = file.stem().string();
    return ReadFile(file, script) && MakeExampleTwin(script, twin);
  }
  size_t size = 0;
  if (!ParseSize(argv[3], size)) return false;
  name = std::string(kind) + "-" + argv[3];
  Shape shape;
  if (kind == "chain") {
    twin = MakeLeftChainOfSize(size);
  } else if (ParseShape(kind, shape)) {
    twin = MakeShape(shape, size);
  } else {
    return false;
  }
  return true;
}

int Main(int argc, char** argv) {
  if (argc < 3) return Usage();
  Twin twin;
  std::string name;
  if (!MakeRequested(argc, argv, twin, name)) return Usage();
  // The comparison rests on equal sizes; a twin that drifted would skew it.
  if (twin.script.size() != twin.lua.size()) {
    std::cerr << "bench_generate: " << name << " is " << twin.script.size()
              << " bytes, its Lua twin " << twin.lua.size() << "\n";
    return 1;
  }
  const std::filesystem::path dir = argv[1];
  if (!WriteFile(dir / (name + ".txt"), twin.script) ||
      !WriteFile(dir / (name + ".lua"), twin.lua)) {
    std::cerr << "bench_generate: cannot write " << name << " in " << dir << "\n";
    return 1;
  }
  std::cout << name << "\n";
  return 0;
}

}  // namespace
}  // namespace vetrasc::bench

int main(int argc, char** argv) {
  return vetrasc::bench::Main(argc, argv);
}
