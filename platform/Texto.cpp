/*
 * Text helpers: trimming, filling %s slots, grouping digits in thousands, and turning system error
 * codes into messages in Windows-1252, with separate Windows and POSIX bodies where the systems
 * differ.
 */
#include "platform/Texto.h"

#include "platform/Windows1252.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <langinfo.h>
#endif

std::string Trim(std::string_view s) {
    size_t inicio = 0;
    size_t fim = s.size();
    // Every byte up to space counts as blank, control characters included. The unsigned cast keeps
    // bytes from 0x80 up, which are not blanks.
    while (inicio < fim && static_cast<unsigned char>(s[inicio]) <= ' ')
        ++inicio;
    while (fim > inicio && static_cast<unsigned char>(s[fim - 1]) <= ' ')
        --fim;
    return std::string(s.substr(inicio, fim - inicio));
}

std::string Formata(std::string_view modelo, std::initializer_list<std::string_view> args) {
    std::string saida;
    auto arg = args.begin();
    for (size_t i = 0; i < modelo.size(); ++i) {
        // Each %s takes the next argument. Once the arguments run out, %s stays as written, so
        // Formata("%s de %s", {"1"}) gives "1 de %s".
        if (modelo[i] == '%' && i + 1 < modelo.size() && modelo[i + 1] == 's' &&
            arg != args.end()) {
            saida += *arg++;
            ++i;
        } else {
            saida += modelo[i];
        }
    }
    return saida;
}

std::string AgrupaMilhares(std::string_view digitos, char separador) {
    std::string saida;
    saida.reserve(digitos.size() + digitos.size() / 3);
    for (size_t i = 0; i < digitos.size(); ++i) {
        // A separator goes before each digit that has a multiple of three digits from it to the
        // end: "1234567" with '.' gives "1.234.567".
        if (i > 0 && (digitos.size() - i) % 3 == 0)
            saida += separador;
        saida += digitos[i];
    }
    return saida;
}

#if defined(_WIN32)
std::string MensagemDoSistema(int codigo) {
    char* texto = nullptr;
    const DWORD n = FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
        nullptr, static_cast<DWORD>(codigo), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
        reinterpret_cast<char*>(&texto), 0, nullptr);
    // When the system has no text for the code, the number itself is reported.
    if (n == 0)
        return "Erro " + std::to_string(static_cast<unsigned long>(codigo)) + " do sistema.";
    std::string resultado(texto, n);
    LocalFree(texto);
    return resultado;
}

int ErroDoSistemaNaBibliotecaC() {
    // _doserrno holds the system's code from the C library's last failed call.
    return static_cast<int>(_doserrno);
}
#else
std::string MensagemDoSistema(int codigo) {
    char buffer[256];
    // GNU strerror_r returns the text, which may or may not be the buffer. Under a UTF-8
    // locale (pt_BR.UTF-8) the text is translated and UTF-8; inside, every text is Windows-1252.
    std::string texto = ::strerror_r(codigo, buffer, sizeof buffer);
    // Converted only under a UTF-8 codeset; any other codeset's text is returned as it came.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0)
        return DeUtf8(texto);
    return texto;
}

int ErroDoSistemaNaBibliotecaC() {
    return errno;
}
#endif

namespace {
// An errno value in the C library's words: on Windows the system's own text takes the system's
// codes, which are not errno's.
std::string TextoDoErrno(int codigo) {
#if defined(_WIN32)
    // strerror takes errno codes, which FormatMessage would read as different system codes.
    return std::strerror(codigo);
#else
    return MensagemDoSistema(codigo);
#endif
}
} // namespace

// Common codes get a short reason of their own; any other gives the library's text followed by its
// number.
std::string MotivoDoSistema(int codigo) {
    switch (codigo) {
    case ENOENT:
        return "n\xE3o existe";
    case EACCES:
    case EPERM:
        return "permiss\xE3o negada";
    case EISDIR:
        return "\xE9 uma pasta";
    case ENOTDIR:
        return "uma parte do caminho n\xE3o \xE9 uma pasta";
    case ENAMETOOLONG:
        return "o nome \xE9 longo demais";
    case EROFS:
        return "o sistema de arquivos \xE9 somente leitura";
    case ENOSPC:
        return "n\xE3o h\xE1 espa\xE7o no disco";
    default:
        return TextoDoErrno(codigo) + " (erro " + std::to_string(codigo) + ")";
    }
}

#if defined(_WIN32)
std::string TextoDoErroWindows(unsigned long codigo) {
    char buffer[512];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             codigo, 0, buffer, sizeof buffer, nullptr);
    // Trailing blanks, line breaks and periods are dropped so that the text can sit inside a
    // longer sentence.
    while (n > 0 && (static_cast<unsigned char>(buffer[n - 1]) <= ' ' || buffer[n - 1] == '.'))
        --n;
    return std::string(buffer, n);
}
#endif
