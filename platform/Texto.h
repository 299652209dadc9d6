#pragma once
// Small text helpers over Windows-1252 byte strings.
#include <string>
#include <string_view>

// Removes every character of code 32 or below from both ends.
std::string Trim(std::string_view s);

// The text with every %s replaced, in order, by the arguments.
std::string Formata(std::string_view modelo, std::initializer_list<std::string_view> args);

// Decimal digits grouped by three from the right with the given separator ("#,##0").
std::string AgrupaMilhares(std::string_view digitos, char separador);

// The system's own words for the code of a failed call, as Windows-1252 like every text inside.
// On POSIX the code is an errno value, and a translated text of a UTF-8 locale is converted. On
// Windows it is the system's error code (GetLastError), worded by the system in the user's
// language exactly as Windows writes it, full stop and line end included: "Acesso negado.\r\n"
// on a Brazilian Windows.
std::string MensagemDoSistema(int codigo);
// The reason for a system error number as the messages give it: in Portuguese for the common
// ones, the system's own text and the number for the rest.
std::string MotivoDoSistema(int codigo);

// The code of the last failed C library file call (fopen, fwrite, fclose), as MensagemDoSistema
// takes it: errno on POSIX; on Windows the system's own code, which the C runtime keeps beside
// its errno (whose text would be the runtime's English, not the system's).
int ErroDoSistemaNaBibliotecaC();

#if defined(_WIN32)
// The system's text for a Windows error code (GetLastError, WSAGetLastError), without the line
// end and the full stop the system puts after it.
std::string TextoDoErroWindows(unsigned long codigo);
#endif
