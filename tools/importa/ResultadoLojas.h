#pragma once
// What importa-caderno --lojas knows of each store and tells of it at the end: each store's
// outcome and result, the messages of those that did not end well, the table for people and
// the JSON object for scripts, and the rollout's exit code.
#include "platform/Processos.h"
#include "tools/importa/LeituraJson.h"
#include "tools/importa/OpcoesImporta.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

// How a store's command ended, as the rollout saw it.
struct TFimDaLoja {
    enum class Inicio { NaoTentada, NaoIniciou, Iniciou };
    // What the rollout did to it: nothing, asked it to stop (the first Ctrl+C), ended it at once
    // (the second), or ended it for running past the store's time.
    enum class PorNos { Nada, Parada, Morta, TempoEsgotado };
    Inicio Comeco = Inicio::NaoTentada;
    int Codigo = 0; // its exit code: 128 + n for signal n on POSIX, the process's code on Windows
    PorNos Pedido = PorNos::Nada;
    std::optional<int> Resposta; // "saida" of the summary it printed, when that was well-formed
};

// Why a store has its outcome: its own summary, or what the rollout saw instead.
enum class TMotivo {
    Resposta,
    NaoTentada,
    NaoIniciou,
    Morta,
    TempoEsgotado,
    Malformada,
    Sinal,
    Codigo
};

struct TDesfecho {
    int Codigo; // as a one-store exit code
    TMotivo Motivo;
};

// The store's outcome. Its summary is believed only when it is well-formed and says the code
// the process ended with; nothing else a store does or prints decides more. A store never
// tried was stopped (3); one whose program could not be started wrote nothing (4, tried again);
// any end that leaves what it wrote unknown (ended by us, by a signal, a crash, an answer that
// is no summary) failed part-way (2).
TDesfecho DesfechoDaLoja(const TFimDaLoja& fim);

// The "saida" of a store's summary when every number it holds is a whole one; nullopt for a
// summary that is none (so that nothing it says is believed).
std::optional<int> RespostaDoResumo(const std::optional<std::map<std::string, TValorJson>>& resumo);

// One store of the rollout.
struct TLoja {
    std::string Nome;      // the .conf file's name without ".conf", as the file system has it
    std::string Conf;      // the connection file's path, as the system takes it
    std::string Relatorio; // the report's path, as the system takes it
    int Tentativas = 0;
    std::chrono::steady_clock::time_point NaoAntes{};
    TFimDaLoja Fim;      // of its last try
    double Segundos = 0; // its last try's
    double Limite = 0;   // the seconds a try may take before the rollout ends it
    TUsoDoFilho Uso;
    std::string Json;                                        // its command's summary, as written
    std::optional<std::map<std::string, TValorJson>> Resumo; // ... and as read, when well-formed
    std::string Erros; // what its command said on standard error

    bool Tentada() const { return Fim.Comeco != TFimDaLoja::Inicio::NaoTentada; }
    // A member of the summary; nullopt when there is none or it is null.
    std::optional<std::string> Campo(const std::string& nome) const {
        if (!Resumo)
            return std::nullopt;
        auto i = Resumo->find(nome);
        if (i == Resumo->end() || i->second.Tipo == TValorJson::Tipo::Nulo)
            return std::nullopt;
        return i->second.Texto;
    }
    // A whole-number member of the summary; 0 when there is none.
    long long Numero(const std::string& nome) const {
        if (!Resumo)
            return 0;
        auto i = Resumo->find(nome);
        return i == Resumo->end() ? 0 : InteiroJson(i->second).value_or(0);
    }
};

// The store's outcome as a one-store exit code.
int Desfecho(const TLoja& loja);
// The result column: short, in the system's text.
std::string Resultado(const TLoja& loja, bool verificar);
// What went wrong: the command's message, or its last words on standard error.
std::optional<std::string> ErroDaLoja(const TLoja& loja);
// The rollout's exit code: 2 when any store failed part-way; else 4 when a store stayed
// unreachable; else 3 when stopped; else 1 when refused; 0 when every store ended well.
int CodigoDasLojas(const std::vector<TLoja>& lojas);
// The table, then the messages of the stores that did not end well: the system's text.
std::string TabelaDasLojas(const std::vector<TLoja>& lojas, bool verificar);
// One JSON object: the booklet, each store (with its own command's summary) and the code.
std::string JsonDasLojas(const TOpcoesImporta& opcoes, const std::vector<TLoja>& lojas, int codigo);
// A number with a fixed count of decimal places.
std::string Decimal(double valor, int casas);
