/*
 * Suite setup opens the twin server, creates an InnoDB and a MyISAM store database on both
 * servers, and records the global settings the tests later change. Prepara truncates and refills
 * both stores with the same SQL under the same global SQL mode. Oferta then hands both fake
 * windows the same file, and ImportaPorLinha and ImportaConjunto each run one import and keep its
 * error and progress. ComparaGemeos comes last, after both runs.
 */
#pragma once
// Twin stores on two real servers with the same rows: the window's run (ImportaOfertas) goes
// into one, the set-based run (ImportaOfertasConjunto) into the other, and then every table
// and the report are compared.
#include "FakeWindow.h"
#include "LojaOfertas.h"
#include "TempDir.h"
#include "TestServer.h"
#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "import/ImportaConjunto.h"
#include "import/ImportaOfertas.h"
#include "platform/Erro.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace std::string_literals;

enum class Motor { InnoDB, MyISAM };

// Lets gtest print the engine by name in parameter listings instead of as raw bytes.
inline void PrintTo(Motor m, std::ostream* saida) {
    *saida << (m == Motor::InnoDB ? "InnoDB" : "MyISAM");
}

// Each engine has its own database, with the same name on both servers.
inline std::string Banco(Motor m) {
    return m == Motor::InnoDB ? "loja_innodb" : "loja_myisam";
}

// One store, on one of the twins: a session, its two handles, a window and what the run left.
struct Loja {
    // Both stores are built on "loja_innodb"; Prepara points the connection at the engine's
    // database before any run.
    Loja(TestServer& s, const std::string& banco) : servidor(s) {
        conexao.SetServer(s.Address());
        conexao.SetUsername("root");
        conexao.SetPassword(TestServer::RootPassword);
        conexao.SetDatabase(banco);
        conexao.SetCharset("latin1");
    }

    // Builds a fresh context for each run on this store's two queries. The clock always returns
    // the same instant, so any time a run takes from it is identical on both twins.
    TContextoImportacao Contexto(const std::string& relatorio) {
        TContextoImportacao ctx{QTemp, QProd, "C"};
        ctx.Relogio = [] { return TDataHora{{2026, 12, 9}, 17, 5, 30}; };
        ctx.NomeRelatorio = relatorio;
        ctx.IniciaVisualizador = false;
        return ctx;
    }

    TestServer& servidor;
    TMyConnection conexao;
    TMyQuery QTemp{"QTemp", conexao};
    TMyQuery QProd{"QProd", conexao};
    FakeWindow janela;
    // Message of the EErro the run threw, or empty when it finished without one.
    std::string erro;
    // Progress copied out of the context after the run, whether or not it threw.
    TAndamentoImportacao andamento;
};

class Gemeos : public testing::Test {
protected:
    // Needs exactly one extra server address; with any other count the assertion stops the suite
    // setup. Both servers get both store databases, and in the MyISAM one the four offer tables
    // are switched to that engine.
    static void SetUpTestSuite() {
        const auto more = TestServer::MoreAddresses();
        ASSERT_EQ(more.size(), 1u) << "CADOFERTAS_TEST_MORE_ADDRESSES";
        gemeo() = std::make_unique<TestServer>(more[0]);
        for (TestServer* s : {&TestServer::Shared(), gemeo().get()}) {
            for (Motor m : {Motor::InnoDB, Motor::MyISAM}) {
                s->CreateStoreDatabase(Banco(m));
                if (m == Motor::MyISAM)
                    for (const char* t : {"produto", "barras", "cadofertas", "prodcadofertas"})
                        s->Exec("ALTER TABLE "s + t + " ENGINE=MyISAM", Banco(m));
            }
        }
        // Only the shared server's mode is kept, and Prepara sets that base mode on both servers,
        // so the twins start from the same mode.
        modoOriginal() = TestServer::Shared().Scalar("SELECT @@GLOBAL.sql_mode");
        // Only the twin's limit is kept, since only the twin's is ever shrunk.
        pacoteOriginal() = gemeo()->Scalar("SELECT @@GLOBAL.max_allowed_packet");
    }
    static void TearDownTestSuite() { gemeo().reset(); }
    // Suite-wide state lives in function-local statics, created on first call and shared by every
    // test of the suite.
    static std::unique_ptr<TestServer>& gemeo() {
        static std::unique_ptr<TestServer> s;
        return s;
    }
    static std::string& modoOriginal() {
        static std::string m;
        return m;
    }
    static std::string& pacoteOriginal() {
        static std::string p;
        return p;
    }

    // max_allowed_packet is global, so a limit shrunk by one test would stay on the twin for the
    // tests after it.
    void TearDown() override {
        gemeo()->Exec("SET GLOBAL max_allowed_packet = " + pacoteOriginal());
    }

    static std::vector<TestServer*> Ambos() { return {&TestServer::Shared(), gemeo().get()}; }

