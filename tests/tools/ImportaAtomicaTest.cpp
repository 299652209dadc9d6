// importa-caderno all or nothing, and safe to run again: the line to the store cut at the worst
// moments (through the tests' relay), a store left half-imported by a run line by line, a bad
// price on the last line, a stop mid-run, and a store whose tables keep no transactions. What
// each leaves is compared with a twin store imported line by line, as the window does.
#include "Espera.h"
#include "ImportaCadernoFixture.h"
#include "Relay.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace importa_caderno_test {
namespace {

const std::string Gemea = "loja_gemea"; // the twin, imported line by line in one go

// The summary, read strictly: exactly one JSON object, whose "saida" is the exit code.
QJsonObject Json(const ProgramRun& r) {
    QJsonParseError erro{};
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(r.Out), &erro);
    EXPECT_EQ(erro.error, QJsonParseError::NoError) << r.Out;
    EXPECT_TRUE(d.isObject()) << r.Out;
    const QJsonObject o = d.object();
    EXPECT_EQ(o.value("saida").toInt(-1), r.Code) << r.Out;
    return o;
}

// The rows an import leaves, without the keys the server draws (a transaction undone still
// uses up its keys) and without the booklet's registration time.
std::string Linhas(const std::string& db) {
    std::string t;
    for (const char* sql :
         {"SELECT descricao, data1, data2, lojas_leram FROM cadofertas",
          "SELECT COUNT(DISTINCT cadofertas_id) FROM prodcadofertas",
          "SELECT produto_id, pre_promo, apagado, lojas_leram FROM prodcadofertas ORDER BY 1, 2",
          "SELECT * FROM produto ORDER BY 1", "SELECT * FROM barras ORDER BY 1"}) {
        t += std::string(sql) + "\n";
        for (const Row& row : TestServer::Shared().Query(sql, db)) {
            for (const auto& v : row)
                t += (v ? "'" + *v + "'" : std::string("NULL")) + " ";
            t += "\n";
        }
    }
    return t;
}

// A rule for the relay: cut at the client's first chunk after the n-th that holds the text.
TRelay::Regra Depois(std::string texto, int n = 1) {
    return [texto = std::move(texto), n, vistos = 0](std::string_view pedido) mutable {
        if (vistos >= n)
            return true;
        vistos += pedido.find(texto) != std::string_view::npos;
        return false;
    };
}
// A rule: cut when the client's chunk holds the text (which never reaches the server).
TRelay::Regra Em(std::string texto) {
    return [texto = std::move(texto)](std::string_view pedido) {
        return pedido.find(texto) != std::string_view::npos;
    };
}

class ImportaAtomica : public ImportaCadernoTest {
protected:
    static void SetUpTestSuite() {
        ImportaCadernoTest::SetUpTestSuite();
        CreateStore(Gemea, 10); // the same branch: the same store code
    }
    void SetUp() override {
        ImportaCadernoTest::SetUp();
        RefillOfferStore(Gemea);
        direto = conf;
        conf = Conf("relay.conf", relay.Endereco(), Db); // the store, through the relay
    }

    // The twin imported line by line, as the window does: the rows every run must end with.
    std::string Janela(const std::vector<std::string>& lines) {
        const ProgramRun r =
            RunProgram({IMPORTA_CADERNO, File(lines, "gemea.csv"), "--nome", "Ofertas da Semana",
                        "--inicio", "2026-12-10", "--fim", "24/12/2026", "--conf",
                        Conf("gemea.conf", TestServer::Shared().Address(), Gemea), "--relatorio",
                        relatorio, "--linha-a-linha"});
        EXPECT_EQ(r.Code, 0) << r.Err;
        return Linhas(Gemea);
    }
    bool Vazia() { return One("select count(*) from cadofertas") == "0" && Intocada(); }
    bool Intocada() {
        return One("select count(*) from prodcadofertas") == "0" &&
               One("select count(*) from produto where lojas_leram <> ''") == "0";
    }

