// The set-based import run against the window's run, on twin stores: for every booklet both
// must leave the same rows in every table, the same report byte for byte and the same words.
#include "ImportaConjuntoFixture.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <random>
#include <set>

namespace {

// The products every booklet below starts from: found by produto, found by barras only
// (a deleted and an inactive product), a barras row that is deleted, and a barras row naming a
// product that produto lacks.
const std::vector<std::string> Base = {
    "INSERT INTO produto (produto_id, barras, descricao, preco, apagado, tipo) VALUES "
    "(11, '7891000100103', 'ARROZ', 24.9, 'N', 'P'), (12, '0000000000789', 'PAO', 14.9, 'N', "
    "'P'), (13, '7891000300305', 'OLEO', 7.99, 'S', 'P'), (14, '7891000400401', 'ACUCAR', 4.79, "
    "'N', 'I'), (15, '7891000500507', 'CAFE', 17.9, 'N', 'P')",
    "INSERT INTO barras (produto_id, barras, apagado) VALUES (13, '7891000300312', 'N'), (14, "
    "'7891000400418', 'N'), (15, '7891000500514', 'S'), (99, '7891000999992', 'N'), (15, "
    "'7891000500521', 'N')"};

// One fixed booklet: SQL run after Base, offer lines without the header, the booklet name and the
// promotion flag.
struct Caso {
    const char* nome;
    std::vector<std::string> sql; // rows of the case, after Base
    // Each line is BARRAS;DESCRICAO;PRECO; with comma decimals; Oferta adds the header.
    std::vector<std::string> linhas;
    const char* caderno = "Ofertas de Natal";
    bool promocao = true;
};

// Each case aims at one way the two runs could part. Barcodes are found through produto or only
// through barras, and rows can be deleted, inactive or missing. Products and missing codes repeat,
// and barcodes are shared by several rows, carry trailing spaces or differ in letter case. Codes
// run past 13 digits, and the new key already has links. The promotion flag is off, and quotes and
// backslashes appear, which the two SQL modes escape differently. A collation matches a non-digit,
// and one file holds only its header.
const Caso Casos[] = {
    {"FoundMissingAndThroughBarras",
     {},
     {"7891000100103;ARROZ;12,90;", "789;PAO CURTO;3,5;", "7891000999999;NAO EXISTE;9,99;",
      "7891000300312;OLEO POR BARRAS;6,00;", "7891000400418;ACUCAR INATIVO;4,00;",
      "7891000500514;BARRAS APAGADO;1,00;", "7891000300305;OLEO APAGADO;2,00;",
      "7891000999992;SEM PRODUTO;8,00;"}},
    {"RepeatedProducts",
     {},
     {"7891000100103;ARROZ 1;1,00;", "7891000500507;CAFE;5,00;", "7891000100103;ARROZ 2;2,00;",
      "7891000500521;CAFE POR BARRAS;7,25;", "7891000100103;ARROZ 3;3,00;",
      "7891000999999;FALTA;1,00;", "7891000999999;FALTA DE NOVO;1,00;"}},
    {"DuplicateBarcodes",
     {"INSERT INTO produto (produto_id, barras, descricao, apagado, tipo) VALUES "
      "(30, '7891000600600', 'D30', 'N', 'P'), (20, '7891000600600', 'D20', 'N', 'P'), "
      "(25, '7891000600600', 'D25', 'S', 'P'), (22, '7891000600600', 'D22', 'N', 'I'), "
      "(26, '7891000600600', 'D26', 'N', 'P'), (31, '7891000800800 ', 'ESPACO', 'N', 'P'), "
      "(32, '7891000800800', 'SEM ESPACO', 'N', 'P'), (33, 'ABC0000000001', 'LETRAS', 'N', "
      "'P'), (34, '7891000900900  ', 'SO COM ESPACO', 'N', 'P')",
      "INSERT INTO barras (barras_id, produto_id, barras, apagado) VALUES "
      "(59, 41, '7891000700700', 'N'), (55, 40, '7891000700700', 'N'), (57, 42, '7891000700700', "
      "'S'), (70, 43, '7891000710710 ', 'N'), (71, 44, '7891000710710', 'N')",
      "DELETE FROM produto WHERE produto_id = 20",
      "INSERT INTO produto (produto_id, barras, descricao, apagado, tipo) VALUES "
      "(20, '7891000600600', 'D20 DE NOVO', 'N', 'P')"},
     {"7891000600600;DUPLICADO;1,00;", "7891000700700;DUPLICADO EM BARRAS;2,00;",
      "7891000800800;COM E SEM ESPACO;3,00;", "abc0000000001;OUTRA CAIXA;4,00;",
      "7891000710710;BARRAS COM ESPACO;5,00;", "7891000900900;SO COM ESPACO;6,00;"}},
    {"LongBarcodes",
     {"INSERT INTO produto (produto_id, barras, descricao) VALUES (16, '78910001001031', "
      "'QUATORZE'), (17, '12345678901234567890', 'VINTE')"},
     {"78910001001031;QUATORZE;1,00;", "12345678901234567890;VINTE;2,00;",
      "78910001001039;QUATORZE FALTANDO;3,00;", "7891000100103;TREZE;4,00;"}},
    {"LinksTheNewKeyAlreadyHas",
     {"INSERT INTO cadofertas (cadofertas_id, descricao, lojas_leram) VALUES (1, 'ANTERIOR', "
      "'X')",
      "INSERT INTO prodcadofertas (cadofertas_id, produto_id, pre_promo, apagado, lojas_leram) "
      "VALUES (2, 11, 1.5, 'S', 'X'), (1, 11, 9.5, 'S', 'X'), (2, 11, 2.5, 'S', 'Y'), "
      "(2, 12, NULL, 'S', 'X'), (2, 77, 3, 'S', 'X')"},
     {"7891000100103;ARROZ;12,90;", "789;PAO;3,00;", "7891000500507;CAFE;4,00;",
      "7891000500507;CAFE DE NOVO;5,00;"}},
    {"PromotionalPriceNotTicked",
     {},
     {"7891000100103;ARROZ;12,90;", "7891000100103;ARROZ;13,90;", "7891000300312;OLEO;6,00;"},
     "Ofertas de Natal",
     false},
    {"QuotesAndBackslashes",
     {"INSERT INTO produto (produto_id, barras, descricao) VALUES (35, '0000078\"91\\\\00', "
      "'ASPAS'), (36, '00000012\\'34', 'APOSTROFO')"},
     {"78\"91\\00;COM ASPAS;1,00;", "12'34;APOSTROFO;2,00;", "7891\"\\;FALTA \"ASPAS\" \\;3,00;",
      "\\\\;SO BARRAS \\\\;4,00;", "7891000100103;ARROZ;5,00;"},
     "Caderno \"Natal\" \\ fim \\\\"},
    // A collation under which a digit equals another character: the superscript two is
    // the digit two to utf8mb4_unicode_ci, and the row holding it comes first.
    {"OtherCollation",
     {"ALTER TABLE produto MODIFY barras VARCHAR(60) CHARACTER SET utf8mb4 COLLATE "
      "utf8mb4_unicode_ci NOT NULL DEFAULT ''",
      "INSERT INTO produto (produto_id, barras, descricao) VALUES (37, CONCAT('789100090090', "
      "_latin1 x'B2'), 'SOBRESCRITO'), (38, '7891000900902', 'DIGITO')"},
     {"7891000900902;DOIS;1,00;", "7891000100103;ARROZ;2,00;", "789;PAO;3,00;"}},
    {"OnlyTheHeading", {}, {}},
};

// Lets gtest print a case by its name rather than by the bytes of the struct.
void PrintTo(const Caso& caso, std::ostream* saida) {
    *saida << caso.nome;
}

using Parametro = std::tuple<Caso, Motor, bool>;

// Each parameter is one case, one engine, and whether NO_BACKSLASH_ESCAPES is in the SQL mode.
class Diferencial : public Gemeos, public testing::WithParamInterface<Parametro> {};

// Base runs before the case's SQL, which may change or refer to Base's rows. The window's run goes
// first, on the shared server, then the set-based run on the twin. Every case, the heading-only
// one included, must leave resultado.Alterou set.
TEST_P(Diferencial, LeavesTheRowsAndTheReportOfTheWindowsRun) {
    const auto& [caso, motor, semBarraInvertida] = GetParam();
    std::vector<std::string> sql = Base;
    sql.insert(sql.end(), caso.sql.begin(), caso.sql.end());
    Prepara(motor, semBarraInvertida, sql);
    Oferta(caso.linhas, caso.caderno, caso.promocao);
    ImportaPorLinha();
    ImportaConjunto();
    ComparaGemeos();
    EXPECT_TRUE(resultado.Alterou);
}

// Builds a test name from the three parameters. For example, RepeatedProducts on MyISAM without
// backslash escapes gives "RepeatedProducts_MyISAM_NoBackslashEscapes".
std::string NomeDoCaso(const testing::TestParamInfo<Parametro>& info) {
    const auto& [caso, motor, semBarraInvertida] = info.param;
    return std::string(caso.nome) + (motor == Motor::InnoDB ? "_InnoDB" : "_MyISAM") +
           (semBarraInvertida ? "_NoBackslashEscapes" : "_BackslashEscapes");
}

// Nine cases times two engines times both SQL modes makes 36 tests.
INSTANTIATE_TEST_SUITE_P(Cadernos, Diferencial,
                         testing::Combine(testing::ValuesIn(Casos),
                                          testing::Values(Motor::InnoDB, Motor::MyISAM),
                                          testing::Bool()),
                         NomeDoCaso);

// A store and a booklet drawn from a seed: barcodes shared by several products and by barras
// rows, deleted and inactive rows, barras rows naming missing products, links the new key
// already has, prices of up to four decimals; the set-based store's packets kept small on
// every other seed, so that every list is cut into many statements.
struct Sorteio {
    // A given seed always yields the same sequence, so a failing seed can be replayed.
    explicit Sorteio(unsigned semente) : gerador(semente) {}

