// The set-based run beyond the plain import: a price error refuses the booklet before any
// write, an earlier booklet left part-way is completed to the window's full run's rows, a
// complete one is left alone, the statements stay few and below the server's packet, and a
// stop between statements ends the run as the window's Cancel does.
#include "ImportaConjuntoFixture.h"

#include <algorithm>

namespace {

// Products 10 and 16 share a barcode, 13 is marked deleted, and 13 and 15 also have a second
// barcode in the barras table.
const std::vector<std::string> Loja = {
    "INSERT INTO produto (produto_id, barras, descricao, preco, apagado, tipo) VALUES "
    "(11, '7891000100103', 'ARROZ', 24.9, 'N', 'P'), (12, '0000000000789', 'PAO', 14.9, 'N', "
    "'P'), (13, '7891000300305', 'OLEO', 7.99, 'S', 'P'), (15, '7891000500507', 'CAFE', 17.9, "
    "'N', 'P'), (16, '7891000600600', 'D16', 0, 'N', 'P'), (10, '7891000600600', 'D10', 0, 'N', "
    "'P')",
    "INSERT INTO barras (produto_id, barras, apagado) VALUES (13, '7891000300312', 'N'), "
    "(15, '7891000500521', 'N')"};

// Seven of these lines count as found and FALTA does not. ARROZ and CAFE each appear twice, so
// five distinct products are linked: the five and seven the tests below rely on.
const std::vector<std::string> Linhas = {
    "7891000100103;ARROZ;1,00;",           "789;PAO;2,00;",
    "7891000999999;FALTA;3,00;",           "7891000300312;OLEO POR BARRAS;4,00;",
    "7891000100103;ARROZ DE NOVO;5,00;",   "7891000600600;DUPLICADO;6,00;",
    "7891000500521;CAFE POR BARRAS;7,00;", "7891000500507;CAFE;8,00;"};

// Only the first six characters are compared, lowercased, so "INSERT" and "update" both count as
// writes.
bool Escreve(const std::string& comando) {
    std::string inicio = comando.substr(0, 6);
    std::transform(inicio.begin(), inicio.end(), inicio.begin(), ::tolower);
    return inicio == "insert" || inicio == "update" || inicio == "delete";
}

// The whole booklet is read before anything is written, so a bad price on its last line leaves the
// tables, the statements sent and the report file as they were.
TEST_F(Gemeos, APriceErrorOnTheLastLineRefusesTheBookletBeforeAnyWrite) {
    Prepara(Motor::InnoDB, false, Loja);
    std::vector<std::string> linhas = Linhas;
    linhas.push_back("7891000100103;ARROZ;12,9x;");
    Oferta(linhas, "Ofertas", true);
    const std::string antes = Tabelas(*gemeo());
    const size_t marca = gemeo()->Mark();
    auto ctx = conjunto.Contexto(Relatorio("conjunto.txt"));
    try {
        ImportaOfertasConjunto(conjunto.janela, ctx, std::nullopt, resultado);
        ADD_FAILURE() << "the price was taken";
    } catch (const EPrecoInvalido& e) {
        EXPECT_EQ(e.Message(), "'12,9x' is not a valid floating point value");
        // The line is counted from 1: nine lines, and the ninth is the bad one.
        EXPECT_EQ(e.Linha, linhas.size());
    }
    // The progress stays at the input stage with no booklet row id.
    EXPECT_EQ(ctx.Andamento.Atual, TAndamentoImportacao::Etapa::Entradas);
    EXPECT_EQ(ctx.Andamento.Linha, linhas.size());
    EXPECT_FALSE(ctx.Andamento.CadOfertasId);
    EXPECT_FALSE(resultado.Alterou);
    EXPECT_EQ(Tabelas(*gemeo()), antes);
    for (const auto& comando : ClientStatementsSince(*gemeo(), marca))
        EXPECT_FALSE(Escreve(comando)) << comando;
    EXPECT_FALSE(std::filesystem::exists(Relatorio("conjunto.txt")));
}

// The window's run and the set-based run are each made to check only, on MyISAM, and must agree
// with each other and change nothing.
TEST_F(Gemeos, ACheckWritesNothingAndReportsAsTheWindowsCheck) {
    Prepara(Motor::MyISAM, true, Loja);
    Oferta(Linhas, "Ofertas", true);
    const std::string antes = Tabelas(*gemeo());
    auto ctx = porLinha.Contexto(Relatorio("por-linha.txt"));
    ctx.SoVerificar = true;
    ImportaOfertas(porLinha.janela, ctx);
    porLinha.andamento = ctx.Andamento;
    ImportaConjunto(std::nullopt, true);
    ComparaGemeos();
    EXPECT_EQ(Tabelas(*gemeo()), antes);
    EXPECT_FALSE(resultado.Alterou);
    // No booklet row exists yet, so the link of each of the five found products counts as missing.
    EXPECT_EQ(resultado.LigacoesFaltando, 5); // every product found, as for a new booklet
}

// The window's run stopped after so many lines, then the set-based run given its key.
class Completa : public Gemeos, public testing::WithParamInterface<std::tuple<Motor, int>> {};

// The hook sets Parar when the run reports line feitas + 1: with 0 the window stops before its
// first line, and with 7 before the last of the eight.
TEST_P(Completa, AStoppedBookletEndsWithTheFullRunsRows) {
    const auto [motor, feitas] = GetParam();
    Prepara(motor, false, Loja);
    Oferta(Linhas, "Ofertas", true);
    ImportaPorLinha();
    conjunto.janela.AoProcessar = [&](int n) {
        if (n == feitas + 1)
            conjunto.janela.Parar = "S";
    };
    auto ctx = conjunto.Contexto(Relatorio("conjunto.txt"));
    ImportaOfertas(conjunto.janela, ctx);
    ASSERT_EQ(ctx.Andamento.Atual, TAndamentoImportacao::Etapa::Parada);
    ASSERT_EQ(ctx.Andamento.CadOfertasId, 1);
    // Makes sure the stop left some rows out, or there would be nothing to complete.
    ASSERT_NE(Tabelas(*gemeo()), Tabelas(TestServer::Shared())) << "nothing left to complete";
    // With one product already linked, four links are missing.
    const int faltando =
        std::stoi(gemeo()->Scalar("SELECT 5 - COUNT(DISTINCT produto_id) FROM prodcadofertas",
                                  Banco(motor))); // five products are found

    // A check first: it tells what is missing and writes nothing.
    const std::string parcial = Tabelas(*gemeo());
    // The stop hook is removed, so the check and the completion run to the end.
    conjunto.janela.AoProcessar = nullptr;
    ImportaConjunto(1, true);
    EXPECT_EQ(conjunto.erro, "");
    EXPECT_EQ(Tabelas(*gemeo()), parcial);
    EXPECT_FALSE(resultado.Alterou);
    EXPECT_EQ(resultado.LigacoesFaltando, faltando);
    // In a check the inserted count tells what would be inserted, though nothing is written.
    EXPECT_EQ(resultado.LigacoesInseridas, faltando);

    conjunto.janela.Mensagens.clear();
    // Messages and the report are cleared, so only the completing run's output is compared.
    std::filesystem::remove(Relatorio("conjunto.txt"));
    ImportaConjunto(1);
    ComparaGemeos();
    EXPECT_TRUE(resultado.Alterou);
    EXPECT_EQ(resultado.LigacoesFaltando, faltando);
    EXPECT_EQ(resultado.LigacoesInseridas, faltando);
}

// Two engines times four stopping points make eight cases.
INSTANTIATE_TEST_SUITE_P(Paradas, Completa,
                         testing::Combine(testing::Values(Motor::InnoDB, Motor::MyISAM),
                                          testing::Values(0, 1, 4, 7)));

TEST_F(Gemeos, ACompleteBookletIsLeftAsItIs) {
    Prepara(Motor::InnoDB, false, Loja);
    Oferta(Linhas, "Ofertas", true);
    auto ctx = conjunto.Contexto(Relatorio("conjunto.txt"));
    ImportaOfertas(conjunto.janela, ctx);
    ASSERT_EQ(ctx.Andamento.Atual, TAndamentoImportacao::Etapa::Concluida);
    const std::string completo = Tabelas(*gemeo());
    conjunto.janela.Mensagens.clear();
    const size_t marca = gemeo()->Mark();
    ImportaConjunto(1);
    EXPECT_EQ(conjunto.erro, "");
    EXPECT_EQ(Tabelas(*gemeo()), completo);
    for (const auto& comando : ClientStatementsSince(*gemeo(), marca))
        EXPECT_FALSE(Escreve(comando)) << comando;
    EXPECT_FALSE(resultado.Alterou);
    EXPECT_EQ(resultado.LigacoesFaltando, 0);
    EXPECT_EQ(resultado.LigacoesInseridas, 0);
    EXPECT_EQ(conjunto.janela.Mensagens,
              std::vector<std::string>{
                  "O caderno 1 j\xE1 tem todos os produtos encontrados: nada foi gravado."});
    // These count lines, not distinct products: seven lines found, FALTA not.
    EXPECT_EQ(conjunto.andamento.Encontrados, 7);
    EXPECT_EQ(conjunto.andamento.NaoEncontrados, 1);
}

// 300 products, each found by its own barcode: one lookup, one insert of links, one update of
// products; with the server's packet at its smallest, many of each, every one below it.
TEST_F(Gemeos, TheStatementsAreFewAndBelowTheServersPacket) {
    std::string produtos = "INSERT INTO produto (produto_id, barras) VALUES ";
    std::vector<std::string> linhas;
    for (int i = 1; i <= 300; ++i) {
        const std::string barras = std::to_string(7890000000000 + i);
        produtos += (i > 1 ? ", (" : "(") + std::to_string(i) + ", '" + barras + "')";
        // A price "i,5" is i + 0.5, which the final check compares with produto_id + 0.5.
        linhas.push_back(barras + ";P;" + std::to_string(i) + ",5;");
    }
    // The empty value keeps the server's packet size; "1024" sets it to 1024 bytes.
    for (const char* pacote : {"", "1024"}) {
        SCOPED_TRACE(std::string("max_allowed_packet ") + pacote);
        Prepara(Motor::InnoDB, false, {produtos});
        if (*pacote)
            gemeo()->Exec("SET GLOBAL max_allowed_packet = "s + pacote);
        // A global server variable reaches only new sessions, so the connection is dropped and
        // made again.
        conjunto.conexao.Disconnect();
        Oferta(linhas, "Ofertas", true);
        const size_t marca = gemeo()->Mark();
        ImportaConjunto();
        ASSERT_EQ(conjunto.erro, "");
        const auto enviados = ClientStatementsSince(*gemeo(), marca);
        auto conta = [&](std::string_view inicio) {
            return std::count_if(enviados.begin(), enviados.end(), [&](const std::string& c) {
                return c.compare(0, inicio.size(), inicio) == 0;
            });
        };
        const auto buscas = conta("select barras, produto_id from produto");
        const auto ligacoes = conta("insert into prodcadofertas");
        const auto produtosAtualizados = conta("update produto");
        EXPECT_EQ(conta("select * from"), 0) << "a lookup by the window's statement";
        EXPECT_EQ(conta("select barras, produto_id from barras"), 0);
        EXPECT_EQ(conta("update prodcadofertas"), 0);
        if (!*pacote) {
            // Seven statements in all: the lookup, the link insert and the product update, plus
            // four more not counted here.
            EXPECT_EQ(enviados.size(), 7u);
            EXPECT_EQ(buscas, 1);
            EXPECT_EQ(ligacoes, 1);
            EXPECT_EQ(produtosAtualizados, 1);
        } else {
            EXPECT_GT(buscas, 10);
            EXPECT_GT(ligacoes, 10);
            EXPECT_GT(produtosAtualizados, 10);
            // Each statement must fit the 1024-byte packet, which forces the work into many
            // smaller statements.
            for (const auto& c : enviados)
                EXPECT_LT(c.size(), 1024u) << c;
        }
        EXPECT_EQ(gemeo()->Scalar("SELECT COUNT(*) FROM prodcadofertas", "loja_innodb"), "300");
        EXPECT_EQ(gemeo()->Scalar("SELECT COUNT(*) FROM produto WHERE preco_pro = produto_id + "
                                  "0.5 AND lojas_leram = 'C'",
                                  "loja_innodb"),
                  "300");
    }
}

// A stop asked for at each chance the run gives the window: before the booklet row nothing is
// written; after it the run ends there (the caller rolls back); either way the window is back
// to idle, without a report or a word.
TEST_F(Gemeos, AStopEndsTheRunBetweenStatements) {
    FakeWindow& janela = conjunto.janela;
    auto corre = [&](int chance) {
        Prepara(Motor::InnoDB, false, Loja);
        Oferta(Linhas, "Ofertas", true);
        janela.Processamentos = 0;
        janela.Mensagens.clear();
        std::filesystem::remove(Relatorio("conjunto.txt"));
        // The lambda copies chance and holds janela by reference, so it still sees the same window
        // after corre returns.
        janela.AoProcessar = [&janela, chance](int n) {
            if (n == chance)
                janela.Parar = "S";
        };
        ImportaConjunto();
        ASSERT_EQ(conjunto.erro, "");
    };
    // No chance is numbered 0, so this run never stops and counts the chances the run gives.
    corre(0); // no stop: how many chances the run gives
    ASSERT_EQ(conjunto.andamento.Atual, TAndamentoImportacao::Etapa::Concluida);
    const int chances = janela.Processamentos;
    EXPECT_GT(chances, 5) << "the lookups, the booklet and each write give a chance";
    for (int chance = 2; chance <= chances; ++chance) {
        SCOPED_TRACE("stop at chance " + std::to_string(chance));
        corre(chance);
        EXPECT_EQ(conjunto.andamento.Atual, TAndamentoImportacao::Etapa::Parada);
        const std::string cadernos =
            gemeo()->Scalar("SELECT COUNT(*) FROM cadofertas", "loja_innodb");
        // The booklet row is present exactly when the run got an id for it before stopping.
        EXPECT_EQ(cadernos, conjunto.andamento.CadOfertasId ? "1" : "0");
        EXPECT_EQ(resultado.Alterou, conjunto.andamento.CadOfertasId.has_value());
        // The second chance still comes before the booklet row is inserted.
        if (chance == 2) {
            EXPECT_EQ(cadernos, "0") << "the first lookups are done before the booklet row";
        }
        EXPECT_TRUE(janela.Mensagens.empty());
        EXPECT_TRUE(janela.Habilitado);
        EXPECT_EQ(janela.Progresso, 0);
        EXPECT_EQ(janela.Descricao, "");
        // A stopped run saves no report.
        EXPECT_FALSE(std::filesystem::exists(Relatorio("conjunto.txt")));
    }
}

} // namespace
