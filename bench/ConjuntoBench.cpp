// importa-caderno into one store far away: the set-based run (the default) against the
// window's statements line by line (--linha-a-linha), counted at the store's network.
//
// One throwaway MariaDB server (innodb_flush_log_at_trx_commit=1, as a store's server keeps
// it) holds the import benchmark's store; the command reaches it through a TRelay that holds
// every chunk a few milliseconds each way and counts the connections and the client's turns
// (a session's round trips are both together). Each file size and network is imported by both
// runs from the same tables, and both must leave the same rows. Line by line, a large file
// behind a slow network takes far too long: above --linha-a-linha-ate lines it is not run but
// extrapolated from the largest size that was, line by line costing the same per line. Last,
// the same without the relay (the server on the same machine), for --local lines.
//
// Usage: conjunto_bench [--linhas 1000,20000] [--atrasos-ms 5,25] [--linha-a-linha-ate 1000]
//                       [--local 10000] [--endereco 127.0.4.60] [--markdown FILE]
// The server listens on --endereco, the relay on the next address.
#include "Conf.h"
#include "Process.h"
#include "Relay.h"
#include "TempDir.h"
#include "TestServer.h"
#include "connection/FormatoConf.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "support/Estatistica.h"
#include "support/Loja.h"

namespace {

struct TOpcoes {
    std::vector<int> Linhas = {1000, 20000};
    std::vector<int> AtrasosMs = {5, 25};
    int LinhaALinhaAte = 1000;
    int Local = 10000;
    std::string Endereco = "127.0.4.60";
    std::string Markdown;
};

std::vector<int> Lista(const std::string& v) {
    std::vector<int> n;
    std::stringstream lista(v);
    for (std::string x; std::getline(lista, x, ',');)
        n.push_back(std::stoi(x));
    return n;
}

TOpcoes LeOpcoes(int argc, char** argv) {
    TOpcoes o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            throw std::runtime_error("missing the value of " + a);
        const std::string v = argv[++i];
        if (a == "--linhas")
            o.Linhas = Lista(v);
        else if (a == "--atrasos-ms")
            o.AtrasosMs = Lista(v);
        else if (a == "--linha-a-linha-ate")
            o.LinhaALinhaAte = std::stoi(v);
        else if (a == "--local")
            o.Local = std::stoi(v);
        else if (a == "--endereco")
            o.Endereco = v;
        else if (a == "--markdown")
            o.Markdown = v;
        else
            throw std::runtime_error("unknown option " + a);
    }
    std::sort(o.Linhas.begin(), o.Linhas.end());
    return o;
}

std::string Proximo(const std::string& ip) {
    const size_t ponto = ip.rfind('.');
    return ip.substr(0, ponto + 1) + std::to_string(std::stoi(ip.substr(ponto + 1)) + 1);
}

// What an import leaves, without the keys the server draws and the registration time.
std::string Estado(TestServer& s) {
    return s.Scalar("SELECT CONCAT_WS(' ', (SELECT MD5(GROUP_CONCAT(CONCAT_WS('|', descricao, "
                    "data1, data2, lojas_leram))) FROM cadofertas), (SELECT "
                    "MD5(GROUP_CONCAT(CONCAT_WS('|', produto_id, pre_promo, apagado, lojas_leram) "
                    "ORDER BY produto_id, pre_promo)) FROM prodcadofertas), (SELECT "
                    "MD5(GROUP_CONCAT(CONCAT_WS('|', produto_id, dtiniciopromocao, valid_pro, "
                    "preco_pro, lojas_leram) ORDER BY produto_id)) FROM produto))",
                    Banco);
}

struct TMedida {
    int Linhas = 0;
    int AtrasoMs = -1; // -1: no relay
    bool LinhaALinha = false;
    bool Extrapolada = false;
    long long Voltas = 0; // round trips: connections and the client's turns
    double Parede = 0, Cpu = 0;
    long MemoriaKb = 0;
};

class TBancada {
public:
    explicit TBancada(const TOpcoes& o)
        : o_(o), servidor_(o.Endereco, {"--innodb-buffer-pool-size=256M",
                                        "--innodb-flush-log-at-trx-commit=1"}),
          relay_(Proximo(o.Endereco), servidor_.Address(), std::chrono::microseconds(0)) {
        confRelay_ = Conf("relay.conf", relay_.Endereco());
        confDireto_ = Conf("direto.conf", servidor_.Address());
    }

    void Prepara(int linhas) {
        PreparaLoja(servidor_, linhas);
        arquivo_ = pasta_.Write("caderno.csv", ArquivoOferta(linhas));
        linhas_ = linhas;
    }