    // Uniform in 0..n-1, so n must be at least 1. For example, Ate(5) is zero about one time in
    // five.
    int Ate(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gerador); }
    // Worked examples: Barras(3) gives 3 * 7919 = 23757, not a multiple of five, so
    // "7891000023757". Barras(5) gives 39595 and "0000000039595". Every index used here gives 13
    // characters.
    std::string Barras(int i) {
        char b[32];
        // every fifth with leading zeros, which the file may leave out
        std::snprintf(b, sizeof b, i % 5 ? "78910%08d" : "00000%08d", i * 7919 % 100000000);
        return b;
    }
    // The whole part is 0..999 with exactly four decimals; for example, 37 and 52 give "37,0052".
    std::string Preco() {
        char p[32];
        std::snprintf(p, sizeof p, "%d,%04d", Ate(1000), Ate(10000));
        return p;
    }

    std::vector<std::string> Linhas() {
        std::vector<std::string> sql;
        std::string produtos = "INSERT INTO produto (produto_id, barras, descricao, apagado, "
                               "tipo) VALUES ";
        // Keys 1..60 are inserted in shuffled order, so insertion order does not follow key order.
        std::vector<int> ids(60);
        for (int i = 0; i < 60; ++i)
            ids[i] = i + 1;
        std::shuffle(ids.begin(), ids.end(), gerador);
        // Barcodes come from only 30 indices for 60 products, so many products share one.
        // Ate(5)==0 marks about one in five deleted, and Ate(6)==0 about one in six inactive
        // ('I').
        for (int i = 0; i < 60; ++i)
            produtos += (i ? ", (" : "(") + std::to_string(ids[i]) + ", '" + Barras(Ate(30)) +
                        "', 'P" + std::to_string(ids[i]) + "', '" + (Ate(5) ? "N" : "S") + "', '" +
                        (Ate(6) ? "P" : "I") + "')";
        sql.push_back(produtos);
        std::string barras = "INSERT INTO barras (barras_id, produto_id, barras, apagado) VALUES ";
        // barras_id runs 100, 97, 94 down to 13, distinct and descending. produto_id 1..70 can
        // name keys produto lacks. Indices 20..44 make codes 20..29 overlap produto's, while
        // 30..44 exist only here.
        for (int i = 0; i < 30; ++i)
            barras += (i ? ", (" : "(") + std::to_string(100 - i * 3 % 100) + ", " +
                      std::to_string(1 + Ate(70)) + ", '" + Barras(20 + Ate(25)) + "', '" +
                      (Ate(4) ? "N" : "S") + "')";
        sql.push_back(barras);
        // A first link to product 0, then ten more under booklet 1 to products 1..70, with repeats
        // possible and prices 0..49.
        std::string ligacoes = "INSERT INTO prodcadofertas (cadofertas_id, produto_id, "
                               "pre_promo, apagado, lojas_leram) VALUES (1, 0, 0, 'S', 'X')";
        for (int i = 0; i < 10; ++i)
            ligacoes += ", (1, " + std::to_string(1 + Ate(70)) + ", " + std::to_string(Ate(50)) +
                        ", '" + (Ate(2) ? "S" : "N") + "', 'X')";
        sql.push_back(ligacoes);
        return sql;
    }

