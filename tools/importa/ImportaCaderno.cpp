#include "tools/importa/ImportaCaderno.h"

#include "connection/ConnectionInfo.h"
#include "connection/IdentificacaoServidor.h"
#include "connection/Inicio.h"
#include "db/MotorTabelas.h"
#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "import/ImportaConjunto.h"
#include "import/ImportaOfertas.h"
#include "import/OfertaArquivo.h"
#include "platform/Caminho.h"
#include "platform/Console.h"
#include "platform/Erro.h"
#include "platform/PedidoParada.h"
#include "platform/RegionalSistema.h"
#include "platform/Texto.h"
#include "platform/Windows1252.h"
#include "tools/importa/JanelaConsole.h"
#include "tools/importa/Lojas.h"
#include "tools/importa/PerguntasLoja.h"
#include "tools/importa/ResumoImporta.h"

#include <filesystem>
#include <optional>
#include <ostream>

void Diz(std::ostream& erros, const std::string& texto) {
    erros << "importa-caderno: " << TextoParaConsole(texto) << '\n' << std::flush;
}

std::string NaoGravaNaPasta(const std::string& qual, const std::string& pasta) {
    return "N\xE3o \xE9 poss\xEDvel gravar na pasta " + qual + " \"" + ArgumentoParaTexto(pasta) +
           "\".";
}

namespace {

using Etapa = TAndamentoImportacao::Etapa;

// The connection settings and the identification are read once a run of the program, and the
// time limit holds for its connections; all is let go when the command ends, so that a caller
// in the same process starts afresh.
struct TSessaoConexao {
    explicit TSessaoConexao(int tempoLimite) {
        LimitaEsperaDoServidor(static_cast<unsigned>(tempoLimite));
    }
    ~TSessaoConexao() {
        TIdentificacaoServidor::Liberar();
        TConnectionInfo::Liberar();
        LimitaEsperaDoServidor(0);
    }
    TSessaoConexao(const TSessaoConexao&) = delete;
    TSessaoConexao& operator=(const TSessaoConexao&) = delete;
};

// The lines as the window's file choice loads them; a file that is not there is left to the
// run's own check, which names it as the window does.
void CarregaArquivo(const std::string& arquivo, ImportWindow& janela) {
    if (ExisteArquivo(arquivo))
        CarregaLinhas(arquivo, janela.Linhas);
}

// What a failure part-way means for what stays written. The set-based run writes many lines
// in one statement, so its failure names no line.
std::string FalhaNoMeio(const std::string& mensagem, const TContextoImportacao& ctx,
                        const std::string& arquivo, bool porLinha = true) {
    const TAndamentoImportacao& a = ctx.Andamento;
    std::string onde;
    switch (a.Atual) {
    case Etapa::CadOferta:
        onde = "Falha ao gravar o caderno";
        break;
    case Etapa::Linhas:
        onde = porLinha ? "Falha na linha " + std::to_string(a.Linha + 1) + " do arquivo " +
                              ArgumentoParaTexto(arquivo)
                        : "Falha ao gravar os produtos do arquivo " + ArgumentoParaTexto(arquivo);
        break;
    default:
        onde = "Falha ao gravar o relatório " + ArgumentoParaTexto(ctx.NomeRelatorio);
    }
    std::string texto = onde + ": " + mensagem;
    if (a.CadOfertasId)
        texto += "\nO caderno " + std::to_string(*a.CadOfertasId) +
                 " e as linhas anteriores do arquivo ficam gravados.";
    return texto;
}

TResumoImporta Resumo(const TOpcoesImporta& o, const ImportWindow& janela,
                      const TContextoImportacao& ctx) {
    const TAndamentoImportacao& a = ctx.Andamento;
    TResumoImporta r;
    r.Arquivo = CaminhoParaUtf8(o.Arquivo);
    r.Verificacao = o.Verificar;
    r.Linhas = janela.Linhas.empty() ? 0 : janela.Linhas.size() - 1;
    r.Encontrados = a.Encontrados;
    r.NaoEncontrados = a.NaoEncontrados;
    r.Processadas = static_cast<size_t>(a.Encontrados + a.NaoEncontrados);
    r.CadOfertas = a.CadOfertasId;
    if (a.RelatorioGravado) {
        r.Relatorio = CaminhoParaUtf8(CaminhoCompleto(ctx.NomeRelatorio));
    }
    r.Parado = a.Atual == Etapa::Parada;
    return r;
}

// An end before the run could start: the code and what is said of it.
struct ESaida {
    int Codigo;
    std::string Mensagem; // the system's text
};

class TComando {
public:
    TComando(const TOpcoesImporta& opcoes, std::ostream& erros, bool progresso)
        : o_(opcoes), erros_(erros), janela_(opcoes, erros, progresso) {}

