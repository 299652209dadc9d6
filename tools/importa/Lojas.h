#pragma once
// importa-caderno --lojas: one booklet into every store of the chain. Each store is a .conf
// file (connection.conf's format) of the folders given; each runs this same command for one
// store (--conf, --relatorio, --json and, unless --importar-de-novo, --pular-se-ja-tem) in a
// process of its own, so that one store's fault, hang or crash touches no other; at most
// --simultaneas at once. A store that cannot be reached (4) is tried again after the others,
// with a growing pause, up to --tentativas times, and so is one whose program could not be
// started; one that failed part-way (2) never is. Each store waits at most --tempo-limite for
// its server at each step, and a store that runs past LimiteDaLoja is ended.
// Ctrl+C: the first stops every running store between two lines and starts no other; the
// second ends them all at once. The table (or, with --json, one object with an array of the
// stores) is written at the end however it ends.
#include "tools/importa/OpcoesImporta.h"

#include <chrono>
#include <iosfwd>
#include <string>

// The pause before a store's next try: the base times the tries so far.
inline constexpr std::chrono::seconds PausaEntreTentativas{2};

// The seconds a store's try may take before the rollout ends it (reported failed part-way, what
// it wrote unknown): a generous bound on a command that waits at most tempoLimite for each step,
// a few before its first line and one for each line, so that it is met only by a store that
// hangs where no time limit reaches (a stopped process, a report on a share that hangs).
inline double LimiteDaLoja(int tempoLimite, size_t linhas) {
    return static_cast<double>(tempoLimite) * (5.0 + static_cast<double>(linhas));
}

// The exit code of the whole rollout: 2 when any store failed part-way; else 4 when a store
// stayed unreachable; else 3 when stopped; else 1 when a store or the whole command was
// refused; 0 when every store was imported, checked or already had the booklet.
int ImportaLojas(const TOpcoesImporta& opcoes, std::ostream& saida, std::ostream& erros,
                 bool terminal);