    TRelay relay{TestServer::MoreAddresses().at(0), TestServer::Shared().Address(),
                 std::chrono::microseconds(0)};
    std::string direto; // the store's connection.conf without the relay
};

// The line cut after the first write and just before COMMIT: nothing stays, 4 (try again), and
// the next run leaves exactly the window's rows.
TEST_F(ImportaAtomica, ALineCutInTheTransactionLeavesNothingAndTheNextRunImportsItWhole) {
    const std::string janela = Janela(Misturado);
    const std::string arquivo = File(Misturado);
    struct Caso {
        const char* nome;
        TRelay::Regra regra;
        std::string mensagem;
    };
    for (Caso c : {Caso{"after the booklet's row", Depois("insert into cadofertas"),
                        U8(u8"Nada foi gravado: a transação foi desfeita.")},
                   Caso{"before COMMIT", Em("COMMIT"), U8(u8"O COMMIT falhou: Lost connection")}}) {
        SCOPED_TRACE(c.nome);
        RefillOfferStore(Db);
        relay.CortaQuando(std::move(c.regra));
        const ProgramRun r = Run(arquivo, {"--json"});
        EXPECT_EQ(r.Code, 4) << r.Err;
        const QJsonObject j = Json(r);
        EXPECT_TRUE(j.value("transacao").toBool()) << r.Out;
        EXPECT_FALSE(j.value("alterou").toBool(true)) << r.Out;
        EXPECT_TRUE(j.value("caderno").isNull()) << r.Out;
        EXPECT_NE(r.Err.find(c.mensagem), std::string::npos) << r.Err;
        EXPECT_EQ(r.Err.find(U8(u8"concluída")), std::string::npos) << r.Err;
        EXPECT_TRUE(Vazia()) << Linhas(Db);

        const ProgramRun again = Run(arquivo, {"--json"});
        EXPECT_EQ(again.Code, 0) << again.Err;
        EXPECT_TRUE(Json(again).value("alterou").toBool()) << again.Out;
        EXPECT_EQ(Linhas(Db), janela);
    }
}

// A run line by line cut part-way leaves a booklet with some links (2); the check tells what
// an import would add, a default run completes that booklet in place, and a third run finds it
// whole and writes nothing.
TEST_F(ImportaAtomica, ABookletLeftHalfWayIsCompletedAndThenLeftAlone) {
    const std::string janela = Janela(Misturado);
    const std::string arquivo = File(Misturado);
    relay.CortaQuando(Depois("insert into prodcadofertas"));
    const ProgramRun cortada = Run(arquivo, {"--linha-a-linha"});
    ASSERT_EQ(cortada.Code, 2) << cortada.Err;
    ASSERT_EQ(One("select count(*) from prodcadofertas"), "1");

    const ProgramRun verifica = Run(arquivo, {"--verificar", "--json"});
    EXPECT_EQ(verifica.Code, 0) << verifica.Err;
    const QJsonObject v = Json(verifica);
    EXPECT_EQ(v.value("completado").toObject().value("caderno").toInt(), 1) << verifica.Out;
    EXPECT_EQ(v.value("completado").toObject().value("ligacoes").toInt(), 2) << verifica.Out;
    EXPECT_EQ(One("select count(*) from prodcadofertas"), "1");

    const ProgramRun completa = Run(arquivo, {"--json"});
    ASSERT_EQ(completa.Code, 0) << completa.Err;
    const QJsonObject c = Json(completa);
    EXPECT_TRUE(c.value("alterou").toBool()) << completa.Out;
    EXPECT_TRUE(c.value("transacao").toBool()) << completa.Out;
    EXPECT_TRUE(c.value("ja_tem").isNull()) << completa.Out;
    EXPECT_EQ(c.value("caderno").toInt(), 1) << completa.Out;
    EXPECT_EQ(c.value("completado").toObject().value("ligacoes").toInt(), 2) << completa.Out;
    EXPECT_EQ(Linhas(Db), janela);

    const std::string antes = DumpOfferTables(Db);
    const ProgramRun terceira = Run(arquivo);
    EXPECT_EQ(terceira.Code, 0) << terceira.Err;
    EXPECT_NE(terceira.Out.find(U8(u8"A loja já tem o caderno 1 (3 produtos): nada foi gravado.")),
              std::string::npos)
        << terceira.Out;
    EXPECT_EQ(DumpOfferTables(Db), antes);
    const ProgramRun json = Run(arquivo, {"--json"});
    EXPECT_FALSE(Json(json).value("alterou").toBool(true)) << json.Out;
    EXPECT_EQ(Json(json).value("ja_tem").toObject().value("caderno").toInt(), 1) << json.Out;
    EXPECT_EQ(DumpOfferTables(Db), antes);
}

