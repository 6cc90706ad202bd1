// Running the build's programs from the tests, without a shell.
#pragma once

#include <string>
#include <vector>

// Runs a program (no shell) and gives its standard output and error; status
// is its exit code, or -1 when it could not run or did not exit.
std::string RunProgram(const std::vector<std::string>& arguments, int* status);

// A run with its standard output and error apart.
struct ProgramRun {
  int status = -1;  // exit code, or -1 when it could not run or did not exit
  std::string out, err;
};
// Runs a program (no shell) with extra environment entries ("NAME=value").
ProgramRun RunProgramApart(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});
