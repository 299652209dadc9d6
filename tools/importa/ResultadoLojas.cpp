/*
 * Decides how each store of a --lojas rollout ended, and renders that for people and for scripts.
 * DesfechoDaLoja turns what the rollout saw of a store's last try into a one-store exit code and a
 * reason, believing the store's summary only when it agrees with the process's code. Resultado,
 * ErroDaLoja, TabelaDasLojas and JsonDasLojas all build on that outcome. CodigoDasLojas ranks the
 * outcomes to pick the rollout's own exit code.
 */
#include "tools/importa/ResultadoLojas.h"

#include "platform/Console.h"
#include "platform/Windows1252.h"
#include "tools/importa/ImportaCaderno.h"
#include "tools/importa/ResumoImporta.h"

#include <algorithm>
#include <cstdio>

TDesfecho DesfechoDaLoja(const TFimDaLoja& f) {
    using Inicio = TFimDaLoja::Inicio;
    using PorNos = TFimDaLoja::PorNos;
    // Not being tried and not starting are settled before anything else, since neither of them has
    // a process code to read.
    if (f.Comeco == Inicio::NaoTentada)
        return {SaidaParada, TMotivo::NaoTentada};
    if (f.Comeco == Inicio::NaoIniciou)
        return {SaidaInacessivel, TMotivo::NaoIniciou};
    const int c = f.Codigo;
    // A summary that says how it ended, even from a store that ended just before we ended it.
    if (f.Resposta && *f.Resposta == c && c >= SaidaConcluida && c <= SaidaInacessivel)
        return {c, TMotivo::Resposta};
    // Ends the rollout caused come before any reading of the code, because a code forced by the
    // rollout says nothing of what was written.
    if (f.Pedido == PorNos::Morta)
        return {SaidaFalhou, TMotivo::Morta};
    if (f.Pedido == PorNos::TempoEsgotado)
        return {SaidaFalhou, TMotivo::TempoEsgotado};
    // Ended by a signal (a second SIGTERM while it wrote, a crash), or, on Windows, by an
    // exception or a Ctrl+Break it did not take (NTSTATUS codes read negative).
    if (c < 0 || c > 128)
        return {SaidaFalhou, TMotivo::Sinal};
    // A code in our own range with no summary that matches it is treated as a malformed answer.
    if (c <= SaidaInacessivel)
        return {SaidaFalhou, TMotivo::Malformada}; // a code of ours without its summary
    return {SaidaFalhou, TMotivo::Codigo};
}

std::optional<int>
RespostaDoResumo(const std::optional<std::map<std::string, TValorJson>>& resumo) {
    if (!resumo)
        return std::nullopt;
    // A single non-whole number anywhere discards the whole summary: {"saida": 0, "x": 1.5} gives
    // nullopt.
    for (const auto& [nome, valor] : *resumo)
        if (valor.Tipo == TValorJson::Tipo::Numero && !InteiroJson(valor))
            return std::nullopt;
    const auto saida = resumo->find("saida");
    if (saida == resumo->end())
        return std::nullopt;
    const auto n = InteiroJson(saida->second);
    // A missing "saida", one that is not whole, or one outside the one-store range also gives
    // nullopt.
    if (!n || *n < SaidaConcluida || *n > SaidaInacessivel)
        return std::nullopt;
    return static_cast<int>(*n);
}

int Desfecho(const TLoja& l) {
    return DesfechoDaLoja(l.Fim).Codigo;
}

namespace {

std::string Tentativas(int n) {
    return std::to_string(n) + (n == 1 ? " tentativa" : " tentativas");
}

// The result of a store whose summary tells it.
std::string PelaResposta(const TLoja& l, bool verificar) {
    // Reached only when the summary's "saida" equals Fim.Codigo, so switching on the code is the
    // same as switching on the summary.
    const std::string caderno = l.Campo("caderno").value_or("");
    switch (l.Fim.Codigo) {
    case SaidaConcluida:
        // An existing complete booklet is reported before a completed one.
        if (auto n = l.Campo("ja_tem.caderno"))
            return "j\xE1 tem o caderno " + *n + " (" + l.Campo("ja_tem.produtos").value_or("?") +
                   " produtos)";
        if (auto n = l.Campo("completado.caderno"))
            return (verificar ? "completaria o caderno " : "completado: caderno ") + *n + " (+" +
                   l.Campo("completado.ligacoes").value_or("?") + " produtos)";
        return verificar ? "verificada" : "importada";
    case SaidaRecusada:
        return "recusada";
    case SaidaInacessivel:
        // Campo returns an optional, and comparing it to "true" is false when the member is absent
        // or null.
        if (l.Campo("transacao") == "true") // its writes were undone
            return "falhou, nada gravado (" + Tentativas(l.Tentativas) + ")";
        return "inacess\xEDvel (" + Tentativas(l.Tentativas) + ")";
    case SaidaParada:
        if (l.Campo("transacao") == "true")
            return "interrompida, nada gravado";
        if (caderno.empty())
            return "interrompida antes do caderno";
        return "interrompida ap\xF3s a linha " + std::to_string(l.Numero("processadas") + 1);
    default:
        // Covers every remaining code the summary can carry. Without a "linha", whether a booklet
        // number exists tells a failure before the booklet from one in the report.
        if (auto linha = l.Campo("linha"))
            return "falhou na linha " + *linha;
        return caderno.empty() ? "falhou no caderno" : "falhou no relat\xF3rio";
    }
}

} // namespace