    // The exit code; resumo_ what is told of it.
    int Executa(const TFormatSettings& formato);
    TResumoImporta& Resumo() { return resumo_; }

private:
    void UsaConf() const;
    // The window's run (--linha-a-linha), and the exit code of how it ended.
    int Importa(TContextoImportacao& ctx);
    // The set-based run, in one transaction where the store's tables keep them: the booklet
    // new, or the one the store holds completed; the exit code of how it ended.
    int ImportaConjunto(TContextoImportacao& ctx);
    // The set-based run's end after it wrote: committed, or undone.
    int ConcluiConjunto(TContextoImportacao& ctx, const TResultadoConjunto& resultado);
    int FalhaConjunto(TContextoImportacao& ctx, const TResultadoConjunto& resultado,
                      const std::string& mensagem);
    // What the summary says of the run, kept with what was known before it.
    void Conta(const TContextoImportacao& ctx);
    // Ends before anything is written: told on standard error and in the summary.
    int Termina(int codigo, const std::string& mensagem);

    const TOpcoesImporta& o_;
    std::ostream& erros_;
    TJanelaConsole janela_;
    TResumoImporta resumo_;
    std::optional<TResumoImporta::TJaTem> existente_; // the store's booklet of this name and dates
};

void TComando::UsaConf() const {
    if (o_.Conf.empty())
        return;
    // Named on purpose, so a missing one is a mistake, not a store without settings.
    if (!ExisteArquivo(o_.Conf))
        throw EErro("O arquivo de configura\xE7\xE3o \"" + ArgumentoParaTexto(o_.Conf) +
                    "\" n\xE3o existe.");
    TConnectionInfo::UsaArquivo(o_.Conf);
}

int TComando::Termina(int codigo, const std::string& mensagem) {
    janela_.EncerraProgresso();
    if (!mensagem.empty()) {
        Diz(erros_, mensagem);
        resumo_.Erro = ParaUtf8(mensagem);
    }
    return codigo;
}

int TComando::Executa(const TFormatSettings& formato) {
    TSessaoConexao sessao(o_.TempoLimite);
    resumo_.Arquivo = CaminhoParaUtf8(o_.Arquivo);
    resumo_.Verificacao = o_.Verificar;
    // A Ctrl+C or SIGTERM from here on is a request to stop, taken before the booklet is written
    // or between two lines; a second one ends the program at once.
    TPedidoParada parada;
    janela_.VigiaParada(&parada);
    // Refused before anything is tried: the settings' file, the report's path, the offer file
    // and the inputs the run would refuse (with the run's own messages).
    try {
        UsaConf();
        if (ExistePasta(o_.Relatorio))
            throw EErro("O relat\xF3rio \"" + ArgumentoParaTexto(o_.Relatorio) +
                        "\" \xE9 uma pasta, n\xE3o um arquivo.");
        if (const std::string pasta = PastaDoArquivo(o_.Relatorio); !AceitaArquivoNovo(pasta))
            throw EErro(NaoGravaNaPasta("do relat\xF3rio", pasta));
        CarregaArquivo(o_.Arquivo, janela_);
        resumo_.Linhas = janela_.Linhas.empty() ? 0 : janela_.Linhas.size() - 1;
        if (!EntradasDaImportacao(janela_)) {
            resumo_.Erro = ParaUtf8(janela_.UltimaMensagem()); // told by the check
            return SaidaRecusada;
        }
        TConnectionInfo::GetInstance(); // read now: a file that cannot be read is refused
    } catch (const EAbort&) {
        resumo_.Erro = ParaUtf8(janela_.UltimaMensagem());
        return SaidaRecusada;
    } catch (const EErro& e) {
        return Termina(SaidaRecusada, e.Message());
    }
    const auto paradaAntes = [&] {
        resumo_.Parado = true;
        return Termina(SaidaParada, "Interrompido antes de gravar o caderno: nada foi gravado.");
    };
    if (parada.Pedido())
        return paradaAntes();

    // The window's data module: the same connection, settings and handles. A store that cannot
    // be reached, refuses the login, whose identification fails, that does not answer in time
    // or where another import of this booklet runs has nothing written: 4.
    TMyConnection conexao;
    ConfiguraConexaoPrincipal(conexao);
    std::string codLoja;
    try {
        codLoja = PreparaConexao(conexao);
        resumo_.Loja = ParaUtf8(codLoja);
        resumo_.Filial = TIdentificacaoServidor::GetInstance().GetFilialId();
        conexao.Connect();
    } catch (const EErro& e) {
        return Termina(SaidaInacessivel, e.Message());
    }
    TMyQuery qTemp("QTemp", conexao);
    TMyQuery qProd("QProd", conexao);

    // One import of this booklet into the store at a time, from before the question below to
    // the end; a check writes nothing and takes no turn.
    if (!o_.Verificar) {
        try {
            if (!TomaVezNaLoja(qTemp, o_))
                return Termina(SaidaInacessivel,
                               "Outra importa\xE7\xE3o em andamento nesta loja: nada foi gravado.");
        } catch (const EErro& e) {
            return Termina(SaidaInacessivel, e.Message());
        }
    }
    // A booklet of this name and dates already there is never doubled: the set-based run
    // completes it, the window's run leaves it alone.
    if (!o_.ImportarDeNovo) {
        try {
            existente_ = JaTemCaderno(qTemp, o_);
        } catch (const EErro& e) {
            return Termina(SaidaInacessivel, e.Message());
        }
        if (existente_ && o_.LinhaALinha && !o_.Verificar) {
            resumo_.JaTem = existente_;
            Diz(erros_, "A loja j\xE1 tem o caderno " + std::to_string(existente_->CadOfertas) +
                            " (" + std::to_string(existente_->Produtos) +
                            " produtos): nada foi gravado.");
            return SaidaConcluida;
        }
    }
    if (parada.Pedido())
        return paradaAntes();

    TContextoImportacao ctx{qTemp, qProd, codLoja, formato};
    ctx.NomeRelatorio = o_.Relatorio;
    ctx.SoVerificar = o_.Verificar;
    ctx.IniciaVisualizador = o_.Mostrar;
    return o_.LinhaALinha ? Importa(ctx) : ImportaConjunto(ctx);
}

void TComando::Conta(const TContextoImportacao& ctx) {
    TResumoImporta r = ::Resumo(o_, janela_, ctx);
    r.JaTem = resumo_.JaTem;
    r.Completado = resumo_.Completado;
    r.Transacao = resumo_.Transacao;
    r.Alterou = resumo_.Alterou;
    r.Loja = resumo_.Loja;
    r.Filial = resumo_.Filial;
    resumo_ = r;
}

int TComando::Importa(TContextoImportacao& ctx) {
    const auto conta = [&] {
        Conta(ctx);
        resumo_.Alterou = ctx.Andamento.CadOfertasId.has_value();
    };
    const auto falha = [&](const std::string& mensagem) {
        janela_.EncerraProgresso();
        Diz(erros_, FalhaNoMeio(mensagem, ctx, o_.Arquivo));
        conta();
        resumo_.Erro = ParaUtf8(mensagem);
        if (ctx.Andamento.Atual == Etapa::Linhas)
            resumo_.Linha = ctx.Andamento.Linha + 1;
        return SaidaFalhou;
    };
    try {
        ImportaOfertas(janela_, ctx);
    } catch (const EAbort&) {
        resumo_.Erro = ParaUtf8(janela_.UltimaMensagem());
        return SaidaRecusada; // the run has told why
    } catch (const EParadaAntesDoCaderno&) {
        conta();
        resumo_.Parado = true;
        return Termina(SaidaParada, "Interrompido antes de gravar o caderno: nada foi gravado.");
    } catch (const EErro& e) {
        return falha(e.Message());
    } catch (const std::exception& e) {
        return falha(std::string("Erro inesperado: ") + e.what());
    } catch (...) {
        return falha("Erro inesperado.");
    }
    if (ctx.Andamento.Atual == Etapa::Entradas) {
        resumo_.Erro = ParaUtf8(janela_.UltimaMensagem());
        return SaidaRecusada; // nothing to import: the run said so
    }
    conta();
    return ctx.Andamento.Atual == Etapa::Parada ? SaidaParada : SaidaConcluida;
}

// The tables the import writes: one transaction holds its writes only when it covers them all.
const std::vector<std::string> TabelasGravadas = {"cadofertas", "prodcadofertas", "produto"};

// Undoes the run's transaction, if one is open; a failure to do so is told, since the server
// then undoes it itself when the connection ends.
std::string Desfaz(TMyConnection& conexao) {
    TMyTransaction& t = conexao.Transacao();
    if (!t.EmCurso())
        return "";
    try {
        t.Desfaz();
        return "";
    } catch (const EErro& e) {
        conexao.Disconnect(); // the server undoes what the connection left open
        return "\nO ROLLBACK falhou (" + e.Message() +
               "); a conex\xE3o foi fechada, e o servidor desfaz a transa\xE7\xE3o.";
    }
}

int TComando::ImportaConjunto(TContextoImportacao& ctx) {
    TMyConnection& conexao = ctx.QTemp.Connection();
    if (!o_.Verificar) {
        try {
            const TMotorTabelas motor = MotorTabelas(ctx.QTemp, TabelasGravadas);
            if (motor.Transacional) {
                conexao.Transacao().Inicia();
                resumo_.Transacao = true;
                janela_.SeguraMensagens();
            } else {
                Diz(erros_, "Sem transa\xE7\xE3o: " + motor.SemTransacao +
                                " n\xE3o guarda transa\xE7\xF5"
                                "es. Uma falha deixa gravado o que veio antes dela; rodar de "
                                "novo completa o caderno.");
            }
        } catch (const EErro& e) {
            return Termina(SaidaInacessivel, e.Message());
        }
    }
    TResultadoConjunto resultado;
    const auto desfaz = [&] {
        janela_.DescartaMensagens();
        return Desfaz(conexao);
    };
    try {
        ImportaOfertasConjunto(janela_, ctx,
                               existente_ ? std::optional(existente_->CadOfertas) : std::nullopt,
                               resultado);
    } catch (const EAbort&) {
        resumo_.Erro = ParaUtf8(janela_.UltimaMensagem() + desfaz());
        return SaidaRecusada; // the run has told why; it had written nothing
    } catch (const EPrecoInvalido& e) {
        Conta(ctx);
        resumo_.Linha = e.Linha + 1;
        return Termina(SaidaRecusada, "Linha " + std::to_string(e.Linha + 1) + " do arquivo " +
                                          ArgumentoParaTexto(o_.Arquivo) + ": " + e.Message() +
                                          "\nNada foi gravado." + desfaz());
    } catch (const EParadaAntesDoCaderno&) {
        Conta(ctx);
        resumo_.Parado = true;
        return Termina(SaidaParada,
                       "Interrompido antes de gravar o caderno: nada foi gravado." + desfaz());
    } catch (const EErro& e) {
        return FalhaConjunto(ctx, resultado, e.Message());
    } catch (const std::exception& e) {
        return FalhaConjunto(ctx, resultado, std::string("Erro inesperado: ") + e.what());
    } catch (...) {
        return FalhaConjunto(ctx, resultado, "Erro inesperado.");
    }
    if (ctx.Andamento.Atual == Etapa::Entradas) {
        resumo_.Erro = ParaUtf8(janela_.UltimaMensagem() + desfaz());
        return SaidaRecusada; // nothing to import: the run said so
    }
    return ConcluiConjunto(ctx, resultado);
}

int TComando::FalhaConjunto(TContextoImportacao& ctx, const TResultadoConjunto& resultado,
                            const std::string& mensagem) {
    if (!resumo_.Transacao) { // what was written stays, as with the window's run
        janela_.EncerraProgresso();
        Diz(erros_, FalhaNoMeio(mensagem, ctx, o_.Arquivo, false));
        Conta(ctx);
        // A new booklet's row, or what the run counted before the failure.
        resumo_.Alterou = resultado.Alterou || (ctx.Andamento.CadOfertasId && !existente_);
        resumo_.Erro = ParaUtf8(mensagem);
        return SaidaFalhou;
    }
    janela_.DescartaMensagens();
    const std::string desfeito = Desfaz(ctx.QTemp.Connection());
    Conta(ctx);
    resumo_.CadOfertas = std::nullopt; // undone with the rest
    return Termina(SaidaInacessivel, mensagem +
                                         "\nNada foi gravado: a transa\xE7\xE3o foi desfeita. "
                                         "Tente de novo." +
                                         desfeito);
}

int TComando::ConcluiConjunto(TContextoImportacao& ctx, const TResultadoConjunto& resultado) {
    TMyConnection& conexao = ctx.QTemp.Connection();
    if (ctx.Andamento.Atual == Etapa::Parada) {
        const bool transacao = resumo_.Transacao;
        janela_.DescartaMensagens();
        const std::string desfeito = Desfaz(conexao);
        Conta(ctx);
        resumo_.Parado = true;
        if (!transacao) {
            resumo_.Alterou = resultado.Alterou;
            return Termina(SaidaParada, "");
        }
        resumo_.CadOfertas = std::nullopt;
        return Termina(SaidaParada,
                       "Interrompido: nada foi gravado (a transa\xE7\xE3o foi desfeita)." +
                           desfeito);
    }
    if (conexao.Transacao().EmCurso()) {
        try {
            conexao.Transacao().Confirma();
        } catch (const EErro& e) {
            // Whether the server committed is unknown when the line fell: a second run finds
            // the booklet whole, or completes it, or writes it anew, never twice.
            janela_.DescartaMensagens();
            Conta(ctx);
            resumo_.CadOfertas = std::nullopt;
            return Termina(SaidaInacessivel,
                           "O COMMIT falhou: " + e.Message() +
                               "\nSe a conex\xE3o caiu, o servidor pode ou n\xE3o ter gravado "
                               "o caderno; rode de novo: ele n\xE3o ser\xE1 gravado duas vezes.");
        }
    }
    janela_.LiberaMensagens();
    Conta(ctx);
    resumo_.Alterou = resultado.Alterou;
    if (!existente_ && o_.Verificar && !o_.ImportarDeNovo)
        Diz(erros_, "A loja n\xE3o tem o caderno: a importa\xE7\xE3o gravaria um caderno novo.");
    if (existente_) {
        // Whole: nothing written (or, in a check, no link to add).
        if (o_.Verificar ? resultado.LigacoesFaltando == 0 : !resultado.Alterou) {
            resumo_.JaTem = existente_;
            resumo_.CadOfertas = std::nullopt; // nothing written to it
            Diz(erros_, "A loja j\xE1 tem o caderno " + std::to_string(existente_->CadOfertas) +
                            " (" + std::to_string(existente_->Produtos) + " produtos): nada " +
                            (o_.Verificar ? "seria" : "foi") + " gravado.");
        } else {
            resumo_.CadOfertas =
                o_.Verificar ? std::nullopt : std::optional(existente_->CadOfertas);
            resumo_.Completado = TResumoImporta::TCompletado{
                existente_->CadOfertas,
                o_.Verificar ? resultado.LigacoesFaltando : resultado.LigacoesInseridas};
            Diz(erros_, "O caderno " + std::to_string(existente_->CadOfertas) +
                            (o_.Verificar ? " seria completado: faltam " : " foi completado: ") +
                            std::to_string(resumo_.Completado->Ligacoes) + " produtos" +
                            (o_.Verificar ? "." : " acrescentados."));
        }
    }
    return SaidaConcluida;
}

// Writes the summary; a standard output that takes none of it makes the command fail.
int Relata(bool json, const TResumoImporta& r, bool texto, std::ostream& saida, std::ostream& erros,
           int codigo) {
    if (json)
        saida << ResumoJson(r);
    else if (texto)
        saida << TextoParaConsole(ResumoTexto(r));
    saida << std::flush;
    if (saida)
        return codigo;
    Diz(erros, "N\xE3o foi poss\xEDvel escrever na sa\xED"
               "da padr\xE3o.");
    return SaidaFalhou;
}

} // namespace

