#pragma once
// importa-caderno --lojas against four stores, each on a MariaDB server of its own (the shared
// one and three more): the stores, their .conf files, the command line and its summary read
// back, for the rollout's test files.
#include "Conf.h"
#include "Espera.h"
#include "Imutavel.h"
#include "JsonEstrito.h"
#include "LojaOfertas.h"
#include "Process.h"
#include "StoreFixture.h"
#include "TempDir.h"
#include "TestServer.h"
#include "connection/FormatoConf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include <sys/wait.h>

namespace importa_lojas_test {

namespace fs = std::filesystem;

inline std::string U8(std::u8string_view texto) {
    return std::string(reinterpret_cast<const char*>(texto.data()), texto.size());
}

const std::string Db = "loja";
const std::vector<std::string> Misturado = {
    "7891000100103;ARROZ 5KG;19,90;", "789;PAO;9,99;", "7891000300312;OLEO;5,49;",
    "7891999999999;NAO TEM;1,00;", "7891000100103;ARROZ DE NOVO;18,90;"};

// One store: its .conf name, its server and its branch (10: code "A", 11: "B", ...).
struct Store {
    std::string Name;
    TestServer* Server;
    int Branch;
};

// The processes the rollout started and runs now.
inline std::vector<pid_t> Children(pid_t pid) {
    std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                       "/children");
    std::vector<pid_t> children;
    for (pid_t c; list >> c;)
        children.push_back(c);
    return children;
}

// Each store's entry of the rollout's summary, by its name.
using Entries = std::map<std::string, MembrosJson>;

// A member's text; "null" for a null one, "" for a missing one.
inline std::string Member(const MembrosJson& membros, const std::string& nome) {
    const auto i = membros.find(nome);
    return i == membros.end() ? "" : i->second;
}

class ImportaLojasTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::vector<std::string> more = TestServer::MoreAddresses();
        ASSERT_EQ(more.size(), 3u) << "CADOFERTAS_TEST_MORE_ADDRESSES";
        for (const std::string& a : more)
            servers().push_back(std::make_unique<TestServer>(a));
    }
    static void TearDownTestSuite() { servers().clear(); }
    static std::vector<std::unique_ptr<TestServer>>& servers() {
        static std::vector<std::unique_ptr<TestServer>> s;
        return s;
    }

    void SetUp() override {
        stores = {{"alfa", &TestServer::Shared(), 10},
                  {"beta", servers()[0].get(), 11},
                  {"gama", servers()[1].get(), 12},
                  {"delta", servers()[2].get(), 13}};
        fs::create_directories(dir.Path() / "lojas");
        for (const Store& s : stores) {
            CreateStore(*s.Server, Db, s.Branch);
            RefillOfferStore(*s.Server, Db);
            ConfValues v;
            v.DatabaseIP = s.Server->Address();
            v.Databasename = Db;
            v.Usuario = "leitor";
            v.Senha = TestServer::RootPassword;
            dir.Write("lojas/" + s.Name + ".conf", TextoConnectionConf(v));
        }
        arquivo = dir.Write("caderno.csv", OfferFile(Misturado));
    }
    void TearDown() override {
        for (const Store& s : stores)
            s.Server->Exec("DROP TRIGGER IF EXISTS devagar", Db);
    }

    std::vector<std::string> Args(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {IMPORTA_CADERNO, arquivo,
                                         "--nome",        "Ofertas da Semana",
                                         "--inicio",      "2026-12-10",
                                         "--fim",         "24/12/2026",
                                         "--lojas",       (dir.Path() / "lojas").string(),
                                         "--relatorios",  (dir.Path() / "relatorios").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    ProgramRun Run(std::vector<std::string> extra = {}) { return RunProgram(Args(extra)); }

    // The rollout's one JSON object: its code, and each store's entry by its name.
    Entries Summary(const ProgramRun& r) {
        const auto todo = MembrosJsonEstrito(r.Out);
        EXPECT_TRUE(todo) << "not one JSON object: " << r.Out;
        if (todo) {
            EXPECT_EQ(Member(*todo, "saida"), std::to_string(r.Code)) << r.Out;
            EXPECT_EQ(Member(*todo, "erro"), "null") << r.Out;
        }
        Entries entries;
        const auto lista = ListaJsonEstrita(r.Out, "lojas");
        EXPECT_TRUE(lista) << r.Out;
        if (lista)
            for (const auto& entry : *lista)
                entries[entry.at("loja")] = entry;
        return entries;
    }
    static std::string Get(const Entries& e, const std::string& store, const std::string& name) {
        const auto& entry = e.at(store);
        const auto i = entry.find(name);
        if (i == entry.end())
            return "";
        return i->second;
    }
    std::string One(const Store& s, const std::string& sql) { return s.Server->Scalar(sql, Db); }
    // A product link that takes a while, so that a run can be caught in the middle.
    void Slow(const Store& s, int lines) {
        s.Server->Exec("INSERT INTO produto (produto_id, barras) SELECT seq + 1000, "
                       "LPAD(seq, 13, '0') FROM seq_1_to_" +
                           std::to_string(lines),
                       Db);
        s.Server->Exec("CREATE TRIGGER devagar AFTER INSERT ON prodcadofertas FOR EACH ROW "
                       "SET @espera = SLEEP(0.02)",
                       Db);
    }
    std::string SlowFile(int lines) {
        std::vector<std::string> l;
        for (int i = 1; i <= lines; ++i)
            l.push_back(std::to_string(i) + ";P;2,5;");
        return dir.Write("lento.csv", OfferFile(l));
    }
    // Whether a statement of the store sleeps in its trigger now.
    static bool Sleeping(const Store& s) {
        return s.Server->Scalar("select count(*) from information_schema.processlist where "
                                "state = 'User sleep'") != "0";
    }
    // Ends the statements asleep in a trigger, whose client is gone, so that the trigger can
    // be dropped.
    static void EndSleepers(const Store& s) {
        std::stringstream ids(s.Server->Scalar(
            "select coalesce(group_concat(id), '') from information_schema.processlist where "
            "state = 'User sleep'"));
        for (std::string id; std::getline(ids, id, ',');)
            s.Server->Exec("KILL QUERY " + id);
        EXPECT_TRUE(EsperaAte([&] { return !Sleeping(s); })) << s.Name;
    }
    // Whole lines only: every link with its product's update.
    void ExpectWholeLines(const Store& s) {
        EXPECT_EQ(One(s, "select count(*) from produto where lojas_leram <> ''"),
                  One(s, "select count(*) from prodcadofertas"))
            << s.Name;
    }

    TempDir dir;
    std::vector<Store> stores;
    std::string arquivo;
};

} // namespace importa_lojas_test
