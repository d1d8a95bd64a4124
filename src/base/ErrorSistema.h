#pragma once
#include <exception>
#include <string>
#include <system_error>

// Failures reported by the operating system or the C++ library, told to the user in Spanish.

// The reason behind a system error code, in Spanish ("no existe", "disco lleno; libere espacio…", "sin
// permiso de escritura"...), with what to do where the user can act on it; escribiendo picks the
// permission that was missing. Codes without a Spanish text give
// "error del sistema n.º N".
std::string MotivoSistema(std::error_code codigo, bool escribiendo = false);
// As above, for the errno value of a failed call.
std::string MotivoSistema(int numeroError, bool escribiendo = false);

// The message shown to the user for an error that ended a run: Error keeps its own text; errors of the
// file system and the C++ library become Spanish, naming the files involved.
std::string MensajeError(const std::exception& error);