int ImportaCaderno(const std::vector<std::string>& argumentos, std::ostream& saida,
                   std::ostream& erros, bool progresso) {
    const bool json = PedeJson(argumentos);
    TResumoImporta resumo;
    int codigo = SaidaRecusada;
    bool conta = false; // whether the run got far enough for a summary for people
    try {
        const TFormatSettings formato = RegionalDoUsuario();
        const TOpcoesImporta opcoes = LeOpcoesImporta(argumentos, formato);
        if (opcoes.Ajuda) {
            if (json) {
                resumo.Saida = SaidaConcluida;
                saida << "{\"ajuda\": " << TextoJson(ParaUtf8(TextoAjudaImporta()))
                      << ", \"saida\": 0, \"erro\": null}\n";
            } else {
                saida << TextoParaConsole(TextoAjudaImporta());
            }
            return Relata(false, resumo, false, saida, erros, SaidaConcluida);
        }
        if (!opcoes.Lojas.empty())
            return ImportaLojas(opcoes, saida, erros, progresso);
        TComando comando(opcoes, erros, progresso);
        try {
            codigo = comando.Executa(formato);
        } catch (...) {
            resumo = comando.Resumo();
            throw;
        }
        resumo = comando.Resumo();
        conta = codigo == SaidaConcluida || codigo == SaidaFalhou || codigo == SaidaParada;
    } catch (const EErro& e) {
        // Bad usage, or an offer file that cannot be read: nothing was written.
        Diz(erros, e.Message());
        resumo.Erro = ParaUtf8(e.Message());
        codigo = SaidaRecusada;
    } catch (const std::exception& e) {
        const std::string mensagem = std::string("Erro inesperado: ") + e.what();
        Diz(erros, mensagem);
        resumo.Erro = ParaUtf8(mensagem);
        codigo = SaidaRecusada;
    } catch (...) {
        Diz(erros, "Erro inesperado.");
        resumo.Erro = "Erro inesperado.";
        codigo = SaidaRecusada;
    }
    resumo.Saida = codigo;
    return Relata(json, resumo, conta, saida, erros, codigo);
}
