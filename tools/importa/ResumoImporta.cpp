/*
 * Renders a TResumoImporta in one of two forms: a single-line JSON object (ResumoJson), or
 * Portuguese sentences for a person (ResumoTexto). In the JSON form every optional field becomes
 * null when empty. Strings go through TextoJson, and bytes of 0x80 and above are copied unchanged,
 * so UTF-8 sequences pass through whole. In the text form a booklet already held whole cuts the
 * report short. Otherwise the text is a count line followed by optional lines about the booklet,
 * the report and an interruption.
 */
#include "tools/importa/ResumoImporta.h"

#include "platform/Windows1252.h"

#include <cstdio>

std::string TextoJson(const std::string& utf8) {
    std::string saida = "\"";
    for (unsigned char c : utf8) {
        switch (c) {
        case '"':
            saida += "\\\"";
            break;
        case '\\':
            saida += "\\\\";
            break;
        case '\n':
            saida += "\\n";
            break;
        case '\r':
            saida += "\\r";
            break;
        case '\t':
            saida += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escape[8];
                // Six characters plus the terminator fit the eight-byte buffer.
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                saida += escape;
            } else {
                saida += static_cast<char>(c);
            }
        }
    }
    return saida + "\"";
}

namespace {

// The formatter is any callable taking the contained value: a local lambda or TextoJson itself.
template <typename T, typename F> std::string OuNulo(const std::optional<T>& valor, F texto) {
    return valor ? texto(*valor) : std::string("null");
}

} // namespace

std::string ResumoJson(const TResumoImporta& r) {
    auto numero = [](long long n) { return std::to_string(n); };
    auto jaTem = [](const TResumoImporta::TJaTem& j) {
        return "{\"caderno\": " + std::to_string(j.CadOfertas) +
               ", \"produtos\": " + std::to_string(j.Produtos) + "}";
    };
    auto completado = [](const TResumoImporta::TCompletado& c) {
        return "{\"caderno\": " + std::to_string(c.CadOfertas) +
               ", \"ligacoes\": " + std::to_string(c.Ligacoes) + "}";
    };
    // Arquivo is a plain string, not an optional, so an empty name stands for "none" here and
    // prints as null. The trailing newline keeps each summary on a line of its own.
    return "{\"arquivo\": " + (r.Arquivo.empty() ? std::string("null") : TextoJson(r.Arquivo)) +
           ", \"verificacao\": " + (r.Verificacao ? "true" : "false") +
           ", \"linhas\": " + std::to_string(r.Linhas) +
           ", \"processadas\": " + std::to_string(r.Processadas) +
           ", \"encontrados\": " + std::to_string(r.Encontrados) +
           ", \"nao_encontrados\": " + std::to_string(r.NaoEncontrados) +
           ", \"caderno\": " + OuNulo(r.CadOfertas, numero) +
           ", \"relatorio\": " + OuNulo(r.Relatorio, TextoJson) +
           ", \"parado\": " + (r.Parado ? "true" : "false") +
           ", \"ja_tem\": " + OuNulo(r.JaTem, jaTem) +
           ", \"completado\": " + OuNulo(r.Completado, completado) +
           ", \"transacao\": " + (r.Transacao ? "true" : "false") +
           ", \"alterou\": " + (r.Alterou ? "true" : "false") +
           ", \"loja\": " + OuNulo(r.Loja, TextoJson) +
           ", \"filial\": " + OuNulo(r.Filial, numero) +
           ", \"linha\": " + OuNulo(r.Linha, [](size_t n) { return std::to_string(n); }) +
           ", \"saida\": " + std::to_string(r.Saida) + ", \"erro\": " + OuNulo(r.Erro, TextoJson) +
           "}\n";
}

std::string ResumoTexto(const TResumoImporta& r) {
    // A booklet held whole returns this one sentence alone; counts, report and error are left out.
    // Verificacao picks the conditional verb over the past one.
    if (r.JaTem)
        return "A loja j\xE1 tem o caderno " + std::to_string(r.JaTem->CadOfertas) + " (" +
               std::to_string(r.JaTem->Produtos) + " produtos): nada " +
               (r.Verificacao ? "seria" : "foi") + " gravado.\n";
    std::string t = std::string(r.Verificacao ? "Verificação" : "Importação") + " de " +
                    DeUtf8(r.Arquivo) + ": " + std::to_string(r.Processadas) + " de " +
                    std::to_string(r.Linhas) + " linhas, " + std::to_string(r.Encontrados) +
                    " produtos encontrados, " + std::to_string(r.NaoEncontrados) +
                    " não encontrados.\n";
    // A completed booklet takes precedence over the key line. That key line appears only in a real
    // run, since a check writes no booklet.
    if (r.Completado)
        t += "O caderno " + std::to_string(r.Completado->CadOfertas) +
             (r.Verificacao ? " seria completado: faltam " : " foi completado: ") +
             std::to_string(r.Completado->Ligacoes) +
             (r.Verificacao ? " produtos.\n" : " produtos acrescentados.\n");
    else if (r.CadOfertas && !r.Verificacao)
        t += "Caderno gravado com a chave " + std::to_string(*r.CadOfertas) + ".\n";
    // "Nothing missing" is claimed only when no product was missed and the run neither stopped nor
    // failed. Otherwise the absence of a report says nothing.
    if (r.Relatorio)
        t += "Relatório dos produtos não encontrados: " + DeUtf8(*r.Relatorio) + "\n";
    else if (r.NaoEncontrados == 0 && !r.Parado && !r.Erro)
        t += "Nenhum produto faltou; nenhum relatório foi gravado.\n";
    // The interruption note always comes last, after any report line.
    if (r.Parado)
        t += "Interrompido: as linhas seguintes não foram processadas.\n";
    return t;
}