// The result column: short, in the system's text.
std::string Resultado(const TLoja& l, bool verificar) {
    const int c = l.Fim.Codigo;
    // Sinal with a code of 128 or less (a negative Windows status) breaks out of the switch like
    // Codigo, and the raw code is shown instead.
    switch (DesfechoDaLoja(l.Fim).Motivo) {
    case TMotivo::Resposta:
        return PelaResposta(l, verificar);
    case TMotivo::NaoTentada:
        return "n\xE3o iniciada";
    case TMotivo::NaoIniciou:
        return "n\xE3o p\xF4"
               "de ser iniciada (" +
               Tentativas(l.Tentativas) + ")";
    case TMotivo::Morta:
        return "encerrada \xE0 for\xE7"
               "a";
    case TMotivo::TempoEsgotado:
        // Zero decimal places: a Limite of 120.0 shows as "120".
        return "encerrada ap\xF3s " + Decimal(l.Limite, 0) + " s";
    case TMotivo::Malformada:
        return "resposta malformada";
    case TMotivo::Sinal:
        if (c > 128)
            return "terminou com o sinal " + std::to_string(c - 128);
        break;
    case TMotivo::Codigo:
        break;
    }
    return "terminou com o c\xF3"
           "digo " +
           std::to_string(c);
}

// What went wrong, for the lines under the table: the command's message, or its last words.
std::optional<std::string> ErroDaLoja(const TLoja& l) {
    // The summary's "erro" wins and is converted from UTF-8. Standard error is used only for a
    // tried store with no well-formed summary, so a store whose summary has no "erro" gives
    // nullopt.
    if (auto e = l.Campo("erro"))
        return DeUtf8(*e);
    if (l.Tentada() && !l.Resumo) {
        std::string t = ArgumentoParaTexto(l.Erros);
        while (!t.empty() && (t.back() == '\n' || t.back() == '\r'))
            t.pop_back();
        if (!t.empty())
            return t;
    }
    return std::nullopt;
}

std::string Decimal(double valor, int casas) {
    char texto[32];
    // "%.*f" with the place count as a parameter: Decimal(12.0, 1) gives "12.0".
    std::snprintf(texto, sizeof texto, "%.*f", casas, valor);
    return texto;
}

int CodigoDasLojas(const std::vector<TLoja>& lojas) {
    int pior = SaidaConcluida;
    // The rank differs from the codes' numeric order: failed above unreachable above stopped above
    // refused. Any other code ranks with success, so an empty list gives SaidaConcluida.
    auto peso = [](int c) {
        switch (c) {
        case SaidaFalhou:
            return 4;
        case SaidaInacessivel:
            return 3;
        case SaidaParada:
            return 2;
        case SaidaRecusada:
            return 1;
        default:
            return 0;
        }
    };
    for (const TLoja& l : lojas)
        if (peso(Desfecho(l)) > peso(pior))
            pior = Desfecho(l);
    return pior;
}