// A price that is no number on the last line: refused (1) with its line, nothing written.
TEST_F(ImportaAtomica, ABadPriceOnTheLastLineWritesNothing) {
    std::vector<std::string> lines = Misturado;
    lines.push_back("7891000400401;CAFE;3,x;");
    const ProgramRun r = Run(File(lines), {"--json"});
    EXPECT_EQ(r.Code, 1) << r.Err;
    EXPECT_EQ(Json(r).value("linha").toInt(), 7) << r.Out;
    EXPECT_NE(r.Err.find("'3,x' is not a valid floating point value"), std::string::npos) << r.Err;
    EXPECT_TRUE(Vazia()) << Linhas(Db);
}

// SIGTERM while the transaction is under way: stopped (3), nothing written.
TEST_F(ImportaAtomica, AStopInTheTransactionLeavesNothing) {
    relay.MudaAtraso(std::chrono::milliseconds(40)); // room for the signal between statements
    std::atomic<bool> gravou{false};
    relay.CortaQuando([&](std::string_view p) {
        gravou = gravou || p.find("insert into cadofertas") != std::string_view::npos;
        return false;
    });
    const TempDir io;
    const pid_t pid = Spawn({IMPORTA_CADERNO, File(Misturado), "--nome", "Ofertas da Semana",
                             "--inicio", "2026-12-10", "--fim", "24/12/2026", "--conf", conf,
                             "--relatorio", relatorio, "--json"},
                            {"", (io.Path() / "saida").string(), (io.Path() / "erros").string()});
    const bool viu = EsperaAte([&] { return gravou.load(); });
    ::kill(pid, SIGTERM);
    const int codigo = ExitCode(WaitFor(pid));
    relay.CortaQuando(nullptr);
    ASSERT_TRUE(viu) << ReadAll(io.Path() / "erros");
    EXPECT_EQ(codigo, 3) << ReadAll(io.Path() / "erros");
    ProgramRun r;
    r.Code = 3;
    r.Out = ReadAll(io.Path() / "saida");
    const QJsonObject j = Json(r);
    EXPECT_TRUE(j.value("parado").toBool()) << r.Out;
    EXPECT_TRUE(j.value("transacao").toBool()) << r.Out;
    EXPECT_FALSE(j.value("alterou").toBool(true)) << r.Out;
    EXPECT_TRUE(Vazia()) << Linhas(Db);
}

// A store whose tables keep no transactions (MyISAM) gets the same statements without one, and
// is told so; the rows are the window's all the same.
TEST_F(ImportaAtomica, WithoutTransactionsTheRunSaysSo) {
    const std::string janela = Janela(Misturado);
    TestServer::Shared().Exec("ALTER TABLE produto ENGINE=MyISAM", Db);
    const ProgramRun r = Run(File(Misturado), {"--json"});
    TestServer::Shared().Exec("ALTER TABLE produto ENGINE=InnoDB", Db);
    EXPECT_EQ(r.Code, 0) << r.Err;
    const QJsonObject j = Json(r);
    EXPECT_FALSE(j.value("transacao").toBool(true)) << r.Out;
    EXPECT_TRUE(j.value("alterou").toBool()) << r.Out;
    EXPECT_NE(r.Err.find(U8(u8"Sem transação: produto (MyISAM)")), std::string::npos) << r.Err;
    EXPECT_EQ(Linhas(Db), janela);
}

} // namespace
} // namespace importa_caderno_test
