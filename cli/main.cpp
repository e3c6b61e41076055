// The vetrasc command.
#include "cli/program.h"

int main(int argc, char** argv) {
  return vetrasc::RunProgram(argc, argv);
}
