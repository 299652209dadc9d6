// importa-caderno --lojas against four stores, each on a server of its own: what each store
// receives, a store that is down, one whose server dies mid-run, one that already holds the
// booklet, and the check that writes nothing.
#include "ImportaLojasFixture.h"

namespace importa_lojas_test {
namespace {

// Every store gets the statements that the one-store command sends it, the one read-only
// question about the booklet first; each store's report is named after its .conf.
TEST_F(ImportaLojasTest, EveryStoreGetsTheOneStoreCommandsStatements) {
    std::vector<size_t> marks;
    for (const Store& s : stores)
        marks.push_back(s.Server->Mark());
    const ProgramRun r = Run({"--json", "--simultaneas", "2"});
    ASSERT_EQ(r.Code, 0) << r.Err << r.Out;
    const Entries e = Summary(r);
    ASSERT_EQ(e.size(), 4u) << r.Out;
    std::vector<std::vector<std::string>> rollout;
    for (size_t i = 0; i < stores.size(); ++i) {
        const Store& s = stores[i];
        EXPECT_EQ(Get(e, s.Name, "saida"), "0");
        EXPECT_EQ(Get(e, s.Name, "resultado"), "importada");
        EXPECT_EQ(Get(e, s.Name, "resumo.caderno"), "1");
        EXPECT_EQ(Get(e, s.Name, "resumo.loja"), std::string(1, static_cast<char>('A' + i)));
        EXPECT_EQ(Get(e, s.Name, "resumo.nao_encontrados"), "1");
        const fs::path report = dir.Path() / "relatorios" / (s.Name + ".txt");
        EXPECT_EQ(Get(e, s.Name, "resumo.relatorio"), report.string());
        EXPECT_NE(ReadAll(report).find("   7891999999999    NAO TEM"), std::string::npos);
        EXPECT_EQ(One(s, "select concat_ws('|', descricao, data1, data2, lojas_leram) from "
                         "cadofertas"),
                  "Ofertas da Semana|2026-12-10|2026-12-24|" + std::string(1, 'A' + i));
        // The question is one select on cadofertas, before anything else on its connection.
        std::vector<std::string> statements;
        size_t questions = 0;
        for (const std::string& st : ClientStatementsSince(*s.Server, marks[i])) {
            if (st.find("from cadofertas c where") != std::string::npos) {
                ++questions;
                EXPECT_EQ(st.rfind("select c.cadofertas_id, ", 0), 0u) << st;
                continue;
            }
            statements.push_back(WithoutRegistration(st));
        }
        EXPECT_EQ(questions, 1u) << s.Name;
        rollout.push_back(statements);
    }
    // The same stores, imported one by one by the one-store command.
    for (size_t i = 0; i < stores.size(); ++i) {
        const Store& s = stores[i];
        RefillOfferStore(*s.Server, Db);
        const size_t mark = s.Server->Mark();
        const ProgramRun one = RunProgram(
            {IMPORTA_CADERNO, arquivo, "--nome", "Ofertas da Semana", "--inicio", "2026-12-10",
             "--fim", "24/12/2026", "--conf", (dir.Path() / "lojas" / (s.Name + ".conf")).string(),
             "--relatorio", (dir.Path() / "um.txt").string()});
        ASSERT_EQ(one.Code, 0) << one.Err;
        std::vector<std::string> statements;
        for (const std::string& st : ClientStatementsSince(*s.Server, mark))
            if (st.find("from cadofertas c where") == std::string::npos)
                statements.push_back(WithoutRegistration(st));
        EXPECT_EQ(rollout[i], statements) << s.Name;
        // In one transaction: these stores' tables keep them.
        EXPECT_EQ(std::count(statements.begin(), statements.end(), "BEGIN"), 1) << s.Name;
        EXPECT_EQ(statements.back(), "COMMIT") << s.Name;
    }
}

// A store whose server is down is tried again after the others (with a pause), then reported
// unreachable (4); the same command run again once it is up skips the stores that have the
// booklet and imports it there: no store gets it twice.
TEST_F(ImportaLojasTest, AStoreThatIsDownIsRetriedReportedAndFinishedByASecondRun) {
    const Store& down = stores[3];
    down.Server->Kill();
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun first = Run({"--json", "--tentativas", "2"});
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    down.Server->Start();
    EXPECT_EQ(first.Code, 4) << first.Err << first.Out;
    Entries e = Summary(first);
    EXPECT_EQ(Get(e, down.Name, "saida"), "4");
    EXPECT_EQ(Get(e, down.Name, "tentativas"), "2");
    EXPECT_EQ(Get(e, down.Name, "resultado"), U8(u8"inacessível (2 tentativas)"));
    EXPECT_NE(Get(e, down.Name, "erro").find(U8(u8"Falha ao carregar dados de identificação")),
              std::string::npos);
    EXPECT_GE(seconds, 2.0); // the pause before the second try
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Get(e, stores[i].Name, "saida"), "0");
        EXPECT_EQ(Get(e, stores[i].Name, "tentativas"), "1");
    }
    EXPECT_EQ(One(down, "select count(*) from cadofertas"), "0");