std::string TabelaDasLojas(const std::vector<TLoja>& lojas, bool verificar) {
    std::string saida;
    const std::vector<std::string> titulos = {"Loja",
                                              "C\xF3"
                                              "digo",
                                              "Filial",
                                              "Resultado",
                                              "Encontrados",
                                              "N\xE3o encontrados",
                                              "Caderno",
                                              "Segundos",
                                              "Relat\xF3rio"};
    std::vector<std::vector<std::string>> linhas;
    for (const TLoja& l : lojas) {
        // One row per store with the nine cells in the order of titulos. The booklet falls back to
        // the one the store already held, and the seconds stay blank for a store never tried.
        linhas.push_back(
            {ArgumentoParaTexto(l.Nome), DeUtf8(l.Campo("loja").value_or("")),
             l.Campo("filial").value_or(""), Resultado(l, verificar),
             l.Campo("encontrados").value_or(""), l.Campo("nao_encontrados").value_or(""),
             l.Campo("caderno").value_or(l.Campo("ja_tem.caderno").value_or("")),
             l.Tentada() ? Decimal(l.Segundos, 1) : "", DeUtf8(l.Campo("relatorio").value_or(""))});
    }
    // Each width is the longest of the title and its cells, counted in bytes with size().
    std::vector<size_t> larguras(titulos.size());
    for (size_t c = 0; c < titulos.size(); ++c) {
        larguras[c] = titulos[c].size();
        for (const auto& linha : linhas)
            larguras[c] = std::max(larguras[c], linha[c].size());
    }
    // Numbers to the right, texts to the left.
    const std::vector<bool> direita = {false, false, true, false, true, true, true, true, false};
    auto escreve = [&](const std::vector<std::string>& campos) {
        std::string t;
        for (size_t c = 0; c < campos.size(); ++c) {
            // Never negative, because each width was taken from these same cells.
            const std::string espaco(larguras[c] - campos[c].size(), ' ');
            t +=
                direita[c] ? espaco + campos[c] : campos[c] + (c + 1 < campos.size() ? espaco : "");
            if (c + 1 < campos.size())
                t += "  ";
        }
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        saida += t + '\n';
    };
    escreve(titulos);
    for (const auto& linha : linhas)
        escreve(linha);
    bool primeiro = true;
    for (const TLoja& l : lojas) {
        const auto erro = ErroDaLoja(l);
        // Messages are only listed for stores that have an error text and did not end with
        // SaidaConcluida, after one blank line.
        if (!erro || Desfecho(l) == SaidaConcluida)
            continue;
        if (primeiro)
            saida += '\n';
        primeiro = false;
        std::string t = "loja " + ArgumentoParaTexto(l.Nome) + ": " + *erro;
        // Only a store that failed part-way after creating its booklet gets the note that earlier
        // lines stay written.
        if (Desfecho(l) == SaidaFalhou && l.Campo("caderno"))
            t += " (o caderno " + *l.Campo("caderno") + " e as linhas anteriores ficam gravados)";
        saida += t + '\n';
    }
    return saida;
}

std::string JsonDasLojas(const TOpcoesImporta& o, const std::vector<TLoja>& lojas, int codigo) {
    // Paths go through CaminhoParaUtf8 and the system's texts through ParaUtf8, so the object is
    // all UTF-8.
    std::string t = "{\"arquivo\": " + TextoJson(CaminhoParaUtf8(o.Arquivo)) +
                    ", \"nome\": " + TextoJson(ParaUtf8(o.Nome)) +
                    ", \"verificacao\": " + (o.Verificar ? "true" : "false") + ", \"lojas\": [";
    for (size_t i = 0; i < lojas.size(); ++i) {
        const TLoja& l = lojas[i];
        const auto erro = ErroDaLoja(l);
        // "saida" is null for a store never tried, while "resultado" still describes it. "resumo"
        // embeds the store's own summary exactly as it was written.
        t += std::string(i ? ", " : "") + "{\"loja\": " + TextoJson(CaminhoParaUtf8(l.Nome)) +
             ", \"conf\": " + TextoJson(CaminhoParaUtf8(l.Conf)) +
             ", \"saida\": " + (l.Tentada() ? std::to_string(Desfecho(l)) : "null") +
             ", \"resultado\": " + TextoJson(ParaUtf8(Resultado(l, o.Verificar))) +
             ", \"tentativas\": " + std::to_string(l.Tentativas) +
             ", \"segundos\": " + Decimal(l.Segundos, 3) +
             ", \"cpu_segundos\": " + Decimal(l.Uso.SegundosCpu, 3) +
             ", \"memoria_kb\": " + std::to_string(l.Uso.MemoriaKb) +
             ", \"erro\": " + (erro ? TextoJson(ParaUtf8(*erro)) : "null") +
             ", \"resumo\": " + (l.Json.empty() ? "null" : l.Json) + "}";
    }
    // The top-level "erro" is always written as null here.
    return t + "], \"saida\": " + std::to_string(codigo) + ", \"erro\": null}\n";
}