    std::vector<std::string> Oferta(int n) {
        std::vector<std::string> linhas;
        for (int i = 0; i < n; ++i) {
            // Indices 0..49: 0..29 can hit produto, 20..44 barras, and 45..49 neither. Half the
            // codes with leading zeros lose them, so "0000000039595" becomes "39595".
            std::string b = Barras(Ate(50));
            if (b[0] == '0' && Ate(2))
                b.erase(0, b.find_first_not_of('0'));
            linhas.push_back(b + ";ITEM " + std::to_string(i) + ";" + Preco() + ";");
        }
        return linhas;
    }

    std::mt19937 gerador;
};

// The parameter is the engine and the SQL-mode choice; the seeds run inside one test.
class Sorteados : public Gemeos, public testing::WithParamInterface<std::tuple<Motor, bool>> {};

TEST_P(Sorteados, LeaveTheRowsAndTheReportOfTheWindowsRun) {
    const auto& [motor, semBarraInvertida] = GetParam();
    // Seeds 1 to 4 run in turn on the same fixture, so anything the previous seed left must be
    // reset below.
    for (unsigned semente = 1; semente <= 4; ++semente) {
        SCOPED_TRACE("seed " + std::to_string(semente));
        Sorteio sorteio(semente);
        Prepara(motor, semBarraInvertida, sorteio.Linhas());
        // On odd seeds the twin's packet limit drops to 4096 bytes, and even seeds restore the
        // recorded value. TearDown also restores it after the test.
        gemeo()->Exec("SET GLOBAL max_allowed_packet = " +
                      (semente % 2 ? "4096"s : pacoteOriginal()));
        // Each seed writes 300 to 399 lines, and Ate(2), 0 or 1, becomes the promotion flag.
        Oferta(sorteio.Oferta(300 + sorteio.Ate(100)), "Sorteio", sorteio.Ate(2));
        for (Loja* l : {&porLinha, &conjunto}) {
            // The windows outlive a seed, so the previous seed's messages are cleared before
            // comparing.
            l->janela.Mensagens.clear();
            l->conexao.Disconnect(); // a new session takes the new modes
        }
        // Removed so the existence check in ComparaGemeos reflects this seed's runs, not a report
        // left by the one before.
        std::filesystem::remove(Relatorio("por-linha.txt"));
        std::filesystem::remove(Relatorio("conjunto.txt"));
        ImportaPorLinha();
        ImportaConjunto();
        ComparaGemeos();
        // Stops at the first seed that fails, so its trace is the last one reported.
        if (HasFailure())
            return;
    }
}

// Two engines times both SQL modes makes four tests, each running four seeds.
INSTANTIATE_TEST_SUITE_P(Sementes, Sorteados,
                         testing::Combine(testing::Values(Motor::InnoDB, Motor::MyISAM),
                                          testing::Bool()));

} // namespace
