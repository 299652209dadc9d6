/*
 * Asks the server, in one two-column query over information_schema, how many of the named tables
 * in the current database use a transactional engine and which do not. The tables count as covered
 * only when that count equals the number of tables named.
 */
#include "db/MotorTabelas.h"

#include "db/MyConnection.h"
#include "db/MyQuery.h"

TMotorTabelas MotorTabelas(TMyQuery& consulta, const std::vector<std::string>& tabelas) {
    std::string lista;
    for (const std::string& t : tabelas)
        lista += (lista.empty() ? "\"" : ", \"") + consulta.Connection().EscapaTextoAspasDuplas(t) +
                 "\"";
    const std::string deste = " from information_schema.tables t left join "
                              "information_schema.engines e on e.engine = t.engine where "
                              "t.table_schema = database() and t.table_name in (" +
                              lista + ")";
    // One row: how many are covered, and the others named.
    consulta.SetSQL("select (select count(*)" + deste +
                    " and e.transactions = \"YES\"), (select group_concat(concat(t.table_name, "
                    "\" (\", coalesce(t.engine, \"view\"), \")\") order by t.table_name "
                    "separator \", \")" +
                    deste + " and coalesce(e.transactions, \"NO\") <> \"YES\")");
    consulta.Open();
    TMotorTabelas m;
    // A table missing from the database adds nothing to the count, so it makes the answer false
    // without appearing in SemTransacao.
    m.Transacional = consulta.Fields(0).AsInteger() == static_cast<int>(tabelas.size());
    m.SemTransacao = consulta.Fields(1).AsString();
    consulta.Close();
    return m;
}
