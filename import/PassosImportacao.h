#pragma once
// The steps that the window's run (ImportaOfertas) and the set-based run (ImportaConjunto)
// share, so that both check, start, record the booklet and end the same way.
#include <memory>
#include <string>
#include <string_view>

class ImportWindow;
class TImpres;
class TMyConnection;
struct TContextoImportacao;

namespace PassosImportacao {

// A value made safe to stand between double quotes, by the session's SQL mode; a value that
// needs no escaping goes out as it is, without asking the connection.
void Aspas(TMyConnection& conexao, std::string_view valor, std::string& destino);
std::string Aspas(TMyConnection& conexao, std::string_view valor);

// The store code, then the user's inputs (EntradasDaImportacao): a refused input raises the
// silent abort after its message; no lines is a message and false.
bool Precondicoes(ImportWindow& janela, const TContextoImportacao& ctx);

// The run starts: the stop flag cleared, the button disabled, the status line set, and the
// window's messages processed once.
void Inicia(ImportWindow& janela);

// Inserts the booklet row and reads its key (also into ctx.Andamento.CadOfertasId); loja gets
// the store code made safe to quote. Returns the key as the statements write it.
std::string GravaCadOferta(ImportWindow& janela, TContextoImportacao& ctx, std::string& loja);

// The report of the products not found, with its title block.
std::unique_ptr<TImpres> NovoRelatorio(const TContextoImportacao& ctx);

// The window back to idle after a run, whether stopped or complete.
void Restaura(ImportWindow& janela);

// Normal completion: the report saved (and the viewer started) when products were missing,
// the window back to idle, the stop flag set, and the completion message. mensagem replaces
// the usual completion message when not empty.
void Conclui(ImportWindow& janela, TContextoImportacao& ctx, std::unique_ptr<TImpres>& relatorio,
             int naoEncontrados, const std::string& mensagem = {});

} // namespace PassosImportacao