    const ProgramRun second = Run({"--json"});
    EXPECT_EQ(second.Code, 0) << second.Err << second.Out;
    e = Summary(second);
    EXPECT_EQ(Get(e, down.Name, "resultado"), "importada");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Get(e, stores[i].Name, "resultado"), U8(u8"já tem o caderno 1 (3 produtos)"));
    for (const Store& s : stores)
        EXPECT_EQ(One(s, "select count(*) from cadofertas"), "1") << s.Name;
}

// Line by line, a store whose server dies mid-run failed part-way (2): it is not tried again,
// and the summary names its booklet and the line it reached; the others are imported.
TEST_F(ImportaLojasTest, AStoreWhoseServerDiesMidRunFailsPartWayAndIsNotRetried) {
    const Store& dies = stores[2];
    Slow(dies, 300); // in the others, the file's products are all missing
    arquivo = SlowFile(300);
    const TempDir io;
    const pid_t pid = Spawn(Args({"--json", "--linha-a-linha"}),
                            {"", (io.Path() / "saida").string(), (io.Path() / "erros").string()});
    while (One(dies, "select count(*) from prodcadofertas") == "0" && ::kill(pid, 0) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    dies.Server->Kill();
    ProgramRun r;
    r.Code = ExitCode(WaitFor(pid));
    r.Out = ReadAll(io.Path() / "saida");
    dies.Server->Start();
    EXPECT_EQ(r.Code, 2) << ReadAll(io.Path() / "erros") << r.Out;
    const Entries e = Summary(r);
    EXPECT_EQ(Get(e, dies.Name, "saida"), "2");
    EXPECT_EQ(Get(e, dies.Name, "tentativas"), "1");
    EXPECT_EQ(Get(e, dies.Name, "resumo.caderno"), "1");
    const std::string line = Get(e, dies.Name, "resumo.linha");
    ASSERT_NE(line, "null");
    EXPECT_EQ(Get(e, dies.Name, "resultado"), "falhou na linha " + line);
    // The lines before it (the heading is line 1), and maybe the link of its own.
    const int linked = std::stoi(One(dies, "select count(*) from prodcadofertas"));
    EXPECT_GE(linked, std::stoi(line) - 2);
    EXPECT_LE(linked, std::stoi(line) - 1);
    EXPECT_EQ(One(dies, "select count(*) from cadofertas"), "1");
    for (const Store& s : stores) {
        if (&s != &dies) {
            EXPECT_EQ(Get(e, s.Name, "saida"), "0") << s.Name;
        }
    }
}

// In one transaction, a store whose server dies mid-run keeps nothing: its import is undone
// (4, "falhou, nada gravado", tried again after the others), and once the server is back the
// same command imports it whole.
TEST_F(ImportaLojasTest, AStoreWhoseServerDiesInTheTransactionKeepsNothing) {
    const Store& dies = stores[2];
    Slow(dies, 300);
    arquivo = SlowFile(300);
    const TempDir io;
    const pid_t pid = Spawn(Args({"--json", "--tentativas", "2"}),
                            {"", (io.Path() / "saida").string(), (io.Path() / "erros").string()});
    // The links' statement under way: its rows are the transaction's, which no one else sees.
    const auto escrevendo = [&] {
        return One(dies, "select count(*) from information_schema.processlist where info like "
                         "'insert into prodcadofertas%'") != "0";
    };
    const bool viu =
        EsperaAte([&] { return escrevendo() || ::kill(pid, 0) != 0; }) && ::kill(pid, 0) == 0;
    dies.Server->Kill();
    ProgramRun r;
    r.Code = ExitCode(WaitFor(pid));
    r.Out = ReadAll(io.Path() / "saida");
    dies.Server->Start();
    ASSERT_TRUE(viu) << ReadAll(io.Path() / "erros");
    EXPECT_EQ(r.Code, 4) << ReadAll(io.Path() / "erros") << r.Out;
    const Entries e = Summary(r);
    EXPECT_EQ(Get(e, dies.Name, "saida"), "4");
    EXPECT_EQ(Get(e, dies.Name, "tentativas"), "2");
    EXPECT_EQ(One(dies, "select count(*) from cadofertas"), "0");
    EXPECT_EQ(One(dies, "select count(*) from prodcadofertas"), "0");
    EXPECT_EQ(One(dies, "select count(*) from produto where lojas_leram <> ''"), "0");
    for (const Store& s : stores) {
        if (&s != &dies) {
            EXPECT_EQ(Get(e, s.Name, "saida"), "0") << s.Name;
        }
    }

    const ProgramRun again = Run({"--json"});
    EXPECT_EQ(again.Code, 0) << again.Err << again.Out;
    EXPECT_EQ(Get(Summary(again), dies.Name, "resultado"), "importada");
    EXPECT_EQ(One(dies, "select count(*) from prodcadofertas"), "300");
}

// A store that already holds a booklet of the same name and dates is skipped, and the table
// says so; --importar-de-novo imports it again.
TEST_F(ImportaLojasTest, AStoreThatHoldsTheBookletIsSkippedUnlessAskedToImportAgain) {
    const Store& has = stores[1];
    ASSERT_EQ(RunProgram({IMPORTA_CADERNO, arquivo, "--nome", "  Ofertas da Semana ", "--inicio",
                          "10/12/2026", "--fim", "2026-12-24", "--conf",
                          (dir.Path() / "lojas" / (has.Name + ".conf")).string(), "--relatorio",
                          (dir.Path() / "um.txt").string()})
                  .Code,
              0);
    const std::string before = DumpOfferTables(*has.Server, Db);
    const ProgramRun r = Run();
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(DumpOfferTables(*has.Server, Db), before);
    // The table, one line per store after its heading, in the conf names' order.
    std::vector<std::string> lines;
    std::stringstream table(r.Out);
    for (std::string l; std::getline(table, l);)
        lines.push_back(l);
    ASSERT_GE(lines.size(), 5u) << r.Out;
    EXPECT_EQ(lines[0].rfind(U8(u8"Loja   Código  Filial  Resultado"), 0), 0u) << r.Out;
    EXPECT_EQ(
        lines[2].rfind("beta   B           11  " + U8(u8"já tem o caderno 1 (3 produtos)"), 0), 0u)
        << r.Out;
    EXPECT_NE(lines[1].find("importada"), std::string::npos) << r.Out;
    EXPECT_NE(lines[1].find((dir.Path() / "relatorios" / "alfa.txt").string()), std::string::npos)
        << r.Out;
    for (const Store& s : stores)
        EXPECT_EQ(One(s, "select count(*) from cadofertas"), "1") << s.Name;

    const ProgramRun again = Run({"--importar-de-novo", "--json"});
    EXPECT_EQ(again.Code, 0) << again.Err;
    for (const Store& s : stores)
        EXPECT_EQ(One(s, "select count(*) from cadofertas"), "2") << s.Name;
}

// A store whose booklet was left half-way (its first two lines, as a run line by line stopped
// there leaves it) is completed in place, and the table says so; run again, the rollout finds
// every store whole and writes nothing.
TEST_F(ImportaLojasTest, AStoreWithHalfTheBookletIsCompletedThenLeftAlone) {
    const Store& half = stores[1];
    const std::vector<std::string> firstTwo(Misturado.begin(), Misturado.begin() + 2);
    ASSERT_EQ(RunProgram({IMPORTA_CADERNO, dir.Write("metade.csv", OfferFile(firstTwo)), "--nome",
                          "Ofertas da Semana", "--inicio", "2026-12-10", "--fim", "2026-12-24",
                          "--conf", (dir.Path() / "lojas" / (half.Name + ".conf")).string(),
                          "--relatorio", (dir.Path() / "um.txt").string(), "--linha-a-linha"})
                  .Code,
              0);
    ASSERT_EQ(One(half, "select count(*) from prodcadofertas"), "2");
    const ProgramRun r = Run({"--json"});
    EXPECT_EQ(r.Code, 0) << r.Err << r.Out;
    Entries e = Summary(r);
    EXPECT_EQ(Get(e, half.Name, "resultado"), "completado: caderno 1 (+1 produtos)");
    EXPECT_EQ(Get(e, half.Name, "resumo.completado.ligacoes"), "1");
    EXPECT_EQ(Get(e, half.Name, "resumo.alterou"), "true");
    EXPECT_EQ(Get(e, stores[0].Name, "resultado"), "importada");
    for (const Store& s : stores) {
        EXPECT_EQ(One(s, "select count(*) from cadofertas"), "1") << s.Name;
        EXPECT_EQ(One(s, "select count(*) from prodcadofertas"), "3") << s.Name;
    }
    EXPECT_EQ(One(half, "select count(*) from produto where lojas_leram = 'B'"), "3");

    std::vector<std::string> before;
    for (const Store& s : stores)
        before.push_back(DumpOfferTables(*s.Server, Db));
    const ProgramRun again = Run({"--json"});
    EXPECT_EQ(again.Code, 0) << again.Err << again.Out;
    e = Summary(again);
    for (size_t i = 0; i < stores.size(); ++i) {
        EXPECT_EQ(Get(e, stores[i].Name, "resultado"), U8(u8"já tem o caderno 1 (3 produtos)"));
        EXPECT_EQ(Get(e, stores[i].Name, "resumo.alterou"), "false");
        EXPECT_EQ(DumpOfferTables(*stores[i].Server, Db), before[i]) << stores[i].Name;
    }
}

// --verificar --lojas: every store's products not found, and nothing written anywhere.
TEST_F(ImportaLojasTest, TheCheckOfEveryStoreWritesNothing) {
    std::vector<std::string> before;
    std::vector<size_t> marks;
    for (const Store& s : stores) {
        before.push_back(DumpOfferTables(*s.Server, Db));
        marks.push_back(s.Server->Mark());
    }
    const ProgramRun r = Run({"--verificar", "--json"});
    EXPECT_EQ(r.Code, 0) << r.Err;
    const Entries e = Summary(r);
    for (size_t i = 0; i < stores.size(); ++i) {
        const Store& s = stores[i];
        EXPECT_EQ(DumpOfferTables(*s.Server, Db), before[i]) << s.Name;
        for (const std::string& st : ClientStatementsSince(*s.Server, marks[i]))
            EXPECT_EQ(st.rfind("select ", 0), 0u) << st;
        EXPECT_EQ(Get(e, s.Name, "resultado"), "verificada");
        EXPECT_EQ(Get(e, s.Name, "resumo.nao_encontrados"), "1");
        EXPECT_NE(ReadAll(dir.Path() / "relatorios" / (s.Name + ".txt")).find("NAO TEM"),
                  std::string::npos);
    }
}

// A reports' folder where no file can be made is refused before any store is touched.
TEST_F(ImportaLojasTest, AReportsFolderThatCannotBeWrittenIsRefusedBeforeAnyStore) {
    fs::create_directories(dir.Path() / "relatorios");
    const Imutavel fixa(dir.Path() / "relatorios");
    if (!fixa.Pronto())
        GTEST_SKIP() << "the file system takes no immutable flag";
    const ProgramRun r = Run({"--json"});
    EXPECT_EQ(r.Code, 1) << r.Err;
    const auto todo = MembrosJsonEstrito(r.Out);
    ASSERT_TRUE(todo) << r.Out;
    EXPECT_EQ(Member(*todo, "erro"), U8(u8"Não é possível gravar na pasta dos relatórios \"") +
                                         (dir.Path() / "relatorios").string() + "\".");
    for (const Store& s : stores)
        EXPECT_EQ(One(s, "select count(*) from cadofertas"), "0") << s.Name;
}

// A store is its .conf file, however its folder is named: the same folder given twice is the
// same four stores. Two names that differ only in letter case are two stores, whose reports
// must stay two files where the folder does not tell letter case apart (Windows, a share).
TEST_F(ImportaLojasTest, StoresAreTheirConfFilesAndLetterCaseKeepsReportsApart) {
    const Store& other = stores[2];
    CreateStore(*other.Server, "loja_maiuscula", 14);
    RefillOfferStore(*other.Server, "loja_maiuscula");
    ConfValues v;
    v.DatabaseIP = other.Server->Address();
    v.Databasename = "loja_maiuscula";
    v.Usuario = "leitor";
    v.Senha = TestServer::RootPassword;
    fs::create_directories(dir.Path() / "mais");
    dir.Write("mais/GAMA.conf", TextoConnectionConf(v));
    const ProgramRun r = Run({"--json", "--lojas", (dir.Path() / "lojas" / ".").string(), "--lojas",
                              (dir.Path() / "mais").string()});
    other.Server->Exec("DROP DATABASE loja_maiuscula");
    EXPECT_EQ(r.Code, 0) << r.Err;
    const Entries e = Summary(r);
    ASSERT_EQ(e.size(), 5u) << r.Out;
    const std::string upper = Get(e, "GAMA", "resumo.relatorio");
    const std::string lower = Get(e, "gama", "resumo.relatorio");
    EXPECT_EQ(Get(e, "GAMA", "resumo.loja"), "E");
    EXPECT_EQ(Get(e, "gama", "resumo.loja"), "C");
    auto folded = [](std::string t) {
        for (char& c : t)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    EXPECT_NE(folded(upper), folded(lower));
    EXPECT_TRUE(fs::exists(upper)) << upper;
    EXPECT_TRUE(fs::exists(lower)) << lower;
}

// A store whose command hangs where no time limit reaches (here, a stopped process) is ended
// once it has run past the bound its time limit gives it, and failed part-way; the rollout
// ends.
TEST_F(ImportaLojasTest, AStoreThatHangsPastItsBoundIsEnded) {
    fs::create_directories(dir.Path() / "uma");
    fs::copy_file(dir.Path() / "lojas" / "alfa.conf", dir.Path() / "uma" / "alfa.conf");
    const TempDir io;
    const pid_t pid = Spawn({IMPORTA_CADERNO, dir.Write("um.csv", OfferFile({"789;PAO;9,99;"})),
                             "--nome", "N", "--inicio", "2026-12-10", "--fim", "2026-12-10",
                             "--lojas", (dir.Path() / "uma").string(), "--relatorios",
                             (dir.Path() / "r").string(), "--tempo-limite", "1", "--json"},
                            {"", (io.Path() / "saida").string(), (io.Path() / "erros").string()});
    std::vector<pid_t> children;
    // Stopped once it runs the store's command: stopped between its fork and its exec, it would
    // hold the rollout inside the launch itself, which no bound can end.
    auto linha = [](pid_t p) { return ReadAll(fs::path("/proc") / std::to_string(p) / "cmdline"); };
    ASSERT_TRUE(EsperaAte([&] {
        children = Children(pid);
        return !children.empty() && linha(children[0]) != linha(pid);
    }));
    ::kill(children[0], SIGSTOP);
    int status = 0;
    const bool ended = EsperaAte([&] { return ::waitpid(pid, &status, WNOHANG) == pid; },
                                 std::chrono::seconds(60));
    if (!ended) {
        ::kill(children[0], SIGKILL);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the rollout waited on the stopped store";
    }
    ProgramRun r;
    r.Code = ExitCode(status);
    r.Out = ReadAll(io.Path() / "saida");
    EXPECT_EQ(r.Code, 2) << ReadAll(io.Path() / "erros");
    const Entries e = Summary(r);
    // One line and a second each: five waits before the first line and one for it.
    EXPECT_EQ(Get(e, "alfa", "resultado"), U8(u8"encerrada após 6 s"));
    EXPECT_EQ(Get(e, "alfa", "saida"), "2");
}

} // namespace
} // namespace importa_lojas_test
