#include "tools/importa/PerguntasLoja.h"

#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "platform/Erro.h"
#include "platform/Texto.h"

// The store's answer to whether it already holds a booklet of this name and dates: one
// read-only statement on the main connection, before anything is written.
std::optional<TResumoImporta::TJaTem> JaTemCaderno(TMyQuery& consulta, const TOpcoesImporta& o) {
    TMyConnection& conexao = consulta.Connection();
    const std::string nome = Trim(o.Nome); // as the run writes it
    consulta.SetSQL("select c.cadofertas_id, (select count(*) from prodcadofertas p where "
                    "p.cadofertas_id = c.cadofertas_id) from cadofertas c where c.descricao = \"" +
                    conexao.EscapaTextoAspasDuplas(nome) + "\" and c.data1 = \"" +
                    o.Inicio.ParaAAAAMMDD() + "\" and c.data2 = \"" + o.Fim.ParaAAAAMMDD() +
                    "\" order by c.cadofertas_id desc limit 1");
    consulta.Open();
    std::optional<TResumoImporta::TJaTem> tem;
    if (!consulta.IsEmpty())
        tem =
            TResumoImporta::TJaTem{consulta.Fields(0).AsInteger(), consulta.Fields(1).AsInteger()};
    consulta.Close();
    return tem;
}

// One import of a booklet into a store at a time: a lock on the store's server, named after the
// booklet's name and dates and the store's database (one server may hold several stores),
// hashed to fit the server's 64 characters. The connection holds it until it closes, when the
// store is done. Waits up to the time limit, a little less, so that the server answers before
// the connection gives up on it; false when another import held it all that time.
bool TomaVezNaLoja(TMyQuery& consulta, const TOpcoesImporta& o) {
    TMyConnection& conexao = consulta.Connection();
    const std::string espera =
        o.TempoLimite >= 2 ? std::to_string(o.TempoLimite - 1) : std::string("0.5");
    consulta.SetSQL("select get_lock(concat(\"cadofertas \", sha1(concat_ws(char(10), database(), "
                    "\"" +
                    conexao.EscapaTextoAspasDuplas(Trim(o.Nome)) + "\", \"" +
                    o.Inicio.ParaAAAAMMDD() + "\", \"" + o.Fim.ParaAAAAMMDD() + "\"))), " + espera +
                    ")");
    consulta.Open();
    const bool nula = consulta.IsEmpty() || consulta.Fields(0).IsNull();
    const bool tem = !nula && consulta.Fields(0).AsInteger() == 1;
    consulta.Close();
    if (nula)
        throw EErro("O servidor n\xE3o deu a vez para a importa\xE7\xE3o.");
    return tem;
}
