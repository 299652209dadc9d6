#pragma once
// The import run of the head office's command: the same inputs, checks, messages, final rows
// and report as the window's run (ImportaOfertas), reached with few statements. Every line is
// parsed before anything is written; the products are looked up by sets of barcodes, the links
// that the booklet's key already has are read at once, and the links and product updates go
// out in multi-row statements below the server's max_allowed_packet.
//
// The run sends no BEGIN or COMMIT: its caller wraps it in a transaction where the tables
// allow one. The stop request (janela.Parar == "S") is taken between chunks of statements:
// before the booklet row exists the run behaves as the window's run (the window sees its
// messages processed once, before any write); after it, the run ends with Etapa::Parada and
// the caller rolls back where it can.
#include "import/ImportaOfertas.h"
#include "platform/Erro.h"

#include <cstddef>
#include <optional>

// A price that cannot be converted, found while every line is parsed before the first write:
// the run's own message ("'<text>' is not a valid floating point value"), the index in Linhas
// of the line that holds it (the heading is 0), and nothing written. The run leaves
// Andamento.Atual at Etapa::Entradas and Andamento.Linha at that index as well.
class EPrecoInvalido : public EErro {
public:
    EPrecoInvalido(std::string mensagem, size_t linha) : EErro(std::move(mensagem)), Linha(linha) {}
    size_t Linha;
};

// What the run did, for the caller's summary.
struct TResultadoConjunto {
    bool Alterou = false;      // some row was inserted or updated
    int LigacoesInseridas = 0; // prodcadofertas rows inserted (or, in a check, to be inserted)
    int LigacoesFaltando = 0;  // products found whose link the booklet's key lacked at the start
};

// Runs the import for janela's booklet into the store behind ctx's handles, in this order: the
// checks and the start as the window's run (the window's messages processed once); every line
// parsed (Etapa::Entradas, Linha the line under way); the lookups (Etapa::Linhas; the gauge
// advances to the count of data lines; Encontrados and NaoEncontrados set at their end); the
// booklet row (Etapa::CadOferta, CadOfertasId); the links and product updates (Etapa::Linhas);
// the report and the completion message as the window's run. The check box and the dates are
// read once, when the writes begin.
// cadOfertaExistente: the key of an earlier booklet of the same name and dates (found by the
// caller) to complete instead of inserting a new one: the links it lacks are inserted, the
// existing ones revived and restamped, and every found product updated as a whole run leaves
// it. When its links and products already hold all of that, nothing is written (Alterou false)
// and the run says so instead of the completion message. With ctx.SoVerificar nothing is
// written; with a key, resultado tells how many links would be added.
// Ends as ImportaOfertas does (see ImportaOfertas.h), plus EPrecoInvalido above; a stop ends
// with Etapa::Parada, the report unsaved and nothing said, before the booklet row with nothing
// written.
void ImportaOfertasConjunto(ImportWindow& janela, TContextoImportacao& ctx,
                            std::optional<long long> cadOfertaExistente,
                            TResultadoConjunto& resultado);
