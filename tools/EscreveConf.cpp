/*
 * Runs escreve-connection-conf: reads the options, then either prints the help or writes
 * connection.conf and reports where it went. An EFalhaConf ends the command with its own exit code
 * and any other exception with SaidaFalha; both are written to the error stream after the
 * command's name.
 */
#include "tools/EscreveConf.h"

#include "connection/FormatoConf.h"
#include "platform/Caminho.h"
#include "platform/Executavel.h"
#include "tools/GravaConf.h"
#include "tools/OpcoesConf.h"
#include "tools/SenhaConf.h"

#include <ostream>

namespace {

// Writes the file and returns where it went.
std::string Escreve(TOpcoesConf& opcoes, int entrada) {
    // Everything that can be checked before the password is asked for.
    ValidaValores(opcoes.Valores);
    // Without --pasta the executable's folder is used and is never created; a folder given with
    // --pasta is created when it is missing.
    std::string pasta = opcoes.Pasta.empty() ? PastaDoExecutavel() : opcoes.Pasta;
    std::string destino = DestinoDoConf(pasta, !opcoes.Pasta.empty());
    // Checked before the password is read, so no password is asked for a file that will not be
    // written.
    if (!opcoes.Sobrescrever && ExisteAlgo(destino))
        throw ArquivoExiste(destino);
    opcoes.Valores.Senha = LeSenha(opcoes, entrada);
    // Checked again now that the password is set, since its length is also limited.
    ValidaValores(opcoes.Valores);
    GravaConnectionConf(destino, TextoConnectionConf(opcoes.Valores), opcoes.Sobrescrever);
    return destino;
}

void Relata(const std::string& arquivo, const TValoresConf& v, std::ostream& saida) {
    saida << T(u8"connection.conf gravado: ") << Mostravel(CaminhoCompleto(arquivo)) << '\n'
          << T(u8"  servidor: ") << Mostravel(v.DatabaseIP) << '\n'
          << T(u8"  banco:    ") << Mostravel(v.Databasename) << '\n'
          << T(u8"  usuário:  ") << Mostravel(v.Usuario) << '\n'
          << T(u8"  senha:    (não mostrada)") << '\n';
}

} // namespace

int EscreveConnectionConf(const std::vector<std::string>& argumentos, int entrada,
                          std::ostream& saida, std::ostream& erros) {
    try {
        TOpcoesConf opcoes = LeOpcoes(argumentos);
        if (opcoes.Ajuda) {
            saida << TextoAjuda();
            return SaidaOk;
        }
        Relata(Escreve(opcoes, entrada), opcoes.Valores, saida);
        return SaidaOk;
    } catch (const EFalhaConf& e) {
        erros << "escreve-connection-conf: " << e.what() << '\n';
        return e.CodigoSaida();
    } catch (const std::exception& e) {
        erros << "escreve-connection-conf: " << e.what() << '\n';
        return SaidaFalha;
    }
}
