// The texts of the core spell their non-ASCII characters as the \x escapes of their
// Windows-1252 bytes, so that they are the same bytes whatever the compiler's narrow encoding.
#include "import/PassosImportacao.h"

#include "db/Escape.h"
#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "import/ImportWindow.h"
#include "import/ImportaOfertas.h"
#include "import/RelatorioAusentes.h"
#include "platform/Caminho.h"
#include "platform/CursorEspera.h"
#include "platform/Erro.h"
#include "platform/Texto.h"
#include "report/ClassImpressao.h"

namespace PassosImportacao {

// Both branches replace destino's whole content, so a string reused across calls carries nothing
// over. Only a value PrecisaEscapar flags costs a call on the connection.
void Aspas(TMyConnection& conexao, std::string_view valor, std::string& destino) {
    if (PrecisaEscapar(valor))
        destino = conexao.EscapaTextoAspasDuplas(valor);
    else
        destino.assign(valor);
}

std::string Aspas(TMyConnection& conexao, std::string_view valor) {
    std::string destino;
    Aspas(conexao, valor, destino);
    return destino;
}

bool Precondicoes(ImportWindow& janela, const TContextoImportacao& ctx) {
    // Without the store's code every row written would lose the stamp the chain's other
    // systems read; the code is only derived at start, so only a restart brings it.
    if (ctx.CodLoja.empty()) {
        janela.Mensagem("N\xE3o foi poss\xEDvel identificar a loja, e sem ela os dados n\xE3o "
                        "podem ser importados. Corrija as configura\xE7\xF5"
                        "es de conex\xE3o e abra o programa novamente.");
        janela.Foca(ImportWindow::Controle::cmdImportar);
        // Nothing after Abort runs, so the message and the focus on the import button must come
        // first. EntradasDaImportacao is reached only when a store code is present.
        Abort();
    }
    return EntradasDaImportacao(janela);
}

void Inicia(ImportWindow& janela) {
    janela.Parar = "N";
    janela.HabilitaImportar(false);
    janela.DefineDescricao("Importando os dados. Aguarde...");
    // Processing the messages once lets the window show the disabled button and the new status
    // before the run goes on.
    janela.ProcessaMensagens();
}

// The name is trimmed and quoted, and the registration stamp is built from the run's clock and
// time separator. loja is left quoted for the caller's later statements.
std::string GravaCadOferta(ImportWindow& janela, TContextoImportacao& ctx, std::string& loja) {
    using namespace ComandosImportacao;
    std::string nome = Trim(janela.TextoCadOferta());
    std::string registro = TextoRegistro(ctx.Relogio(), ctx.Formato.TimeSeparator);
    TMyConnection& conexao = ctx.QTemp.Connection();
    const std::string nomeAspas = Aspas(conexao, nome);
    Aspas(conexao, ctx.CodLoja, loja);
    TCursorEspera cursor; // up across both statements
    std::string sql;
    InsereCadOferta(sql, nomeAspas, registro, janela.DataInicio().ParaAAAAMMDD(),
                    janela.DataFim().ParaAAAAMMDD(), loja);
    ctx.QTemp.SetSQL(sql);
    ctx.QTemp.Execute();
    // MySQL keeps LAST_INSERT_ID per connection, so it must be read on QTemp's connection right
    // after the insert, before any other insert there changes it.
    ctx.QTemp.SetSQL("SELECT LAST_INSERT_ID()");
    ctx.QTemp.Open();
    const auto chave = ctx.QTemp.Fields(0).AsInteger();
    // The key is recorded in the run's progress before it is returned as text for the statements.
    ctx.Andamento.CadOfertasId = chave;
    return std::to_string(chave);
}

std::unique_ptr<TImpres> NovoRelatorio(const TContextoImportacao& ctx) {
    auto relatorio = std::make_unique<TImpres>(ctx.Formato, ctx.Relogio);
    // Titles go in as the report is made, ahead of anything later written to it.
    RelatorioAusentes::Titulos(*relatorio);
    return relatorio;
}

void Restaura(ImportWindow& janela) {
    janela.DefineDescricao("");
    janela.ZeraProgresso();
    janela.HabilitaImportar(true);
}

void Conclui(ImportWindow& janela, TContextoImportacao& ctx, std::unique_ptr<TImpres>& relatorio,
             int naoEncontrados, const std::string& mensagem) {
    // Starts true so the closing warning appears only when the viewer was tried and failed. With
    // no missing products, or a report only saved, it stays true.
    bool viewerIniciado = true;
    if (naoEncontrados > 0) {
        ctx.Andamento.Atual = TAndamentoImportacao::Etapa::Relatorio;
        RelatorioAusentes::Total(*relatorio, naoEncontrados, ctx.Formato.ThousandSeparator);
        if (ctx.IniciaVisualizador) {
            viewerIniciado = relatorio->Visualiza(ctx.NomeRelatorio);
        } else {
            relatorio->Grava(ctx.NomeRelatorio);
        }
        ctx.Andamento.RelatorioGravado = true;
    }
    // Progress moves to Concluida also when no report was needed, so the Relatorio stage shows
    // only while a report is written.
    ctx.Andamento.Atual = TAndamentoImportacao::Etapa::Concluida;
    relatorio.reset();
    Restaura(janela);
    janela.Parar = "S";
    // A caller's message takes precedence over both usual endings, including the check-only one.
    if (!mensagem.empty())
        janela.Mensagem(mensagem);
    else if (ctx.SoVerificar)
        janela.Mensagem("Verifica\xE7\xE3o conclu\xED"
                        "da: nada foi gravado.");
    else
        janela.Mensagem("Importa\xE7\xE3o conclu\xED"
                        "da com sucesso!!!");
    if (!viewerIniciado) {
        // Otherwise the user would never learn that products were left out.
        janela.Mensagem("N\xE3o foi poss\xEDvel mostrar o relat\xF3rio dos produtos n\xE3o "
                        "importados. Ele foi gravado em " +
                        CaminhoMostrado(ctx.NomeRelatorio));
    }
}

} // namespace PassosImportacao
