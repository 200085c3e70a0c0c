#pragma once
// The command line: the window takes no arguments; --help and --version answer and end the run.
#include <optional>
#include <ostream>
#include <span>

// Answers the arguments after the program's name. Empty when the program should start; else the
// exit code, with the answer written to out (asked for) or err (an unknown argument).
std::optional<int> AnswerCommandLine(std::span<const char* const> arguments, std::ostream& out, std::ostream& err);
