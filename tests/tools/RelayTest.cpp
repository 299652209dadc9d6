// The relay that stands for a store's network in the command's tests and benchmarks: what it
// counts and how it breaks the line, seen by a real client against a real server.
#include "Relay.h"
#include "TestServer.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <memory>
#include <string>

namespace {

const std::string Db = "relay";

struct Fecha {
    void operator()(MYSQL* m) const { mysql_close(m); }
};
using Cliente = std::unique_ptr<MYSQL, Fecha>;

// A client through the relay, giving up on an answer after a second.
Cliente Conecta(const TRelay& relay) {
    Cliente m(mysql_init(nullptr));
    unsigned int limite = 1;
    mysql_options(m.get(), MYSQL_OPT_READ_TIMEOUT, &limite);
    mysql_options(m.get(), MYSQL_OPT_WRITE_TIMEOUT, &limite);
    if (!mysql_real_connect(m.get(), relay.Endereco().c_str(), "root", TestServer::RootPassword,
                            Db.c_str(), 3306, nullptr, 0))
        ADD_FAILURE() << mysql_error(m.get());
    return m;
}

bool Executa(MYSQL* m, const std::string& sql) {
    if (mysql_real_query(m, sql.data(), sql.size()) != 0)
        return false;
    if (MYSQL_RES* r = mysql_store_result(m))
        mysql_free_result(r);
    return true;
}

class RelayTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        TestServer::Shared().Exec("DROP DATABASE IF EXISTS " + Db);
        TestServer::Shared().Exec("CREATE DATABASE " + Db);
        TestServer::Shared().Exec("CREATE TABLE t (n INT) ENGINE=InnoDB", Db);
    }
    void SetUp() override { TestServer::Shared().Exec("DELETE FROM t", Db); }
    std::string Linhas() { return TestServer::Shared().Scalar("SELECT COUNT(*) FROM t", Db); }

    TRelay relay{TestServer::MoreAddresses().at(0), TestServer::Shared().Address(),
                 std::chrono::microseconds(0)};
};

TEST_F(RelayTest, CountsOneTurnForTheLoginAndOnePerStatement) {
    auto m = Conecta(relay);
    ASSERT_TRUE(Executa(m.get(), "SELECT 1"));
    ASSERT_TRUE(Executa(m.get(), "INSERT INTO t VALUES (1)"));
    // A statement longer than one read of the relay: several chunks, still one turn.
    ASSERT_TRUE(Executa(m.get(), "SELECT LENGTH('" + std::string(300000, 'x') + "')"));
    EXPECT_EQ(relay.Conexoes(), 1);
    EXPECT_EQ(relay.Voltas(), 4);
    EXPECT_GT(relay.Pedidos(), 4);
    relay.ZeraContagem();
    ASSERT_TRUE(Executa(m.get(), "SELECT 3"));
    EXPECT_EQ(relay.Voltas(), 1);
    EXPECT_EQ(relay.Conexoes(), 0);
}

// Each way of breaking the line: the statement sent into it never reaches the server, the
// client is told, and a later connection is forwarded again.
TEST_F(RelayTest, BrokenLineKeepsTheStatementFromTheServer) {
    struct Caso {
        const char* nome;
        void (*quebra)(TRelay&);
        void (*conserta)(TRelay&);
    };
    const Caso casos[] = {
        {"cut now", [](TRelay& r) { r.Corta(); }, [](TRelay&) {}},
        {"cut at the next chunk", [](TRelay& r) { r.CortaNoPedido(1); }, [](TRelay&) {}},
        {"cut at a text",
         [](TRelay& r) {
             r.CortaQuando([](std::string_view p) { return p.find("INSERT") != p.npos; });
         },
         [](TRelay&) {}},
        {"silent", [](TRelay& r) { r.Silencia(true); }, [](TRelay& r) { r.Silencia(false); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto m = Conecta(relay);
        ASSERT_TRUE(Executa(m.get(), "SELECT 1"));
        c.quebra(relay);
        EXPECT_FALSE(Executa(m.get(), "INSERT INTO t VALUES (1)"));
        EXPECT_EQ(mysql_errno(m.get()), 2013u) << mysql_error(m.get()); // lost connection
        c.conserta(relay);
        EXPECT_EQ(Linhas(), "0");
        auto outro = Conecta(relay);
        EXPECT_TRUE(Executa(outro.get(), "INSERT INTO t VALUES (2)")) << mysql_error(outro.get());
        EXPECT_EQ(Linhas(), "1");
        TestServer::Shared().Exec("DELETE FROM t", Db);
    }
}

// Cutting at the k-th chunk lets the first k - 1 through.
TEST_F(RelayTest, CutsAtTheKthChunk) {
    auto m = Conecta(relay);
    relay.CortaNoPedido(3);
    EXPECT_TRUE(Executa(m.get(), "INSERT INTO t VALUES (1)"));
    EXPECT_TRUE(Executa(m.get(), "INSERT INTO t VALUES (2)"));
    EXPECT_FALSE(Executa(m.get(), "INSERT INTO t VALUES (3)"));
    EXPECT_EQ(Linhas(), "2");
}

} // namespace
