/*
 * Words the tool's failures in UTF-8: literals taken as bytes, system reasons, values shown with
 * control characters replaced, and the failure for a file that already exists.
 */
#include "tools/MensagensConf.h"

#include "platform/Console.h"
#include "platform/Texto.h"
#include "platform/Windows1252.h"

#include <cerrno>

std::string T(std::u8string_view texto) {
    return std::string(reinterpret_cast<const char*>(texto.data()), texto.size());
}

void Uso(const std::string& mensagem) {
    throw EFalhaConf(mensagem + T(u8"\nUse --ajuda para ver as opções."), SaidaUsoInvalido);
}

std::string MotivoUtf8(int erro) {
    return ParaUtf8(MotivoDoSistema(erro));
}

std::string MotivoDaFalha(const std::error_code& codigo) {
    if (codigo.category() == std::generic_category())
        return MotivoUtf8(codigo.value());
    // A code of any other category is the system's own, such as a Windows call's. Spaces, line
    // ends and full stops are trimmed from the end, so "Acesso negado." with its line end becomes
    // "Acesso negado" before the caller adds its own full stop.
    std::string texto = MensagemDoSistema(codigo.value());
    while (!texto.empty() &&
           (static_cast<unsigned char>(texto.back()) <= ' ' || texto.back() == '.'))
        texto.pop_back();
    return ParaUtf8(texto);
}

std::string Mostravel(std::string_view valor) {
    std::string saida;
    // The value's bytes as UTF-8, as the messages are (a value that is none is read as
    // Windows-1252, as the program reads it).
    for (unsigned char c : CaminhoParaUtf8(valor))
        saida += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
    return saida;
}

EFalhaConf ArquivoExiste(const std::string& caminho) {
    return EFalhaConf(T(u8"O arquivo \"") + Mostravel(caminho) +
                          T(u8"\" já existe e não foi alterado; use --sobrescrever para "
                            u8"substituí-lo."),
                      SaidaArquivoExiste);
}
