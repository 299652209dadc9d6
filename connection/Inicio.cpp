/*
 * Keeps one process-wide server wait and applies it, with the fixed port, user, empty password and
 * charset, to the main connection; PreparaConexao then fills the host, database and password from
 * the connection settings before deriving the store code.
 */
#include "connection/Inicio.h"

#include "connection/ConnectionInfo.h"
#include "connection/IdentificacaoServidor.h"
#include "connection/util.h"
#include "db/MyConnection.h"

namespace {
unsigned& Espera() {
    static unsigned segundos = 0;
    return segundos;
}
} // namespace

void LimitaEsperaDoServidor(unsigned segundos) {
    Espera() = segundos;
}

unsigned EsperaDoServidor() {
    return Espera();
}

void ConfiguraConexaoPrincipal(TMyConnection& conexao) {
    // Read at call time, so a limit set later reaches this connection only if it is configured
    // again.
    conexao.SetTempoLimite(EsperaDoServidor());
    conexao.SetPort(3306);
    conexao.SetUsername("root");
    conexao.SetPassword(""); // start-up replaces it
    conexao.SetLoginPrompt(false);
    conexao.SetCharset("latin1");
}

std::string PreparaConexao(TMyConnection& conexao) {
    conexao.SetServer(TConnectionInfo::GetInstance().GetHost());
    conexao.SetDatabase(TConnectionInfo::GetInstance().GetDatabase());
    conexao.SetPassword(TConnectionInfo::GetInstance().GetPassword());
    return LojaParaCodigo(TIdentificacaoServidor::GetInstance().GetFilialId());
}
