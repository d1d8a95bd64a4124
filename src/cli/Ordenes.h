#pragma once
#include "cli/Orden.h"

#include <string>
#include <vector>

// Runs the command line given without the program's name: a command with its options, or the help or the
// version. Gives the exit status; bad usage is told on the environment's error stream with the help of the
// command (an unknown command with the closest one and where the list is; a missing one with the whole
// help), any other error with its message alone.
int EjecutarOrden(const std::vector<std::string>& args, const EntornoOrden& entorno);