    // Both stores emptied (keys from 1 again), given the same rows, and the sessions to come
    // put in the SQL mode.
    void Prepara(Motor motor, bool semBarraInvertida, const std::vector<std::string>& sql) {
        // Remembered for Tabelas, which dumps this engine's database.
        motor_ = motor;
        const std::string modo =
            modoOriginal() + (semBarraInvertida ? ",NO_BACKSLASH_ESCAPES"s : ""s);
        for (TestServer* s : Ambos()) {
            // This is a global setting, so only sessions opened afterwards get the mode. For
            // example, asking for no backslash escapes appends ",NO_BACKSLASH_ESCAPES" to the
            // recorded mode.
            s->Exec("SET GLOBAL sql_mode = '" + modo + "'");
            // back to the schema's collation, which a booklet below changes
            s->Exec("ALTER TABLE produto MODIFY barras VARCHAR(60) NOT NULL DEFAULT ''",
                    Banco(motor));
            // Truncating makes the generated ids on the two twins compare equal.
            for (const char* t : {"produto", "barras", "cadofertas", "prodcadofertas"})
                s->Exec("TRUNCATE TABLE "s + t, Banco(motor));
            // The same statements run in the same order on both servers, so the twins hold
            // identical rows, keys included.
            for (const auto& comando : sql)
                s->Exec(comando, Banco(motor));
        }
        // Sessions must follow the engine's database, because both stores were constructed on the
        // InnoDB one.
        for (Loja* l : {&porLinha, &conjunto})
            l->conexao.SetDatabase(Banco(motor));
    }

    // The offer file of both windows.
    void Oferta(const std::vector<std::string>& linhas, const std::string& nome, bool promocao) {
        // The file on disk carries the header and CRLF line ends, while the windows' Linhas get
        // the same lines without line ends.
        std::string texto = "BARRAS;DESCRICAO;PRECO;\r\n";
        for (const auto& l : linhas)
            texto += l + "\r\n";
        const std::string arquivo = dir.Write("oferta.csv", texto);
        for (Loja* l : {&porLinha, &conjunto}) {
            l->janela.Linhas = {"BARRAS;DESCRICAO;PRECO;"};
            for (const auto& linha : linhas)
                l->janela.Linhas.push_back(linha);
            l->janela.Arquivo = arquivo;
            l->janela.CadOferta = nome;
            l->janela.Promocao = promocao;
        }
    }

    std::string Relatorio(const char* nome) const { return (dir.Path() / nome).string(); }

    void ImportaPorLinha() {
        auto ctx = porLinha.Contexto(Relatorio("por-linha.txt"));
        // An EErro is kept as text instead of failing here, so ComparaGemeos reports it alongside
        // the other differences.
        try {
            ImportaOfertas(porLinha.janela, ctx);
        } catch (const EErro& e) {
            porLinha.erro = e.Message();
        }
        porLinha.andamento = ctx.Andamento;
    }

    // The defaults give a plain run. resultado is a fixture member, so tests read it after the
    // call.
    void ImportaConjunto(std::optional<long long> existente = std::nullopt,
                         bool soVerificar = false) {
        auto ctx = conjunto.Contexto(Relatorio("conjunto.txt"));
        ctx.SoVerificar = soVerificar;
        try {
            ImportaOfertasConjunto(conjunto.janela, ctx, existente, resultado);
        } catch (const EErro& e) {
            conjunto.erro = e.Message();
        }
        conjunto.andamento = ctx.Andamento;
    }

    std::string Tabelas(TestServer& s) const { return DumpOfferTables(s, Banco(motor_)); }

    // Both runs left the same rows, the same report (or none) and told the same.
    void ComparaGemeos() {
        // These are EXPECTs, so the comparisons below still run and show what each run left.
        EXPECT_EQ(porLinha.erro, "");
        EXPECT_EQ(conjunto.erro, "");
        EXPECT_EQ(Tabelas(*gemeo()), Tabelas(TestServer::Shared()));
        const bool temRelatorio = std::filesystem::exists(Relatorio("por-linha.txt"));
        // Both runs must have written a report, or neither. A mismatch stops here, since there
        // would be nothing to compare byte for byte.
        ASSERT_EQ(std::filesystem::exists(Relatorio("conjunto.txt")), temRelatorio);
        if (temRelatorio) {
            EXPECT_EQ(ReadAll(Relatorio("conjunto.txt")), ReadAll(Relatorio("por-linha.txt")));
        }
        EXPECT_EQ(conjunto.janela.Mensagens, porLinha.janela.Mensagens);
        // The window's end state is checked only on the set-based side: stop flag "S", enabled,
        // progress back at 0.
        EXPECT_EQ(conjunto.janela.Parar, "S");
        EXPECT_TRUE(conjunto.janela.Habilitado);
        EXPECT_EQ(conjunto.janela.Progresso, 0);
        EXPECT_EQ(conjunto.andamento.Encontrados, porLinha.andamento.Encontrados);
        EXPECT_EQ(conjunto.andamento.NaoEncontrados, porLinha.andamento.NaoEncontrados);
        EXPECT_EQ(conjunto.andamento.CadOfertasId, porLinha.andamento.CadOfertasId);
        EXPECT_EQ(conjunto.andamento.RelatorioGravado, porLinha.andamento.RelatorioGravado);
        // Every count must match the window's run, and the set-based run must have reached its
        // final stage.
        EXPECT_EQ(conjunto.andamento.Atual, TAndamentoImportacao::Etapa::Concluida);
    }

    TempDir dir;
    Motor motor_ = Motor::InnoDB;
    // gtest runs SetUpTestSuite before building any test, so the twin already exists when these
    // stores are constructed.
    Loja porLinha{TestServer::Shared(), "loja_innodb"};
    Loja conjunto{*gemeo(), "loja_innodb"};
    TResultadoConjunto resultado;
};
