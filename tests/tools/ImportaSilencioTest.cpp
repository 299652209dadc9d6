// importa-caderno against a store whose line goes quiet (a VPN that drops, a router that
// black-holes): the tests' relay forwards nothing either way and leaves the connections open.
// The command waits no longer than --tempo-limite at any step.
#include "Espera.h"
#include "ImportaCadernoFixture.h"
#include "Relay.h"

#include <sys/wait.h>

namespace importa_caderno_test {
namespace {

class SilentLine : public ImportaCadernoTest {
protected:
    void TearDown() override { TestServer::Shared().Exec("DROP TRIGGER IF EXISTS devagar", Db); }

    // Whether a statement of the store sleeps in its trigger now.
    static bool Sleeping() {
        return TestServer::Shared().Scalar("select count(*) from information_schema.processlist "
                                           "where state = 'User sleep'") != "0";
    }

    TRelay relay{TestServer::MoreAddresses().at(0), TestServer::Shared().Address(),
                 std::chrono::microseconds(0)};
};

TEST_F(SilentLine, AQuietStoreEndsAtItsTimeLimit) {
    struct Row {
        const char* when;
        std::vector<std::string> extra;
        bool midRun;      // quiet once the first link is being written, else from the start
        int code;         // 4: nothing written; 2: line by line, the booklet stays
        const char* kept; // booklets in the store afterwards
    };
    const std::vector<Row> rows = {
        {"before it connects", {}, false, 4, "0"},
        {"after the booklet, line by line", {"--linha-a-linha"}, true, 2, "1"},
    };
    const std::string arquivo = File(Misturado);
    const std::string viaRelay = Conf("silencio.conf", relay.Endereco(), Db);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.when);
        RefillOfferStore(Db);
        TestServer::Shared().Exec("DROP TRIGGER IF EXISTS devagar", Db);
        TestServer::Shared().Exec("CREATE TRIGGER devagar AFTER INSERT ON prodcadofertas FOR "
                                  "EACH ROW SET @espera = SLEEP(0.5)",
                                  Db);
        relay.Silencia(!row.midRun);
        const TempDir io;
        std::vector<std::string> args = {
            IMPORTA_CADERNO, arquivo,   "--nome",         "N",      "--inicio",
            "2026-12-10",    "--fim",   "2026-12-10",     "--conf", viaRelay,
            "--relatorio",   relatorio, "--tempo-limite", "2",      "--json"};
        args.insert(args.end(), row.extra.begin(), row.extra.end());
        const pid_t pid =
            Spawn(args, {"", (io.Path() / "saida").string(), (io.Path() / "erros").string()});
        if (row.midRun) {
            ASSERT_TRUE(EsperaAte([&] { return Sleeping() || ::kill(pid, 0) != 0; }));
            relay.Silencia(true);
        }
        int status = 0;
        if (!EsperaAte([&] { return ::waitpid(pid, &status, WNOHANG) == pid; },
                       std::chrono::seconds(60))) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            relay.Silencia(false);
            FAIL() << "the command waited on the quiet store";
        }
        relay.Silencia(false);
        ProgramRun r;
        r.Code = ExitCode(status);
        r.Out = ReadAll(io.Path() / "saida");
        r.Err = ReadAll(io.Path() / "erros");
        EXPECT_EQ(r.Code, row.code) << r.Err;
        EXPECT_NE(Member(Summary(r), "erro").find("Lost connection"), std::string::npos) << r.Out;
        EXPECT_EQ(One("select count(*) from cadofertas"), row.kept);
    }
}

// In a rollout, a quiet store is one that could not be reached: the others are imported, and it
// is tried again like any other such store.
TEST_F(SilentLine, ARolloutGoesOnAndRetriesAQuietStore) {
    CreateStore("loja_quieta", 11);
    RefillOfferStore("loja_quieta");
    fs::create_directories(dir.Path() / "lojas");
    fs::copy_file(conf, dir.Path() / "lojas" / "perto.conf");
    fs::copy_file(Conf("quieta.conf", relay.Endereco(), "loja_quieta"),
                  dir.Path() / "lojas" / "quieta.conf");
    relay.Silencia(true);
    const TempDir io;
    const pid_t pid =
        Spawn({IMPORTA_CADERNO, File(Misturado), "--nome", "N", "--inicio", "2026-12-10", "--fim",
               "2026-12-10", "--lojas", (dir.Path() / "lojas").string(), "--relatorios",
               (dir.Path() / "relatorios").string(), "--tempo-limite", "1", "--tentativas", "2",
               "--json"},
              {"", (io.Path() / "saida").string(), (io.Path() / "erros").string()});
    int status = 0;
    if (!EsperaAte([&] { return ::waitpid(pid, &status, WNOHANG) == pid; },
                   std::chrono::seconds(60))) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the rollout waited on the quiet store";
    }
    relay.Silencia(false);
    EXPECT_EQ(ExitCode(status), 4) << ReadAll(io.Path() / "erros");
    const auto lojas = ListaJsonEstrita(ReadAll(io.Path() / "saida"), "lojas");
    ASSERT_TRUE(lojas) << ReadAll(io.Path() / "saida");
    ASSERT_EQ(lojas->size(), 2u);
    for (const MembrosJson& loja : *lojas) {
        if (loja.at("loja") == "quieta") {
            EXPECT_EQ(loja.at("saida"), "4");
            EXPECT_EQ(loja.at("tentativas"), "2");
            EXPECT_NE(loja.at("erro").find("Lost connection"), std::string::npos);
        } else {
            EXPECT_EQ(loja.at("saida"), "0");
            EXPECT_EQ(loja.at("resultado"), "importada");
        }
    }
    EXPECT_EQ(One("select count(*) from cadofertas"), "1");
    EXPECT_EQ(TestServer::Shared().Scalar("select count(*) from cadofertas", "loja_quieta"), "0");
    TestServer::Shared().Exec("DROP DATABASE loja_quieta");
}

} // namespace
} // namespace importa_caderno_test
