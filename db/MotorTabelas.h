#pragma once
// Whether a transaction covers a set of tables: the server's own answer, from its catalogue
// (information_schema.TABLES and ENGINES), asked in one statement.
#include <string>
#include <vector>

class TMyQuery;

struct TMotorTabelas {
    bool Transacional = false; // every table named is there, on an engine with transactions
    // Those that are not, with their engine, for people: "produto (MyISAM), barras (view)".
    std::string SemTransacao;
};

// About `tabelas` of the connection's database; one that the database lacks is not covered.
// Fails with the server's text.
TMotorTabelas MotorTabelas(TMyQuery& consulta, const std::vector<std::string>& tabelas);
