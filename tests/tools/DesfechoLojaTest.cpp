// How a store of the rollout ended, turned into its outcome: every way a store's command can
// end, and the summaries whose word is taken or not.
#include "tools/importa/ImportaCaderno.h"
#include "tools/importa/ResultadoLojas.h"

#include <gtest/gtest.h>

namespace {

using Inicio = TFimDaLoja::Inicio;
using PorNos = TFimDaLoja::PorNos;

// One table case: its label, the end handed to DesfechoDaLoja, and the code and reason it must
// produce. The end's fields are how the start went, the exit code, what the rollout itself did to
// the process, and the code the summary gave, if any.
struct Row {
    const char* what;
    TFimDaLoja end;
    int code;
    TMotivo why;
};

// The unsigned value converted to int is negative, which is how an int exit code holds it.
constexpr int StatusControlCExit = static_cast<int>(0xC000013AU);

// Every kind of end, with the code the rollout gives the store for it.
const Row Rows[] = {
    {"never tried: a stop came first",
     {Inicio::NaoTentada, 0, PorNos::Nada, {}},
     3,
     TMotivo::NaoTentada},
    {"its program could not be started",
     {Inicio::NaoIniciou, 0, PorNos::Nada, {}},
     4,
     TMotivo::NaoIniciou},
    {"imported", {Inicio::Iniciou, 0, PorNos::Nada, 0}, 0, TMotivo::Resposta},
    {"refused", {Inicio::Iniciou, 1, PorNos::Nada, 1}, 1, TMotivo::Resposta},
    {"failed part-way", {Inicio::Iniciou, 2, PorNos::Nada, 2}, 2, TMotivo::Resposta},
    {"stopped between lines", {Inicio::Iniciou, 3, PorNos::Parada, 3}, 3, TMotivo::Resposta},
    {"unreachable", {Inicio::Iniciou, 4, PorNos::Nada, 4}, 4, TMotivo::Resposta},
    {"ended well just before the second Ctrl+C",
     {Inicio::Iniciou, 0, PorNos::Morta, 0},
     0,
     TMotivo::Resposta},
    {"killed on Windows (TerminateProcess, code 1)",
     {Inicio::Iniciou, 1, PorNos::Morta, {}},
     2,
     TMotivo::Morta},
    {"killed on POSIX (SIGKILL)", {Inicio::Iniciou, 128 + 9, PorNos::Morta, {}}, 2, TMotivo::Morta},
    {"ended for running past its time",
     {Inicio::Iniciou, 128 + 9, PorNos::TempoEsgotado, {}},
     2,
     TMotivo::TempoEsgotado},
    {"ended past its time on Windows",
     {Inicio::Iniciou, 1, PorNos::TempoEsgotado, {}},
     2,
     TMotivo::TempoEsgotado},
    {"a second SIGTERM while it wrote",
     {Inicio::Iniciou, 128 + 15, PorNos::Parada, {}},
     2,
     TMotivo::Sinal},
    {"a Ctrl+Break it did not take on Windows",
     {Inicio::Iniciou, StatusControlCExit, PorNos::Parada, {}},
     2,
     TMotivo::Sinal},
    {"a crash", {Inicio::Iniciou, 128 + 11, PorNos::Nada, {}}, 2, TMotivo::Sinal},
    {"ended 1 with no summary", {Inicio::Iniciou, 1, PorNos::Nada, {}}, 2, TMotivo::Malformada},
    {"ended 0 with no summary", {Inicio::Iniciou, 0, PorNos::Nada, {}}, 2, TMotivo::Malformada},
    {"a summary that says another code",
     {Inicio::Iniciou, 0, PorNos::Nada, 4},
     2,
     TMotivo::Malformada},
    {"an exit code of none of ours", {Inicio::Iniciou, 7, PorNos::Nada, {}}, 2, TMotivo::Codigo},
    {"an exit code of none of ours with a summary",
     {Inicio::Iniciou, 7, PorNos::Nada, 7},
     2,
     TMotivo::Codigo},
};

// Lets gtest name a failing parameter by its label instead of dumping the struct's bytes.
void PrintTo(const Row& r, std::ostream* os) {
    *os << r.what;
}

class Outcomes : public testing::TestWithParam<Row> {};

TEST_P(Outcomes, EachEndGivesItsCode) {
    const Row& r = GetParam();
    const TDesfecho d = DesfechoDaLoja(r.end);
    EXPECT_EQ(d.Codigo, r.code) << r.what;
    EXPECT_EQ(d.Motivo, r.why) << r.what;
}

// One test per row of Rows, numbered in table order.
INSTANTIATE_TEST_SUITE_P(Table, Outcomes, testing::ValuesIn(Rows));

// The summary's word counts only when every number in it is a whole one and its code is one
// of the command's.
TEST(Outcomes, ASummaryIsBelievedOnlyWhenWellFormed) {
    // Each JSON text is paired with the code read from "saida", or nullopt. Exponent, fraction and
    // overflowing numbers, a bare minus, a quoted code, code 5, a missing "saida" and text after
    // the object are all refused, while code 4 is taken.
    const std::vector<std::pair<const char*, std::optional<int>>> rows = {
        {"{\"processadas\": 3, \"caderno\": null, \"saida\": 0}", 0},
        {"{\"processadas\": 3, \"ja_tem\": {\"caderno\": 7}, \"saida\": 4}", 4},
        {"{\"processadas\": 1e5, \"saida\": 0}", std::nullopt},
        {"{\"processadas\": 2.5, \"saida\": 0}", std::nullopt},
        {"{\"processadas\": 99999999999999999999, \"saida\": 0}", std::nullopt},
        {"{\"processadas\": -, \"saida\": 0}", std::nullopt},
        {"{\"processadas\": 3, \"saida\": \"0\"}", std::nullopt},
        {"{\"processadas\": 3, \"saida\": 5}", std::nullopt},
        {"{\"processadas\": 3}", std::nullopt},
        {"{\"saida\": 0} e mais", std::nullopt},
    };
    for (const auto& [json, saida] : rows)
        EXPECT_EQ(RespostaDoResumo(LeObjetoJson(json)), saida) << json;
}

// What the table says of the ends the rollout sees for itself.
TEST(Outcomes, TheResultColumnNamesTheEnd) {
    // These two fields surface in the texts: 2 in "(2 tentativas)" and 605 in "após 605 s".
    TLoja l;
    l.Tentativas = 2;
    l.Limite = 605;
    // The texts are Windows-1252 bytes. Each literal is split after an escape such as \xF4 or \xE7
    // because a hexadecimal escape swallows every hex digit that follows, and the next letters,
    // "de" and "a", are hex digits. Exit 143 is 128 + 15, hence "sinal 15".
    const std::vector<std::pair<TFimDaLoja, std::string>> rows = {
        {{Inicio::NaoTentada, 0, PorNos::Nada, {}}, "n\xE3o iniciada"},
        {{Inicio::NaoIniciou, 0, PorNos::Nada, {}},
         "n\xE3o p\xF4"
         "de ser iniciada (2 tentativas)"},
        {{Inicio::Iniciou, 1, PorNos::Morta, {}},
         "encerrada \xE0 for\xE7"
         "a"},
        {{Inicio::Iniciou, 137, PorNos::TempoEsgotado, {}}, "encerrada ap\xF3s 605 s"},
        {{Inicio::Iniciou, 143, PorNos::Parada, {}}, "terminou com o sinal 15"},
        {{Inicio::Iniciou, 0, PorNos::Nada, {}}, "resposta malformada"},
    };
    for (const auto& [fim, texto] : rows) {
        l.Fim = fim;
        EXPECT_EQ(Resultado(l, false), texto);
    }
}

} // namespace