    TMedida Mede(int atrasoMs, bool linhaALinha) {
        RestauraLoja(servidor_);
        relay_.MudaAtraso(std::chrono::milliseconds(std::max(atrasoMs, 0)));
        relay_.ZeraContagem();
        std::vector<std::string> args = {IMPORTA_CADERNO, arquivo_,
                                         "--nome",        NomeCaderno,
                                         "--inicio",      "2026-12-10",
                                         "--fim",         "2026-12-24",
                                         "--conf",        atrasoMs < 0 ? confDireto_ : confRelay_,
                                         "--relatorio",   (pasta_.Path() / "r.txt").string()};
        if (linhaALinha)
            args.push_back("--linha-a-linha");
        const std::string erros = (pasta_.Path() / "erros.txt").string();
        const auto inicio = Relogio::now();
        const pid_t pid = Spawn(args, {"/dev/null", erros, {}});
        rusage uso{};
        const int codigo = ExitCode(WaitFor(pid, &uso));
        TMedida m;
        m.Parede = Segundos(Relogio::now() - inicio);
        if (codigo != 0)
            throw std::runtime_error("importa-caderno ended with " + std::to_string(codigo) + ": " +
                                     ReadAll(erros));
        m.Linhas = linhas_;
        m.AtrasoMs = atrasoMs;
        m.LinhaALinha = linhaALinha;
        m.Voltas = atrasoMs < 0 ? 0 : relay_.Conexoes() + relay_.Voltas();
        m.Cpu = static_cast<double>(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
                static_cast<double>(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
        m.MemoriaKb = uso.ru_maxrss;
        estado_ = Estado(servidor_);
        return m;
    }
    const std::string& UltimoEstado() const { return estado_; }

private:
    std::string Conf(const std::string& nome, const std::string& ip) {
        ConfValues v;
        v.DatabaseIP = ip;
        v.Databasename = Banco;
        v.Usuario = "root";
        v.Senha = TestServer::RootPassword;
        return pasta_.Write(nome, TextoConnectionConf(v));
    }

    const TOpcoes& o_;
    TempDir pasta_;
    TestServer servidor_;
    TRelay relay_;
    std::string confRelay_, confDireto_, arquivo_, estado_;
    int linhas_ = 0;
};

std::string Linha(const TMedida& m) {
    std::ostringstream l;
    l << "| " << Milhares(m.Linhas) << " | "
      << (m.AtrasoMs < 0 ? std::string("local") : std::to_string(m.AtrasoMs) + " ms") << " | "
      << (m.LinhaALinha ? "--linha-a-linha" : "set-based")
      << (m.Extrapolada ? " (extrapolated)" : "") << " | "
      << (m.AtrasoMs < 0 ? std::string("-") : Milhares(m.Voltas)) << " | " << Fixo(m.Parede, 2)
      << " | " << (m.Extrapolada ? std::string("-") : Fixo(m.Cpu, 3)) << " | "
      << (m.Extrapolada ? std::string("-") : Fixo(m.MemoriaKb / 1024.0, 1)) << " |\n";
    return l.str();
}

} // namespace

int main(int argc, char** argv) try {
    const TOpcoes o = LeOpcoes(argc, argv);
    TBancada b(o);
    std::vector<TMedida> medidas;
    std::map<int, TMedida> linhaALinha; // by network: the largest size run line by line
    const auto mostra = [&](const TMedida& m) {
        std::cout << Linha(m) << std::flush;
        medidas.push_back(m);
    };
    std::cout << "| lines | network, each way | run | round trips | wall s | CPU s | max RSS MB "
                 "|\n|---:|---:|---|---:|---:|---:|---:|\n"
              << std::flush;
    for (int n : o.Linhas) {
        b.Prepara(n);
        for (int atraso : o.AtrasosMs) {
            const TMedida conjunto = b.Mede(atraso, false);
            const std::string estado = b.UltimoEstado();
            mostra(conjunto);
            if (n <= o.LinhaALinhaAte) {
                const TMedida linha = b.Mede(atraso, true);
                if (b.UltimoEstado() != estado)
                    throw std::runtime_error("the two runs left other rows for " +
                                             std::to_string(n) + " lines");
                linhaALinha[atraso] = linha;
                mostra(linha);
            } else if (auto i = linhaALinha.find(atraso); i != linhaALinha.end()) {
                TMedida e = i->second;
                const double k = static_cast<double>(n) / e.Linhas;
                e.Linhas = n;
                e.Extrapolada = true;
                e.Voltas = static_cast<long long>(static_cast<double>(e.Voltas) * k);
                e.Parede *= k;
                mostra(e);
            }
        }
    }
    if (o.Local > 0) {
        b.Prepara(o.Local);
        const TMedida conjunto = b.Mede(-1, false);
        const std::string estado = b.UltimoEstado();
        mostra(conjunto);
        mostra(b.Mede(-1, true));
        if (b.UltimoEstado() != estado)
            throw std::runtime_error("the two runs left other rows on the local server");
    }
    if (!o.Markdown.empty()) {
        std::ofstream md(o.Markdown);
        md << "| lines | network, each way | run | round trips | wall s | CPU s | max RSS MB "
              "|\n|---:|---:|---|---:|---:|---:|---:|\n";
        for (const TMedida& m : medidas)
            md << Linha(m);
    }
    return 0;
} catch (const std::exception& e) {
    std::cerr << "conjunto_bench: " << e.what() << "\n";
    return 1;
}
