// importa-caderno --lojas --linha-a-linha stopped: Ctrl+C on its terminal stops every running
// store between two lines and starts no other; a second signal ends them all at once. The
// summary is printed.
#include "ImportaLojasFixture.h"

#include <fstream>
#include <functional>

namespace importa_lojas_test {
namespace {

// Ctrl+C typed on the rollout's terminal: the running stores stop between two lines, no other
// starts, and the table is still printed.
TEST_F(ImportaLojasTest, CtrlCStopsEveryRunningStoreBetweenLinesAndStartsNoOther) {
    for (const Store& s : stores)
        Slow(s, 300);
    arquivo = SlowFile(300);
    bool typed = false;
    const ProgramRun r = RunOnTerminal(
        Args({"--simultaneas", "2", "--linha-a-linha"}), [&](std::string_view shown, int terminal) {
            if (typed || shown.find(" de 4 lojas") == std::string_view::npos)
                return;
            if (One(stores[0], "select count(*) from prodcadofertas") != "0" &&
                One(stores[1], "select count(*) from prodcadofertas") != "0")
                typed = ::write(terminal, "\x03", 1) == 1;
        });
    ASSERT_TRUE(typed) << r.Out;
    EXPECT_EQ(r.Code, 3) << r.Out;
    for (int i = 0; i < 2; ++i) {
        const int linked = std::stoi(One(stores[i], "select count(*) from prodcadofertas"));
        EXPECT_GT(linked, 0);
        EXPECT_LT(linked, 300);
        ExpectWholeLines(stores[i]);
        EXPECT_FALSE(fs::exists(dir.Path() / "relatorios" / (stores[i].Name + ".txt")));
        EXPECT_NE(r.Out.find(stores[i].Name), std::string::npos);
    }
    for (int i = 2; i < 4; ++i)
        EXPECT_EQ(One(stores[i], "select count(*) from cadofertas"), "0") << stores[i].Name;
    EXPECT_NE(r.Out.find(U8(u8"interrompida após a linha ")), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find(U8(u8"não iniciada")), std::string::npos) << r.Out;
}

// Whether the signal waits, sent to the process and not yet taken by it.
bool Pending(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("ShdPnd:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// After a first Ctrl+C (each store asked to stop, each going on with a statement that would not
// end by itself for a minute), a second signal ends the stores at once: a second SIGINT to the
// rollout, which ends them itself, or a second SIGTERM to each store (a service manager's, say),
// whose own command then dies by it. Either way each store failed part-way (2), not stopped,
// and the summary is still printed.
TEST_F(ImportaLojasTest, ASecondSignalEndsEveryStoreAtOnce) {
    struct Second {
        const char* how;
        std::function<void(pid_t)> send;
        std::string result;
    };
    const std::vector<Second> rows = {
        {"SIGINT to the rollout", [](pid_t pid) { ::kill(pid, SIGINT); },
         U8(u8"encerrada à força")},
        {"SIGTERM to each store",
         [](pid_t pid) {
             for (pid_t c : Children(pid))
                 ::kill(c, SIGTERM);
         },
         "terminou com o sinal 15"},
    };
    for (const Second& second : rows) {
        SCOPED_TRACE(second.how);
        for (const Store& s : stores) {
            RefillOfferStore(*s.Server, Db);
            s.Server->Exec("DROP TRIGGER IF EXISTS devagar", Db);
            s.Server->Exec("CREATE TRIGGER devagar AFTER INSERT ON prodcadofertas FOR EACH ROW "
                           "SET @espera = SLEEP(60)",
                           Db);
        }
        const TempDir io;
        const pid_t pid = Spawn(
            Args({"--json"}), {"", (io.Path() / "saida").string(), (io.Path() / "erros").string()});
        for (const Store& s : stores)
            ASSERT_TRUE(EsperaAte([&] { return Sleeping(s) || ::kill(pid, 0) != 0; }))
                << s.Name << " never reached its first link";
        ::kill(pid, SIGINT);
        ASSERT_TRUE(EsperaAte([&] { return !Pending(pid, SIGINT); }));
        second.send(pid);
        ProgramRun r;
        r.Code = ExitCode(WaitFor(pid));
        r.Out = ReadAll(io.Path() / "saida");
        for (const Store& s : stores)
            EndSleepers(s);
        EXPECT_EQ(r.Code, 2) << ReadAll(io.Path() / "erros");
        const Entries e = Summary(r);
        EXPECT_EQ(e.size(), 4u);
        for (const Store& s : stores) {
            EXPECT_EQ(Get(e, s.Name, "saida"), "2") << s.Name;
            EXPECT_EQ(Get(e, s.Name, "resultado"), second.result) << s.Name;
            EXPECT_EQ(Get(e, s.Name, "resumo"), "null") << s.Name;
        }
    }
}

} // namespace
} // namespace importa_lojas_test
